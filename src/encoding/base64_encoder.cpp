#include "encoding/base64_encoder.h"

#include <array>
#include <cstring>

#include "encoding/base64_alphabet.h"

namespace pdfbytes::encoding {

namespace {

constexpr size_t kLineBytes = Base64Encoder::kLineLength / 4 * 3;

// Two characters for every 12-bit half of a group.
struct PairTable {
    std::array<uint8_t, 2 * 4096> pairs{};
    constexpr PairTable() {
        for (size_t v = 0; v < 4096; ++v) {
            pairs[2 * v] = static_cast<uint8_t>(kBase64Alphabet[v >> 6]);
            pairs[2 * v + 1] = static_cast<uint8_t>(kBase64Alphabet[v & 63]);
        }
    }
};
constexpr PairTable kPairs;

inline uint8_t* putFullGroup(const uint8_t* in, uint8_t* out) {
    uint32_t group = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
    std::memcpy(out, &kPairs.pairs[2 * (group >> 12)], 2);
    std::memcpy(out + 2, &kPairs.pairs[2 * (group & 4095)], 2);
    return out + 4;
}

inline uint8_t* putLineEnd(uint8_t* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

}  // namespace

size_t Base64Encoder::maxEncodedSize(size_t byteCount) {
    size_t groups = (byteCount + 2) / 3 + 1;
    size_t characters = 4 * groups;
    return characters + 2 * (characters / kLineLength + 2);
}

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
            pending_[pendingCount_++] = *in++;
        }
    }
    while (end - in >= 3) {
        // Whole lines, the common case: 54 bytes give 72 characters.
        bool lineStart = column_ == 0 || column_ == kLineLength;
        if (lineStart && static_cast<size_t>(end - in) >= kLineBytes) {
            if (column_ == kLineLength) {
                put = putLineEnd(put);
            }
            for (size_t i = 0; i < kLineBytes; i += 3) {
                put = putFullGroup(in + i, put);
            }
            in += kLineBytes;
            column_ = kLineLength;
            continue;
        }
        uint32_t group = uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        put = putGroup(group, 3, put);
        in += 3;
    }
    while (in != end) {
        pending_[pendingCount_++] = *in++;
    }
    return static_cast<size_t>(put - out.data());
}

size_t Base64Encoder::finish(std::span<uint8_t> out) {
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
