#include "content/content_buffer.h"

#include <new>

#include "util/byte_reader.h"

namespace pdfbytes::content {

int32_t FSO::appendGrowing(std::span<const uint8_t> bytes, int64_t need) {
    const int64_t newCapacity = need + quantum_ - need % quantum_;
    if (newCapacity > kLargestResult) {
        return -1;
    }
    std::unique_ptr<uint8_t[]> grown;
    try {
        grown = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(newCapacity));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (length_ > 0) {
        std::memcpy(grown.get(), block_.get(), static_cast<size_t>(length_));
    }
    // The new bytes are copied while the old block is still alive: they may
    // come from it.
    std::memcpy(grown.get() + length_, bytes.data(), bytes.size());
    block_ = std::move(grown);
    capacity_ = static_cast<int32_t>(newCapacity);
    length_ = static_cast<int32_t>(need);
    return static_cast<int32_t>(need + static_cast<int64_t>(bytes.size()));
}

std::optional<uint32_t> FSO::intAt(int32_t position) const {
    const int64_t offset = static_cast<int64_t>(position) - 1;
    if (offset < 0 || offset + 4 > length_) {
        return std::nullopt;
    }
    util::LittleEndianReader reader(std::span(block_.get(), static_cast<size_t>(length_)));
    return reader.u32At(static_cast<size_t>(offset));
}

bool FSO::copyOut(int32_t position, int32_t count, uint8_t* out) const {
    const int64_t offset = static_cast<int64_t>(position) - 1;
    if (offset < 0 || count < 0 || offset + count > length_) {
        return false;
    }
    if (count > 0) {
        std::memcpy(out, block_.get() + offset, static_cast<size_t>(count));
    }
    return true;
}

}  // namespace pdfbytes::content
