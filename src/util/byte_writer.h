// Appending binary values to a byte buffer that is written out once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "util/byte_reader.h"

namespace pdfbytes::util {

// Collects bytes in a growing vector, with the byte order fixed at compile time by E. Values wider
// than a byte go through one shift loop, and a field whose value is known only later is first
// written as a placeholder, then patched at its offset.
template <Endian E>
class ByteWriter {
  public:
    std::vector<uint8_t>& bytes() { return out_; }
    const std::vector<uint8_t>& bytes() const { return out_; }
    size_t size() const { return out_.size(); }

    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) { put(v, 2); }
    void u32(uint32_t v) { put(v, 4); }
    void append(std::span<const uint8_t> data) {
        out_.insert(out_.end(), data.begin(), data.end());
    }
    void append(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }

    // Overwrites a value written earlier (a length or checksum known later).
    void patchU32(size_t offset, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) {
            size_t shift = E == Endian::Big ? 8 * (3 - i) : 8 * i;
            // The bounds check throws when the offset runs past the bytes written; patching never
            // extends the buffer.
            out_.at(offset + i) = static_cast<uint8_t>(v >> shift);
        }
    }

  private:
    void put(uint64_t v, size_t width) {
        for (size_t i = 0; i < width; ++i) {
            // For 0x1234 in two bytes, big-endian shifts by 8 then 0 and appends 12 34;
            // little-endian shifts by 0 then 8 and appends 34 12.
            size_t shift = E == Endian::Big ? 8 * (width - 1 - i) : 8 * i;
            out_.push_back(static_cast<uint8_t>(v >> shift));
        }
    }

    std::vector<uint8_t> out_;
};

using BigEndianWriter = ByteWriter<Endian::Big>;
using LittleEndianWriter = ByteWriter<Endian::Little>;

}  // namespace pdfbytes::util
