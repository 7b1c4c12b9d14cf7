// The standard base64 alphabet and the decoder's view of every byte value.
#pragma once

#include <array>
#include <cstdint>

namespace pdfbytes::encoding {

inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Values 0 to 63 are digits; the marks below are all 64 or more, so one
// comparison tells a plain digit from everything else.
inline constexpr uint8_t kBase64Pad = 0x40;   // "=": the value 0, shortens a group
inline constexpr uint8_t kBase64Skip = 0x80;  // space and every control byte
inline constexpr uint8_t kBase64Bad = 0xFF;   // not part of base64 text

constexpr std::array<uint8_t, 256> makeBase64DecodeTable() {
    std::array<uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = byte <= 32 ? kBase64Skip : kBase64Bad;
    }
    for (uint8_t value = 0; value < 64; ++value) {
        table[static_cast<uint8_t>(kBase64Alphabet[value])] = value;
    }
    table['='] = kBase64Pad;
    return table;
}

inline constexpr std::array<uint8_t, 256> kBase64DecodeTable = makeBase64DecodeTable();

}  // namespace pdfbytes::encoding
