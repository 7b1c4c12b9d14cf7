#include "security/rc4.h"

#include <bit>
#include <cstring>
#include <utility>

namespace pdfbytes::security {

namespace {

// Byte b of a loaded word is data byte p + b only on little-endian hosts.
static_assert(std::endian::native == std::endian::little);

// One step of the generator: the next key stream byte.
inline uint8_t nextKeyByte(uint8_t* s, uint32_t& i, uint32_t& j) {
    i = (i + 1) & 0xff;
    uint32_t si = s[i];
    j = (j + si) & 0xff;
    uint32_t sj = s[j];
    s[i] = static_cast<uint8_t>(sj);
    s[j] = static_cast<uint8_t>(si);
    return s[(si + sj) & 0xff];
}

}  // namespace

void rc4Init(Rc4State& state, std::span<const uint8_t> key) {
    auto& s = state.permutation;
    for (uint32_t k = 0; k < 256; ++k) {
        s[k] = static_cast<uint8_t>(k);
    }
    uint32_t j = 0;
    size_t keyIndex = 0;
    for (uint32_t i = 0; i < 256; ++i) {
        j = (j + s[i] + key[keyIndex]) & 0xff;
        std::swap(s[i], s[j]);
        if (++keyIndex == key.size()) {
            keyIndex = 0;
        }
    }
    state.i = 0;
    state.j = 0;
}

void rc4Crypt(Rc4State& state, std::span<const uint8_t> input, std::span<uint8_t> output) {
    uint8_t* s = state.permutation.data();
    uint32_t i = state.i;
    uint32_t j = state.j;
    const uint8_t* in = input.data();
    uint8_t* out = output.data();
    size_t n = input.size();
    size_t p = 0;
    // Eight key bytes gathered into one word: one load and one store of the
    // data per eight bytes instead of eight of each.
    for (; p + 8 <= n; p += 8) {
        uint64_t keyStream = 0;
        for (int b = 0; b < 8; ++b) {
            keyStream |= static_cast<uint64_t>(nextKeyByte(s, i, j)) << (8 * b);
        }
        uint64_t word;
        std::memcpy(&word, in + p, sizeof word);
        word ^= keyStream;
        std::memcpy(out + p, &word, sizeof word);
    }
    for (; p < n; ++p) {
        out[p] = static_cast<uint8_t>(in[p] ^ nextKeyByte(s, i, j));
    }
    state.i = i;
    state.j = j;
}

}  // namespace pdfbytes::security
