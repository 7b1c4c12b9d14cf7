/*
 * Turns base64 text into bytes, carrying an unfinished group from one call to the next. decode
 * looks bytes up in the table, takes four plain digits at once while no group is open, and
 * otherwise gathers 6 bits per character until completeGroup writes the result. The caller
 * provides room for maxDecodedSize of the text; no bound is checked here.
 */
#include "encoding/base64_decoder.h"

#include "encoding/base64_alphabet.h"

namespace pdfbytes::encoding {

namespace {

inline uint8_t* putThree(uint32_t group, uint8_t* out) {
    out[0] = static_cast<uint8_t>(group >> 16);
    out[1] = static_cast<uint8_t>(group >> 8);
    out[2] = static_cast<uint8_t>(group);
    return out + 3;
}

}  // namespace

// A padded third character leaves one byte, whatever the fourth is. "TWE=" gives the group
// 0x4D6100, of which 0x4D and 0x61 are written, and the short count ends decoding.
uint8_t* Base64Decoder::completeGroup(uint8_t* out) {
    size_t count = thirdIsPad_ ? 1 : fourthIsPad_ ? 2 : 3;
    uint8_t bytes[3];
    putThree(group_, bytes);
    for (size_t i = 0; i < count; ++i) {
        *out++ = bytes[i];
    }
    if (count < 3) {
        state_ = State::Stopped;
    }
    group_ = 0;
    collected_ = 0;
    thirdIsPad_ = false;
    fourthIsPad_ = false;
    return out;
}

size_t Base64Decoder::decode(std::span<const uint8_t> text, std::span<uint8_t> out) {
    const auto& table = kBase64DecodeTable;
    const uint8_t* in = text.data();
    const uint8_t* end = in + text.size();
    uint8_t* put = out.data();
    while (in != end && state_ == State::Decoding) {
        if (collected_ == 0) {
            // Four plain digits in a row, the common case.
            while (end - in >= 4) {
                uint32_t a = table[in[0]], b = table[in[1]], c = table[in[2]], d = table[in[3]];
                // Digits use only the low six bits and every mark has a higher one, so the OR
                // reaches 64 exactly when one of the four is no digit.
                if ((a | b | c | d) >= 64) {
                    break;
                }
                put = putThree(a << 18 | b << 12 | c << 6 | d, put);
                in += 4;
            }
            if (in == end) {
                break;
            }
        }
        uint8_t byte = *in++;
        uint8_t value = table[byte];
        if (value == kBase64Skip) {
            continue;
        }
        if (value == kBase64Bad) {
            illegal_ = byte;
            state_ = State::IllegalCharacter;
            break;
        }
        if (value == kBase64Pad) {
            thirdIsPad_ = thirdIsPad_ || collected_ == 2;
            fourthIsPad_ = fourthIsPad_ || collected_ == 3;
        }
        // The mask turns a pad, 0x40, into the value 0.
        group_ = group_ << 6 | (value & 63u);
        if (++collected_ == 4) {
            put = completeGroup(put);
        }
    }
    return static_cast<size_t>(put - out.data());
}

}  // namespace pdfbytes::encoding
