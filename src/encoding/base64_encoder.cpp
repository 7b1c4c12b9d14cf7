/*
 * Writes bytes as base64 text in lines of 72 characters, keeping the column and up to two leftover
 * bytes between calls. encode completes the leftover group first, then writes whole lines through
 * the pair table and the rest group by group through putGroup. finish pads what is still pending
 * and ends the last line, so it comes after the last encode. The caller sizes the output, as no
 * bound is checked here.
 */
#include "encoding/base64_encoder.h"

#include <array>
#include <bit>
#include <cstring>

#include "encoding/base64_alphabet.h"

namespace pdfbytes::encoding {

namespace {

constexpr size_t kLineBytes = Base64Encoder::kLineLength / 4 * 3;

static_assert(std::endian::native == std::endian::little, "the pair table is little-endian");

// Two characters for every 12-bit half of a group, the first in the low byte.
struct PairTable {
    std::array<uint16_t, 4096> pairs{};
    constexpr PairTable() {
        for (size_t v = 0; v < 4096; ++v) {
            pairs[v] = static_cast<uint16_t>(static_cast<uint8_t>(kBase64Alphabet[v >> 6]) |
                                             static_cast<uint8_t>(kBase64Alphabet[v & 63]) << 8);
        }
    }
};
constexpr PairTable kPairs;

// The group must fit 24 bits, or the first index leaves the table. 0x4D616E splits into 0x4D6 and
// 0x16E, which give "TW" and "Fu".
inline uint8_t* putGroupCharacters(uint32_t group, uint8_t* out) {
    uint32_t characters = kPairs.pairs[group >> 12] | uint32_t{kPairs.pairs[group & 4095]} << 16;
    std::memcpy(out, &characters, 4);
    return out + 4;
}

// Reads one byte beyond the group: only where that byte exists.
inline uint8_t* putFullGroupReadingAhead(const uint8_t* in, uint8_t* out) {
    // The bytes 4D 61 6E and a fourth load with 4D lowest; the swap puts 4D on top and the shift
    // drops the fourth byte.
    uint32_t word;
    std::memcpy(&word, in, 4);
    return putGroupCharacters(__builtin_bswap32(word) >> 8, out);
}

inline uint8_t* putFullGroup(const uint8_t* in, uint8_t* out) {
    return putGroupCharacters(uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2], out);
}

inline uint8_t* putLineEnd(uint8_t* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

}  // namespace

size_t Base64Encoder::maxEncodedSize(size_t byteCount) {
    // One group more than the bytes need, for those pending from an earlier piece. 54 bytes count
    // as 19 groups, 76 characters, and 82 with the line ends.
    size_t groups = (byteCount + 2) / 3 + 1;
    size_t characters = 4 * groups;
    return characters + 2 * (characters / kLineLength + 2);
}

// significant is the number of real bytes in the group, 1 to 3; they need one character more than
// that, so one byte gives two characters and "==".
uint8_t* Base64Encoder::putGroup(uint32_t group, size_t significant, uint8_t* out) {
    // Groups are 4 characters and lines 72, so a break falls between groups.
    if (column_ == kLineLength) {
        out = putLineEnd(out);
        column_ = 0;
    }
    for (size_t i = 0; i < 4; ++i) {
        out[i] = i <= significant
                     ? static_cast<uint8_t>(kBase64Alphabet[(group >> (18 - 6 * i)) & 63])
                     : '=';
    }
    column_ += 4;
    return out + 4;
}

size_t Base64Encoder::encode(std::span<const uint8_t> bytes, std::span<uint8_t> out) {
    const uint8_t* in = bytes.data();
    const uint8_t* end = in + bytes.size();
    uint8_t* put = out.data();
    // Bytes left over from the previous piece complete their group first.
    while (pendingCount_ != 0 && in != end) {
        if (pendingCount_ == 2) {
            uint32_t group = uint32_t{pending_[0]} << 16 | uint32_t{pending_[1]} << 8 | *in++;
            put = putGroup(group, 3, put);
            pendingCount_ = 0;
        } else {
            // With one byte pending and one arriving, the group is still open and the loop ends
            // with two pending.
            pending_[1] = *in++;
            pendingCount_ = 2;
        }
    }
    while (end - in >= 3) {
        // Whole lines, the common case: 54 bytes give 72 characters.
        bool lineStart = column_ == 0 || column_ == kLineLength;
        if (lineStart && static_cast<size_t>(end - in) >= kLineBytes) {
            if (column_ == kLineLength) {
                put = putLineEnd(put);
            }
            // The last group of the line is left out because reading ahead there would touch a
            // 55th byte, which may lie past the end of the input.
            for (size_t i = 0; i < kLineBytes - 3; i += 3) {
                put = putFullGroupReadingAhead(in + i, put);
            }
            put = putFullGroup(in + kLineBytes - 3, put);
            in += kLineBytes;
            // The full column stands for a line break still owed: it is written only once another
            // group follows, and finish adds its own line end instead.
            column_ = kLineLength;
            continue;
        }
        uint32_t group = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        put = putGroup(group, 3, put);
        in += 3;
    }
    // Fewer than 3 bytes are left; they wait for the next piece.
    if (in != end) {
        // Bytes can be left here only when the first loop emptied pending_, so nothing waiting is
        // overwritten.
        pendingCount_ = static_cast<size_t>(end - in);
        pending_[0] = in[0];
        pending_[1] = pendingCount_ == 2 ? in[1] : 0;
    }
    return static_cast<size_t>(put - out.data());
}

size_t Base64Encoder::finish(std::span<uint8_t> out) {
    // At most 8 characters: an owed line break, one group and the final line end.
    uint8_t* put = out.data();
    if (pendingCount_ != 0) {
        uint32_t second = pendingCount_ == 2 ? pending_[1] : 0;
        uint32_t group = uint32_t{pending_[0]} << 16 | second << 8;
        put = putGroup(group, pendingCount_, put);
        pendingCount_ = 0;
    }
    put = putLineEnd(put);
    return static_cast<size_t>(put - out.data());
}

}  // namespace pdfbytes::encoding
