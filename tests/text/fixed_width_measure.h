// A measure in which every character is 10 units wide: at 100 pixels per inch
// a pixel is one unit, so the worked examples' widths come out exactly.
#pragma once

#include <cstdint>
#include <string_view>

namespace pdfbytes::testing {

inline constexpr int32_t kFixedPixelsPerInch = 100;
inline constexpr int32_t kFixedCharacterWidth = 10;

struct FixedWidthMeasure {
    template <class Char>
    bool operator()(std::basic_string_view<Char> run, int32_t& cx) const {
        cx = static_cast<int32_t>(run.size()) * kFixedCharacterWidth;
        return true;
    }
};

}  // namespace pdfbytes::testing
