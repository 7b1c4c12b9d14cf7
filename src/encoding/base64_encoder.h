// Base64 text in lines of 72 characters, streaming: bytes may come in pieces
// of any size and give the same text as one piece. A line break is written
// only before a character that no longer fits its line, and the text ends
// with one "\r\n" (the text of no bytes is just "\r\n").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdfbytes::encoding {

class Base64Encoder {
  public:
    static constexpr size_t kLineLength = 72;

    // The most that encode() writes for this many bytes, and finish() at most.
    static size_t maxEncodedSize(size_t byteCount);
    static constexpr size_t kMaxFinishSize = 8;

    // Returns the number of characters written to out.
    size_t encode(std::span<const uint8_t> bytes, std::span<uint8_t> out);
    // The last, incomplete group with its "=" and the final line end.
    size_t finish(std::span<uint8_t> out);

  private:
    uint8_t* putGroup(uint32_t group, size_t significant, uint8_t* out);

    uint8_t pending_[2] = {};
    size_t pendingCount_ = 0;
    size_t column_ = 0;
};

}  // namespace pdfbytes::encoding
