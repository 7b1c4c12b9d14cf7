// Measures, wraps and trims cell text with the library's real font
// metrics. Widths are in points; text is byte text in a code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace report {

struct FontStyle {
    std::string face;
    float size = 9;
    bool bold = false;
};

struct TextLine {
    size_t first = 0;  // byte offset in the text
    size_t count = 0;
    float width = 0;  // points
};

struct WrappedText {
    std::vector<TextLine> lines;
    float lineHeight = 0;  // points
    float ascent = 0;
};

// Breaks text into lines no wider than maxWidth. Carriage returns break
// lines; the spaces a break leaves at the start of a line are dropped.
WrappedText wrapText(const std::string& text, const FontStyle& style, int32_t codePage,
                     float maxWidth);

float textWidth(const std::string& text, const FontStyle& style, int32_t codePage);

// The text cut to fit maxWidth with an ellipsis at its end (byte 0x85 of the
// Windows code pages), or the text itself when it fits.
std::string trimText(const std::string& text, const FontStyle& style, int32_t codePage,
                     float maxWidth);

// As wrapText on UTF-16 text (wwW): offsets count units.
WrappedText wrapUnits(std::u16string_view units, const FontStyle& style, float maxWidth);
float unitsWidth(std::u16string_view units, const FontStyle& style);
// The leading units that fit into maxWidth together with an ellipsis
// (_qvTrimW), the spaces before the cut left out.
size_t unitsBeforeEllipsis(std::u16string_view units, const FontStyle& style, float maxWidth);

}  // namespace report
