#include "security/rc4.h"

#include <utility>

namespace pdfbytes::security {

void rc4Init(Rc4State& state, std::span<const uint8_t> key) {
    auto& s = state.permutation;
    for (uint32_t k = 0; k < 256; ++k) {
        s[k] = k;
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
    auto& s = state.permutation;
    uint32_t i = state.i;
    uint32_t j = state.j;
    const uint8_t* in = input.data();
    uint8_t* out = output.data();
    for (size_t p = 0, n = input.size(); p < n; ++p) {
        i = (i + 1) & 0xff;
        uint32_t si = s[i];
        j = (j + si) & 0xff;
        uint32_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        out[p] = static_cast<uint8_t>(in[p] ^ s[(si + sj) & 0xff]);
    }
    state.i = i;
    state.j = j;
}

}  // namespace pdfbytes::security
