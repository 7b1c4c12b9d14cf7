// Reordering of any bytes under any code page: the result is a permutation
// of the input (up to mirrored brackets), of the same length, and writes
// nothing past it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/bidi_reorder.h"

namespace {

uint8_t canonicalBracket(uint8_t b) {
    switch (b) {
        case ')':
            return '(';
        case '>':
            return '<';
        case ']':
            return '[';
        default:
            return b;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const int32_t kCodePages[] = {1255, 1256, 1252, 0};
    const int32_t codePage = kCodePages[data[0] % 4];
    const std::vector<uint8_t> text(data + 1, data + size);
    std::vector<uint8_t> out(text.size());
    const size_t n = pdfbytes::text::reorderBidiLine(text, out.data(), codePage);
    if (n != text.size()) {
        std::abort();
    }
    std::vector<uint8_t> a(text), b(out);
    std::transform(a.begin(), a.end(), a.begin(), canonicalBracket);
    std::transform(b.begin(), b.end(), b.begin(), canonicalBracket);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) {
        std::abort();
    }
    return 0;
}
