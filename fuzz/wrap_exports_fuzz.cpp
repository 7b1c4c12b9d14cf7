// ww, wwW, _qvTrimA and _qvTrimW through the exports over any text, with the
// platform's fonts, and with out areas of exactly the size the header names
// (on the heap, so that one integer past it is caught): every line lies in
// the text and in order, there are at most n + 1 of them, and every trim
// count lies within the text. The first input bytes pick the code page, the
// width, the size, rescan and the trim mode; the rest is the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pdfbytes.h"

namespace {

constexpr uint16_t kCodePages[] = {1252, 932,  936, 949,  950,  1361, 1255, 65001,
                                   1256, 1250, 874, 1200, 1201, 42,   1251, 0};
const char* const kFaces[] = {"Liberation Sans", "DejaVu Sans", "Liberation Mono", "No Such Face"};

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The length n of the text as the header counts it: bytes, or UTF-16 units
// before the zero unit.
size_t textLength(const std::string& text, uint16_t codePage) {
    if (codePage != 1200 && codePage != 1201) {
        return std::strlen(text.c_str());
    }
    size_t units = 0;
    while (2 * units + 1 < text.size() && (text[2 * units] != 0 || text[2 * units + 1] != 0)) {
        ++units;
    }
    return units;
}

void checkLines(const std::vector<int32_t>& out, int32_t lines, size_t n) {
    if (lines < 0) {
        return;
    }
    check(static_cast<size_t>(lines) <= n + 1);
    int32_t reached = 0;
    for (int32_t k = 0; k < lines; ++k) {
        int32_t first = out[static_cast<size_t>(3 + 3 * k)];
        int32_t last = out[static_cast<size_t>(4 + 3 * k)];
        check(first >= 1 && first <= last + 1 && last <= static_cast<int32_t>(n));
        check(first > reached);
        reached = std::max(reached, last);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const uint16_t codePage = kCodePages[data[0] & 15];
    const char* face = kFaces[data[0] >> 6];
    const float maxWidth = static_cast<float>(data[1]) * 20.0f;
    const float pointSize = 4.0f + static_cast<float>(data[2] & 31);
    const int16_t rescan = (data[2] >> 5) & 1;
    const int16_t trimMode = static_cast<int16_t>((data[2] >> 6) + 2);
    // Two zero bytes end any text, byte or UTF-16.
    std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    text.append(2, '\0');
    const size_t n = textLength(text, codePage);

    std::vector<int32_t> out(3 + 3 * (n + 1));
    checkLines(
        out, ww(text.c_str(), face, pointSize, 0, 0, maxWidth, out.data(), rescan, codePage, 0), n);
    std::vector<int32_t> wide(3 + 3 * (n + 1));
    checkLines(
        wide, wwW(text.c_str(), face, pointSize, 1, 1, maxWidth, wide.data(), rescan, codePage), n);
    for (int16_t mode : {trimMode, int16_t{5}}) {
        int32_t a = _qvTrimA(text.c_str(), face, pointSize, 0, 0, maxWidth, 0, codePage, mode, 0);
        int32_t w = _qvTrimW(text.c_str(), face, pointSize, 0, 0, maxWidth, 0, codePage, mode);
        if (mode != 5) {
            check(a >= -1 && a <= static_cast<int32_t>(n));
            check(w >= -1 && w <= static_cast<int32_t>(n));
        }
    }
    return 0;
}
