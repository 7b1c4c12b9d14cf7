#include "content/content_buffer.h"

#include "util/byte_reader.h"

namespace pdfbytes::content {

namespace {

// Where bytes lie inside a block, so they can be found again after the block
// has moved: the host may append bytes that it read from this very buffer.
std::optional<size_t> offsetWithin(const uint8_t* block, int32_t size,
                                   std::span<const uint8_t> bytes) {
    const auto start = reinterpret_cast<uintptr_t>(block);
    const auto at = reinterpret_cast<uintptr_t>(bytes.data());
    if (!block || at < start || at - start > static_cast<uintptr_t>(size) ||
        bytes.size() > static_cast<uintptr_t>(size) - (at - start)) {
        return std::nullopt;
    }
    return static_cast<size_t>(at - start);
}

}  // namespace

int32_t ContentBuffer::appendGrowing(std::span<const uint8_t> bytes, int64_t need) {
    const int64_t newCapacity = need + quantum_ - need % quantum_;
    if (newCapacity > kLargestResult) {
        return -1;
    }
    const auto ownOffset = offsetWithin(block_.get(), capacity_, bytes);
    // realloc keeps the old block, and so the buffer, as it was when it fails.
    void* grown = std::realloc(block_.get(), static_cast<size_t>(newCapacity));
    if (!grown) {
        return -1;
    }
    (void)block_.release();
    block_.reset(static_cast<uint8_t*>(grown));
    capacity_ = static_cast<int32_t>(newCapacity);
    const uint8_t* source = ownOffset ? block_.get() + *ownOffset : bytes.data();
    std::memmove(block_.get() + length_, source, bytes.size());
    length_ = static_cast<int32_t>(need);
    return static_cast<int32_t>(need + static_cast<int64_t>(bytes.size()));
}

std::optional<uint32_t> ContentBuffer::intAt(int32_t position) const {
    const int64_t offset = static_cast<int64_t>(position) - 1;
    if (offset < 0 || offset + 4 > length_) {
        return std::nullopt;
    }
    util::LittleEndianReader reader(std::span(block_.get(), static_cast<size_t>(length_)));
    return reader.u32At(static_cast<size_t>(offset));
}

bool ContentBuffer::copyOut(int32_t position, int32_t count, uint8_t* out) const {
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
