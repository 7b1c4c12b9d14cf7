/*
 * Measures, wraps and trims text through the PDF library, converting between points and the
 * library's units on the way in and out. One set of functions takes bytes in a code page, the
 * other UTF-16 units; both read the same layout of results and turn a negative return into an
 * exception naming the font. The width functions are built on the wrapping ones, with a limit so
 * large that width alone should not break a line.
 */
#include "text_measure.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "pdfbytes.h"

namespace report {

namespace {

// The library measures in thousandths of an inch at the requested size.
constexpr float kPointsPerUnit = 72.0f / 1000.0f;
// A width of 144 points is passed as 2000 units, and 2000 units come back as 144 points.
constexpr float kUnitsPerPoint = 1000.0f / 72.0f;
constexpr char kEllipsis = '\x85';

std::runtime_error noFont(const FontStyle& style) {
    return std::runtime_error("cannot measure text in the font \"" + style.face + "\"");
}

}  // namespace

// Wraps text to maxWidth and returns lines as offsets into it. The result array holds three
// metrics, of which the first and third are used, then three numbers per line: first character
// counted from 1, last character, width.
WrappedText wrapText(const std::string& text, const FontStyle& style, int32_t codePage,
                     float maxWidth) {
    // At most one record per byte plus one, after the three metrics.
    std::vector<int32_t> out(3 + 3 * (text.size() + 2), 0);
    int32_t count =
        ww(text.c_str(), style.face.c_str(), style.size, 0, style.bold ? 1 : 0,
           maxWidth * kUnitsPerPoint, out.data(), 0, static_cast<uint16_t>(codePage), 0);
    if (count < 0) {
        throw noFont(style);
    }
    WrappedText wrapped;
    wrapped.lineHeight = static_cast<float>(out[0]) * kPointsPerUnit;
    wrapped.ascent = static_cast<float>(out[2]) * kPointsPerUnit;
    for (int32_t k = 0; k < count; ++k) {
        // Turns the 1-based inclusive range into an offset and a count: 1 and 5 give offset 0 and
        // 5 characters.
        int32_t first = out[3 + 3 * k] - 1;
        int32_t last = out[4 + 3 * k];
        TextLine line;
        line.first = static_cast<size_t>(first);
        line.count = last > first ? static_cast<size_t>(last - first) : 0;
        // Spaces and line feeds at the break are left out of the line's range; the width remains
        // the one the library gave.
        while (line.count > 0 && (text[line.first] == ' ' || text[line.first] == '\n')) {
            ++line.first;
            --line.count;
        }
        while (line.count > 0 && text[line.first + line.count - 1] == ' ') {
            --line.count;
        }
        line.width = static_cast<float>(out[5 + 3 * k]) * kPointsPerUnit;
        wrapped.lines.push_back(line);
    }
    return wrapped;
}

float textWidth(const std::string& text, const FontStyle& style, int32_t codePage) {
    float widest = 0;
    // Line breaks inside the text can still produce several lines, hence the widest of them.
    for (const TextLine& line : wrapText(text, style, codePage, 1e7f).lines) {
        widest = std::max(widest, line.width);
    }
    return widest;
}

std::string trimText(const std::string& text, const FontStyle& style, int32_t codePage,
                     float maxWidth) {
    // The trim reserves room for the ellipsis even when the whole text fits.
    if (textWidth(text, style, codePage) <= maxWidth) {
        return text;
    }
    int32_t keep = _qvTrimA(text.c_str(), style.face.c_str(), style.size, 0, style.bold ? 1 : 0,
                            maxWidth * kUnitsPerPoint, 0, static_cast<uint16_t>(codePage), 3, 0);
    if (keep < 0) {
        throw noFont(style);
    }
    if (static_cast<size_t>(keep) >= text.size()) {
        return text;
    }
    if (keep == 0 && textWidth(std::string(1, kEllipsis), style, codePage) > maxWidth) {
        return {};  // not even the ellipsis fits
    }
    // Spaces before the cut go, so that "Net amount" kept to 4 characters ends as "Net" and the
    // ellipsis, without a gap.
    std::string cut = text.substr(0, static_cast<size_t>(keep));
    while (!cut.empty() && cut.back() == ' ') {
        cut.pop_back();
    }
    return cut + kEllipsis;
}

namespace {

constexpr uint16_t kUtf16Le = 1200;
constexpr int16_t kTrimWithEllipsis = 3;

// The zero-terminated little-endian units the wide exports read.
std::vector<char> wideText(std::u16string_view units) {
    // Two zero bytes close the text: "Ag" becomes 41 00 67 00 00 00.
    std::vector<char> bytes(2 * units.size() + 2, '\0');
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return bytes;
}

}  // namespace

// The counterpart of wrapText for UTF-16: offsets count units, not bytes, and spaces at the ends
// of a line stay in its range.
WrappedText wrapUnits(std::u16string_view units, const FontStyle& style, float maxWidth) {
    std::vector<char> text = wideText(units);
    std::vector<int32_t> out(3 + 3 * (units.size() + 2), 0);
    int32_t count = wwW(text.data(), style.face.c_str(), style.size, 0, style.bold ? 1 : 0,
                        maxWidth * kUnitsPerPoint, out.data(), 0, kUtf16Le);
    if (count < 0) {
        throw noFont(style);
    }
    WrappedText wrapped;
    wrapped.lineHeight = static_cast<float>(out[0]) * kPointsPerUnit;
    wrapped.ascent = static_cast<float>(out[2]) * kPointsPerUnit;
    for (int32_t k = 0; k < count; ++k) {
        TextLine line;
        int32_t first = out[3 + 3 * k] - 1;
        int32_t last = out[4 + 3 * k];
        line.first = static_cast<size_t>(std::max(first, 0));
        line.count = last > first ? static_cast<size_t>(last - first) : 0;
        line.width = static_cast<float>(out[5 + 3 * k]) * kPointsPerUnit;
        wrapped.lines.push_back(line);
    }
    return wrapped;
}

float unitsWidth(std::u16string_view units, const FontStyle& style) {
    if (units.empty()) {
        return 0;
    }
    WrappedText wrapped = wrapUnits(units, style, 1e9f);
    // The widths are added, not compared as in textWidth, so the units count as one run even if
    // the library splits them.
    float sum = 0;
    for (const TextLine& line : wrapped.lines) {
        sum += line.width;
    }
    return sum;
}

// Returns how many units to keep and leaves adding the ellipsis to the caller. Unlike trimText it
// does not test first whether the whole text fits.
size_t unitsBeforeEllipsis(std::u16string_view units, const FontStyle& style, float maxWidth) {
    std::vector<char> text = wideText(units);
    int32_t keep = _qvTrimW(text.data(), style.face.c_str(), style.size, 0, style.bold ? 1 : 0,
                            maxWidth * kUnitsPerPoint, 0, kUtf16Le, kTrimWithEllipsis);
    if (keep < 0) {
        throw noFont(style);
    }
    // Keeps the count within the view, which the loop below indexes from its end.
    size_t count = std::min(static_cast<size_t>(keep), units.size());
    while (count > 0 && units[count - 1] == u' ') {
        --count;
    }
    return count;
}

}  // namespace report
