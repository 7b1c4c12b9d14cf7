// The growable byte buffer in which the host assembles content streams.
//
// Capacity is always the smallest multiple of the growth quantum that is
// strictly greater than what was needed, and an append reports the old length
// plus twice the count, so that -1 alone means failure and 0 means "nothing
// to do". Lengths, capacities and results stay within 32 bits: an append that
// would leave that range is refused and the buffer stays as it was.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace pdfbytes::content {

class ContentBuffer {
  public:
    // The quantum must be at least 1; the export refuses anything smaller.
    explicit ContentBuffer(int32_t growthQuantum) : quantum_(growthQuantum) {}

    int32_t growthQuantum() const { return quantum_; }
    int32_t length() const { return length_; }
    int32_t capacity() const { return capacity_; }
    // Null until the first append that stores something.
    const uint8_t* data() const { return block_.get(); }

    // Forgets the bytes in use; the block stays for the next fill.
    void clear() { length_ = 0; }

    // The little-endian value at 1-based positions position..position+3, or
    // nothing when those four bytes are not all in use.
    std::optional<uint32_t> intAt(int32_t position) const;
    // Copies count bytes from 1-based position; false (nothing written) when
    // the range is not within the bytes in use.
    bool copyOut(int32_t position, int32_t count, uint8_t* out) const;

  private:
    friend int32_t appendBytes(ContentBuffer& buffer, std::span<const uint8_t> bytes);

    // The append that needs a bigger block: kept out of line so the common
    // append is only a copy.
    int32_t appendGrowing(std::span<const uint8_t> bytes, int64_t need);

    // The block comes from realloc, so a large buffer grows by remapping
    // pages instead of copying its bytes at every quantum.
    struct FreeBlock {
        void operator()(uint8_t* block) const { std::free(block); }
    };

    int32_t quantum_;
    std::unique_ptr<uint8_t[], FreeBlock> block_;
    int32_t length_ = 0;
    int32_t capacity_ = 0;
};

inline constexpr int64_t kLargestResult = INT32_MAX;

// The one append step: 0 for no bytes, -1 when the block cannot grow (the
// buffer is unchanged), otherwise the old length plus twice the count.
inline int32_t appendBytes(ContentBuffer& buffer, std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return 0;
    }
    const int64_t count = static_cast<int64_t>(bytes.size());
    // The result is the largest figure, so checking it covers the length too.
    if (count > kLargestResult || buffer.length_ + 2 * count > kLargestResult) {
        return -1;
    }
    const int64_t need = buffer.length_ + count;
    if (need > buffer.capacity_) {
        return buffer.appendGrowing(bytes, need);
    }
    // memmove: the host may append bytes it read from this very block.
    std::memmove(buffer.block_.get() + buffer.length_, bytes.data(), bytes.size());
    buffer.length_ = static_cast<int32_t>(need);
    return static_cast<int32_t>(need + count);
}

inline int32_t appendBytes(ContentBuffer& buffer, std::string_view text) {
    return appendBytes(buffer,
                       std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace pdfbytes::content
