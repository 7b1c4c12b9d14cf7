// The live content buffers, so that a stale or forged handle finds nothing
// instead of freed memory.
//
// A content-buffer handle is pointer-wide: the low 32 bits name a slot (plus
// one, so no handle is 0), the high bits the slot's generation, which moves
// on when the buffer is released. Finding a buffer is an index and a compare,
// cheap enough for the appends the host makes by the million.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/content_buffer.h"

namespace pdfbytes::frame {

class ContentHandles {
  public:
    // The table that every export shares.
    static ContentHandles& shared();

    // Throws std::bad_alloc when no slot can be had.
    intptr_t add(std::unique_ptr<content::FSO> buffer);

    // Null for 0, a released buffer or a value never handed out.
    content::FSO* find(intptr_t handle) const {
        const auto bits = static_cast<uint64_t>(handle);
        const uint64_t slot = (bits & 0xffffffffu) - 1;
        if (slot >= slots_.size()) {
            return nullptr;
        }
        const Slot& entry = slots_[slot];
        return entry.generation == bits >> 32 ? entry.buffer.get() : nullptr;
    }

    // Releases the buffer; false when the handle names none.
    bool remove(intptr_t handle);

    size_t liveCount() const { return slots_.size() - free_.size() - retired_; }

  private:
    struct Slot {
        uint32_t generation = 1;
        std::unique_ptr<content::FSO> buffer;
    };

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t retired_ = 0;
};

}  // namespace pdfbytes::frame
