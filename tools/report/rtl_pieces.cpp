#include "rtl_pieces.h"

#include <algorithm>

#include "code_pages.h"
#include "fonts.h"
#include "pdfbytes.h"
#include "run_lines.h"
#include "text_measure.h"

namespace report {

namespace {

enum class Direction { rtl, ltr, neutral, otherRtl };

bool isRtlLetter(char16_t unit) {
    return (unit >= 0x0590 && unit < 0x0900) || (unit >= 0xFB1D && unit < 0xFE00) ||
           (unit >= 0xFE70 && unit < 0xFF00);
}

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xE000;
}

bool inPage(char16_t unit, int32_t codePage) {
    return !isSurrogate(unit) && inCodePage(unit, codePage);
}

// Letters and digits the code page has run left to right; the characters it
// lacks go through the Unicode runs, which draw left to right too, but for
// right-to-left letters of the other script.
Direction directionOf(char16_t unit, int32_t codePage) {
    if (!inPage(unit, codePage)) {
        // Hebrew in an Arabic cell, Arabic in a Hebrew one.
        return isRtlLetter(unit) ? Direction::otherRtl : Direction::ltr;
    }
    if (isRtlLetter(unit)) {
        return Direction::rtl;
    }
    bool letterOrDigit = (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
                         (unit >= u'a' && unit <= u'z') || (unit >= 0xC0 && unit < 0x0590);
    return letterOrDigit ? Direction::ltr : Direction::neutral;
}

struct Stretch {
    Direction direction = Direction::rtl;  // rtl, ltr or otherRtl
    std::u16string units;
};

bool isSpaces(std::u16string_view units) {
    return units.find_first_not_of(u' ') == std::u16string_view::npos;
}

// The reordering of a right-to-left stretch does not keep the spaces at its
// ends where the neighbouring pieces need them: they become pieces of their
// own, set out in their place.
std::vector<Stretch> withEdgeSpacesApart(const std::vector<Stretch>& stretches) {
    std::vector<Stretch> out;
    for (const Stretch& stretch : stretches) {
        if (stretch.direction != Direction::rtl) {
            out.push_back(stretch);
            continue;
        }
        size_t first = stretch.units.find_first_not_of(u' ');
        if (first == std::u16string::npos) {
            out.push_back({Direction::ltr, stretch.units});
            continue;
        }
        size_t last = stretch.units.find_last_not_of(u' ');
        if (first > 0) {
            out.push_back({Direction::ltr, stretch.units.substr(0, first)});
        }
        out.push_back({Direction::rtl, stretch.units.substr(first, last + 1 - first)});
        if (last + 1 < stretch.units.size()) {
            out.push_back({Direction::ltr, stretch.units.substr(last + 1)});
        }
    }
    return out;
}

// The line cut where its direction changes. Spaces and punctuation run
// left to right only between two left-to-right characters; elsewhere they
// take the cell's direction.
std::vector<Stretch> stretches(std::u16string_view line, int32_t codePage) {
    std::vector<Direction> directions;
    for (char16_t unit : line) {
        directions.push_back(directionOf(unit, codePage));
    }
    for (size_t i = 0; i < directions.size();) {
        if (directions[i] != Direction::neutral) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < directions.size() && directions[end] == Direction::neutral) {
            ++end;
        }
        bool between = i > 0 && end < directions.size() && directions[i - 1] == Direction::ltr &&
                       directions[end] == Direction::ltr;
        std::fill(directions.begin() + static_cast<std::ptrdiff_t>(i),
                  directions.begin() + static_cast<std::ptrdiff_t>(end),
                  between ? Direction::ltr : Direction::rtl);
        i = end;
    }
    std::vector<Stretch> out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (out.empty() || out.back().direction != directions[i]) {
            out.push_back({directions[i], {}});
        }
        out.back().units += line[i];
    }
    return withEdgeSpacesApart(out);
}

// Letters of the other right-to-left script, reversed into visual order and
// shaped as the code map shapes the cell's own.
std::u16string shapedVisual(std::u16string_view logical) {
    std::vector<uint16_t> units(logical.rbegin(), logical.rend());
    std::vector<uint16_t> shaped(units.size() + 1, 0);
    int32_t count = 0;
    _arabic_toformsb_rtl(units.data(), static_cast<int32_t>(units.size()), shaped.data(), &count);
    return std::u16string(
        shaped.begin(),
        shaped.begin() + std::clamp<int32_t>(count, 0, static_cast<int32_t>(units.size())));
}

}  // namespace

std::string visualOrder(const std::string& logical, int32_t codePage) {
    std::string visual(logical.size(), '\0');
    if (!logical.empty()) {
        formatBIDIString(logical.data(), static_cast<int32_t>(logical.size()), visual.data(),
                         codePage);
    }
    return visual;
}

std::u16string shapedUnits(const std::string& visual, int32_t codePage) {
    std::vector<uint8_t> bytes(2 * visual.size() + 2, 0);
    int32_t count =
        _mo_ToUnicode(visual.data(), static_cast<int32_t>(visual.size()), bytes.data(), codePage);
    std::vector<uint16_t> units(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    }
    std::vector<uint16_t> shaped(units.size() + 1, 0);
    int32_t shapedCount = 0;
    if (!units.empty()) {
        _arabic_toformsb_rtl(units.data(), static_cast<int32_t>(units.size()), shaped.data(),
                             &shapedCount);
    }
    return std::u16string(shaped.begin(), shaped.begin() + std::max(shapedCount, 0));
}

bool beyondCodePage(std::u16string_view units, int32_t codePage) {
    return std::any_of(units.begin(), units.end(), [codePage](char16_t unit) {
        return unit >= u' ' && !inPage(unit, codePage);
    });
}

std::vector<LinePiece> visualPieces(std::u16string_view line, int32_t codePage, float size,
                                    bool bold, Fonts& fonts) {
    std::vector<Stretch> logical = stretches(line, codePage);
    std::vector<LinePiece> out;
    // The cell runs right to left: its stretches are set out from the last.
    for (auto stretch = logical.rbegin(); stretch != logical.rend(); ++stretch) {
        LinePiece piece;
        if (isSpaces(stretch->units)) {
            // Only a gap: the wrapper's widths leave out spaces at a line's end.
            FontStyle style = fonts.style(fonts.runs(u"a", bold).front().face, size);
            float space = unitsWidth(u"a a", style) - unitsWidth(u"aa", style);
            piece.width = space * static_cast<float>(stretch->units.size());
        } else if (stretch->direction == Direction::ltr) {
            piece.runs = measuredLine(fonts.runs(stretch->units, bold), fonts, size);
            piece.width = piece.runs.width;
        } else if (stretch->direction == Direction::otherRtl) {
            piece.runs = measuredLine(fonts.runs(shapedVisual(stretch->units), bold), fonts, size);
            piece.width = piece.runs.width;
        } else {
            piece.text = visualOrder(toCodePage(fromUtf16(stretch->units), codePage), codePage);
            std::u16string shaped = shapedUnits(piece.text, codePage);
            piece.face = fonts.rtlFaceFor(shaped);
            piece.width = unitsWidth(shaped, FontStyle{piece.face, size, false});
        }
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace report
