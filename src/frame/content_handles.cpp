#include "frame/content_handles.h"

#include <new>

namespace pdfbytes::frame {
namespace {

// Generations stay below 2^31 so that every handle is a positive value.
constexpr uint32_t kLastGeneration = 0x7fffffff;
constexpr size_t kMostSlots = 0xfffffffe;

intptr_t handleOf(size_t slot, uint32_t generation) {
    return static_cast<intptr_t>(static_cast<uint64_t>(generation) << 32 | (slot + 1));
}

}  // namespace

ContentHandles& ContentHandles::shared() {
    static ContentHandles table;
    return table;
}

intptr_t ContentHandles::add(std::unique_ptr<content::FSO> buffer) {
    if (!free_.empty()) {
        uint32_t slot = free_.back();
        free_.pop_back();
        slots_[slot].buffer = std::move(buffer);
        return handleOf(slot, slots_[slot].generation);
    }
    if (slots_.size() >= kMostSlots) {
        throw std::bad_alloc();
    }
    free_.reserve(slots_.size() + 1);  // so that remove never has to allocate
    slots_.push_back(Slot{1, std::move(buffer)});
    return handleOf(slots_.size() - 1, 1);
}

bool ContentHandles::remove(intptr_t handle) {
    if (!find(handle)) {
        return false;
    }
    const auto slot = static_cast<uint32_t>((static_cast<uint64_t>(handle) & 0xffffffffu) - 1);
    Slot& entry = slots_[slot];
    entry.buffer.reset();
    // A handle never resolves again once released: its slot either moves to
    // a new generation or, with all generations used, is never handed out.
    if (entry.generation == kLastGeneration) {
        ++retired_;
        return true;
    }
    ++entry.generation;
    free_.push_back(slot);
    return true;
}

}  // namespace pdfbytes::frame
