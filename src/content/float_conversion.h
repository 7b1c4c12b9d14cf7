// One printf floating conversion (f F e E g G a A) of a double, with the
// bytes that glibc's printf gives in the C locale, whatever locale the host
// process has set and whichever C runtime the binary was linked with.
#pragma once

#include "content/text_area.h"

namespace pdfbytes::content {

struct FloatConversion {
    bool leftAlign = false;  // '-'
    bool forceSign = false;  // '+'
    bool spaceSign = false;  // ' '
    bool alternate = false;  // '#'
    bool zeroPad = false;    // '0'
    int width = 0;
    int precision = -1;  // -1: the conversion's default
    char kind = 'f';
};

// The widest field and the longest precision the conversion accepts; a
// larger one could not fit a text area anyway.
inline constexpr int kLargestField = static_cast<int>(TextArea::kLimit);
// Plain %g drops trailing zeros, so a longer precision can still give a short
// text; beyond this one it is refused all the same.
inline constexpr int kLongestGeneralPrecision = 99999;

// Appends the converted value; leaves the area marked overflowed when the
// text does not fit (or the field or precision is beyond kLargestField).
void appendConversion(TextArea& out, const FloatConversion& conversion, double value);

// "%<width>.<precision>f", the number form of the drawing operators.
inline void appendFixed(TextArea& out, double value, int width, int precision) {
    FloatConversion fixed;
    fixed.width = width;
    fixed.precision = precision;
    appendConversion(out, fixed, value);
}

}  // namespace pdfbytes::content
