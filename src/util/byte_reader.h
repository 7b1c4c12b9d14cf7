// Bounds-checked reading of binary data. A read past the end yields zeros
// and sets a flag that the caller may test; it never touches memory outside
// the data, so a parser over damaged input stays safe while it keeps the
// results it gives for well-formed input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdfbytes::util {

enum class Endian { Big, Little };

// Puts `width` bytes together in byte order E; byteAt(i) gives byte i, or 0
// where there is none. Shared by every reader so they agree on the values.
template <Endian E, class ByteAt>
uint64_t assembleBytes(size_t width, ByteAt byteAt) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        uint64_t byte = byteAt(i);
        if constexpr (E == Endian::Big) {
            value = value << 8 | byte;
        } else {
            value |= byte << (8 * i);
        }
    }
    return value;
}

template <Endian E>
class ByteReader {
  public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data, size_t position = 0)
        : data_(data), pos_(position) {}

    size_t size() const { return data_.size(); }
    size_t position() const { return pos_; }
    size_t remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    bool overran() const { return overran_; }
    bool atEnd() const { return pos_ >= data_.size(); }

    // Moves anywhere; reading beyond the end then yields zeros.
    void seek(size_t position) { pos_ = position; }
    void skip(size_t count) { pos_ = count > SIZE_MAX - pos_ ? SIZE_MAX : pos_ + count; }

    uint8_t u8() { return static_cast<uint8_t>(read(1)); }
    uint16_t u16() { return static_cast<uint16_t>(read(2)); }
    uint32_t u24() { return static_cast<uint32_t>(read(3)); }
    uint32_t u32() { return static_cast<uint32_t>(read(4)); }
    uint64_t u64() { return read(8); }
    int8_t s8() { return static_cast<int8_t>(u8()); }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    int32_t s32() { return static_cast<int32_t>(u32()); }

    // Values at an absolute offset; the position does not move.
    uint8_t u8At(size_t offset) const { return static_cast<uint8_t>(peek(offset, 1)); }
    uint16_t u16At(size_t offset) const { return static_cast<uint16_t>(peek(offset, 2)); }
    uint32_t u32At(size_t offset) const { return static_cast<uint32_t>(peek(offset, 4)); }

    // Up to `count` bytes from the position (fewer at the end); the position
    // moves by `count` either way.
    std::span<const uint8_t> bytes(size_t count) {
        size_t available = remaining() < count ? remaining() : count;
        std::span<const uint8_t> out =
            data_.subspan(pos_ < data_.size() ? pos_ : data_.size(), available);
        if (available < count) {
            overran_ = true;
        }
        skip(count);
        return out;
    }

    // True when [offset, offset + count) lies inside the data.
    bool contains(size_t offset, size_t count) const {
        return offset <= data_.size() && count <= data_.size() - offset;
    }

  private:
    uint64_t peek(size_t offset, size_t width) const {
        return assembleBytes<E>(width, [&](size_t i) -> uint64_t {
            size_t at = offset + i;
            return at >= offset && at < data_.size() ? data_[at] : 0;
        });
    }

    uint64_t read(size_t width) {
        if (!contains(pos_, width)) {
            overran_ = true;
        }
        uint64_t value = peek(pos_, width);
        skip(width);
        return value;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool overran_ = false;
};

using BigEndianReader = ByteReader<Endian::Big>;
using LittleEndianReader = ByteReader<Endian::Little>;

}  // namespace pdfbytes::util
