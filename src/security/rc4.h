// The RC4 stream cipher: key scheduling, then one continuous key stream that
// may be applied in chunks of any size. A state is a plain value.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pdfbytes::security {

struct Rc4State {
    std::array<uint8_t, 256> permutation;
    uint32_t i;  // 0..255
    uint32_t j;  // 0..255
};

// The key must not be empty.
void rc4Init(Rc4State& state, std::span<const uint8_t> key);

// output[p] = input[p] XOR key stream, for as many bytes as the input has;
// the output must be at least as long. Input and output may be the same area.
void rc4Crypt(Rc4State& state, std::span<const uint8_t> input, std::span<uint8_t> output);

inline void rc4CryptInPlace(Rc4State& state, std::span<uint8_t> data) {
    rc4Crypt(state, data, data);
}

}  // namespace pdfbytes::security
