// Random access to the bytes of a file without holding the file: a few
// fixed windows are loaded as reads visit them, so walking the headers of a
// picture of any size costs the windows and nothing more. The reader over it
// keeps the guarantees of ByteReader: zeros and a flag past the end, never
// anything outside the data.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "util/byte_reader.h"
#include "util/file.h"

namespace pdfbytes::util {

class PagedBytes {
  public:
    static constexpr size_t kWindowSize = 64 * 1024;
    static constexpr size_t kWindowCount = 4;

    PagedBytes() = default;
    // Bytes already in memory (fuzzing, tests).
    explicit PagedBytes(std::vector<uint8_t> bytes);
    // The first `size` bytes of `file`, which the PagedBytes then owns.
    PagedBytes(File file, size_t size);

    size_t size() const { return size_; }
    // A read of the file failed; the bytes it should have given read as zeros.
    bool failed() const { return failed_; }

    // The byte at `offset`, 0 past the end.
    uint8_t at(size_t offset) const;
    // Calls `take` (span of bytes → bool, true to go on) with the bytes
    // [offset, offset + length), cut to the size, in pieces of at most
    // `piece` bytes. False when `take` stopped the walk or a read failed.
    template <class Take>
    bool forEachPiece(uint64_t offset, uint64_t length, size_t piece, Take&& take) const;
    // The bytes [offset, offset + length) cut to the size.
    std::vector<uint8_t> copy(uint64_t offset, uint64_t length) const;

  private:
    struct Window {
        size_t index = SIZE_MAX;
        uint64_t lastUse = 0;
        std::vector<uint8_t> bytes;
    };
    // Fills `out` from the file at `offset`; the range lies inside the size.
    void copyOut(size_t offset, std::span<uint8_t> out) const;
    // The window holding `offset` (< size_), loaded when needed.
    const Window& windowFor(size_t offset) const;
    void load(Window& window, size_t index) const;

    std::vector<uint8_t> memory_;
    mutable File file_;
    bool inFile_ = false;
    size_t size_ = 0;
    mutable std::array<Window, kWindowCount> windows_;
    mutable size_t recent_ = 0;
    mutable uint64_t clock_ = 0;
    mutable bool failed_ = false;
};

template <class Take>
bool PagedBytes::forEachPiece(uint64_t offset, uint64_t length, size_t piece, Take&& take) const {
    if (offset >= size_ || piece == 0) {
        return true;
    }
    uint64_t end = length > size_ - offset ? size_ : offset + length;
    // Pieces keep their size across windows: callers may pass them on to an
    // encoder whose output depends on how its input is cut.
    std::vector<uint8_t> scratch;
    for (uint64_t at = offset; at < end;) {
        size_t position = static_cast<size_t>(at);
        size_t count = static_cast<size_t>(std::min<uint64_t>(end - at, piece));
        std::span<const uint8_t> bytes;
        if (!inFile_) {
            bytes = std::span<const uint8_t>(memory_).subspan(position, count);
        } else {
            scratch.resize(count);
            copyOut(position, scratch);
            if (failed_) {
                return false;
            }
            bytes = scratch;
        }
        if (!take(bytes)) {
            return false;
        }
        at += count;
    }
    return !failed_;
}

// ByteReader's interface over PagedBytes, for the walks over picture files.
template <Endian E>
class PagedReader {
  public:
    explicit PagedReader(const PagedBytes& data, size_t position = 0)
        : data_(&data), pos_(position) {}

    size_t size() const { return data_->size(); }
    size_t position() const { return pos_; }
    size_t remaining() const { return pos_ < size() ? size() - pos_ : 0; }
    bool overran() const { return overran_; }
    bool atEnd() const { return pos_ >= size(); }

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

    uint8_t u8At(size_t offset) const { return static_cast<uint8_t>(peek(offset, 1)); }
    uint16_t u16At(size_t offset) const { return static_cast<uint16_t>(peek(offset, 2)); }
    uint32_t u32At(size_t offset) const { return static_cast<uint32_t>(peek(offset, 4)); }

    bool contains(size_t offset, size_t count) const {
        return offset <= size() && count <= size() - offset;
    }

  private:
    uint64_t peek(size_t offset, size_t width) const {
        return assembleBytes<E>(width, [&](size_t i) -> uint64_t {
            size_t at = offset + i;
            return at >= offset ? data_->at(at) : 0;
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

    const PagedBytes* data_;
    size_t pos_ = 0;
    bool overran_ = false;
};

using PagedBigEndianReader = PagedReader<Endian::Big>;
using PagedLittleEndianReader = PagedReader<Endian::Little>;

}  // namespace pdfbytes::util
