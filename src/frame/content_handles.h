// The live content buffers. Finding a buffer takes no lock, cheap enough for
// the appends the host makes by the million.
#pragma once

#include <cstdint>
#include <memory>

#include "content/content_buffer.h"
#include "util/handle_table.h"

namespace pdfbytes::frame {

class ContentHandles {
  public:
    // The buffers of every export.
    static ContentHandles& shared() {
        static ContentHandles handles;
        return handles;
    }

    // Throws std::bad_alloc when no slot can be had.
    intptr_t add(std::unique_ptr<content::ContentBuffer> buffer) {
        return table_.add(std::move(buffer));
    }

    // Null for 0, a released buffer or a value never handed out.
    content::ContentBuffer* find(intptr_t handle) const {
        return table_.find<content::ContentBuffer>(handle);
    }

    // Releases the buffer; false when the handle names none.
    bool remove(intptr_t handle) { return table_.remove<content::ContentBuffer>(handle); }

    size_t liveCount() const { return table_.liveCount(); }

  private:
    util::PointerHandles table_;
};

}  // namespace pdfbytes::frame
