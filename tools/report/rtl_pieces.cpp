#include "rtl_pieces.h"

#include <algorithm>

#include "bidi_class.h"
#include "bidi_levels.h"
#include "code_pages.h"
#include "fonts.h"
#include "pdfbytes.h"
#include "run_lines.h"
#include "text_measure.h"

namespace report {

namespace {

bool isSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xE000;
}

bool inPage(char16_t unit, int32_t codePage) {
    return !isSurrogate(unit) && inCodePage(unit, codePage);
}

bool holdsRightToLeftLetter(std::u16string_view units) {
    return std::any_of(units.begin(), units.end(), [](char16_t unit) {
        BidiClass type = bidiClassOf(unit);
        return type == BidiClass::R || type == BidiClass::AL;
    });
}

bool holdsArabic(std::u16string_view units) {
    return std::any_of(units.begin(), units.end(), [](char16_t unit) {
        return (unit >= 0x0600 && unit < 0x0700) || (unit >= 0xFB50 && unit < 0xFE00) ||
               (unit >= 0xFE70 && unit < 0xFF00);
    });
}

// The brackets formatBIDIString mirrors, and the guillemets, which it
// leaves as they are although right-to-left text draws them mirrored.
char16_t mirrored(char16_t unit) {
    constexpr std::u16string_view kPairs = u"()<>[]\u00AB\u00BB";
    size_t at = kPairs.find(unit);
    return at == std::u16string_view::npos ? unit : kPairs[at ^ 1];
}

// Both right-to-left code pages have the guillemets at these bytes.
char mirroredGuillemet(char byte) {
    return byte == '\xAB' ? '\xBB' : byte == '\xBB' ? '\xAB' : byte;
}

std::u16string mirroredReverse(std::u16string_view logical) {
    std::u16string out(logical.rbegin(), logical.rend());
    std::transform(out.begin(), out.end(), out.begin(), mirrored);
    return out;
}

// Code-page text in visual order.
std::string visualOrder(const std::string& logical, int32_t codePage) {
    std::string visual(logical.size(), '\0');
    if (!logical.empty()) {
        formatBIDIString(logical.data(), static_cast<int32_t>(logical.size()), visual.data(),
                         codePage);
    }
    return visual;
}

// Visual-order code-page text in the forms it is drawn in (shaped).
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

// Visual-order Unicode text shaped as the code map shapes a cell's own
// letters.
std::u16string shapedVisual(std::u16string_view visual) {
    std::vector<uint16_t> units(visual.begin(), visual.end());
    std::vector<uint16_t> shaped(units.size() + 1, 0);
    int32_t count = 0;
    _arabic_toformsb_rtl(units.data(), static_cast<int32_t>(units.size()), shaped.data(), &count);
    return std::u16string(
        shaped.begin(),
        shaped.begin() + std::clamp<int32_t>(count, 0, static_cast<int32_t>(units.size())));
}

size_t leadingSpaces(std::u16string_view units) {
    size_t first = units.find_first_not_of(u' ');
    return first == std::u16string_view::npos ? units.size() : first;
}

size_t trailingSpaces(std::u16string_view units) {
    size_t last = units.find_last_not_of(u' ');
    return last == std::u16string_view::npos ? units.size() : units.size() - 1 - last;
}

}  // namespace

bool beyondCodePage(std::u16string_view units, int32_t codePage) {
    return std::any_of(units.begin(), units.end(), [codePage](char16_t unit) {
        return unit >= u' ' && !inPage(unit, codePage);
    });
}

LinePieces::LinePieces(Fonts& fonts, int32_t codePage, float size, bool bold)
    : fonts_(fonts), codePage_(codePage), size_(size), bold_(bold) {}

std::vector<LinePiece> LinePieces::pieces(std::u16string_view line, bool rightToLeft) {
    std::vector<LinePiece> out;
    for (const VisualRun& run : visualRuns(lineLevels(line, rightToLeft))) {
        add(out, line.substr(run.first, run.count), run.rightToLeft);
    }
    return out;
}

// The width the wrapper gives a text leaves out its last spaces: the spaces
// at the ends of a run are gaps of their own, set out in their place.
template <class Body>
void LinePieces::withGaps(std::vector<LinePiece>& out, std::u16string_view units, bool rightToLeft,
                          Body body) {
    size_t lead = leadingSpaces(units);
    if (lead == units.size()) {
        out.push_back({"", "", {}, spaceWidth() * static_cast<float>(lead)});
        return;
    }
    size_t trail = trailingSpaces(units);
    size_t before = rightToLeft ? trail : lead;
    size_t after = rightToLeft ? lead : trail;
    if (before > 0) {
        out.push_back({"", "", {}, spaceWidth() * static_cast<float>(before)});
    }
    body(units.substr(lead, units.size() - lead - trail));
    if (after > 0) {
        out.push_back({"", "", {}, spaceWidth() * static_cast<float>(after)});
    }
}

void LinePieces::add(std::vector<LinePiece>& out, std::u16string_view units, bool rightToLeft) {
    withGaps(out, units, rightToLeft, [&](std::u16string_view body) {
        if (rightToLeft) {
            addRightToLeft(out, body);
            return;
        }
        LinePiece piece;
        piece.runs = measuredLine(fonts_.runs(body, bold_), fonts_, size_);
        piece.width = piece.runs.width;
        out.push_back(std::move(piece));
    });
}

// A right-to-left run drawn from its end: the stretches the code page has
// go through it, the others (letters of the other right-to-left script,
// symbols) through Unicode runs. Spaces are in both code pages, so only a
// code-page stretch has them at its ends.
void LinePieces::addRightToLeft(std::vector<LinePiece>& out, std::u16string_view units) {
    std::vector<std::u16string_view> stretches;
    for (size_t i = 0; i < units.size();) {
        bool inside = inPage(units[i], codePage_);
        size_t end = i + 1;
        while (end < units.size() && inPage(units[end], codePage_) == inside) {
            ++end;
        }
        stretches.push_back(units.substr(i, end - i));
        i = end;
    }
    for (auto stretch = stretches.rbegin(); stretch != stretches.rend(); ++stretch) {
        if (!inPage(stretch->front(), codePage_)) {
            out.push_back(unicodePiece(*stretch));
            continue;
        }
        withGaps(out, *stretch, true,
                 [&](std::u16string_view body) { out.push_back(codePagePiece(body)); });
    }
}

LinePiece LinePieces::codePagePiece(std::u16string_view logical) {
    LinePiece piece;
    if (holdsRightToLeftLetter(logical)) {
        piece.text = visualOrder(toCodePage(fromUtf16(logical), codePage_), codePage_);
        std::transform(piece.text.begin(), piece.text.end(), piece.text.begin(), mirroredGuillemet);
    } else {
        piece.text = toCodePage(fromUtf16(mirroredReverse(logical)), codePage_);
    }
    std::u16string shaped = shapedUnits(piece.text, codePage_);
    piece.face = fonts_.rtlFaceFor(shaped);
    piece.width = unitsWidth(shaped, FontStyle{piece.face, size_, false});
    return piece;
}

// An Arabic run is drawn in one face that has every form it shows, so that
// its letters join as that face draws them.
LinePiece LinePieces::unicodePiece(std::u16string_view logical) {
    std::u16string shaped = shapedVisual(mirroredReverse(logical));
    std::vector<TextRun> runs;
    if (holdsArabic(shaped)) {
        runs.push_back({fonts_.faceNamed(fonts_.rtlFaceFor(shaped), bold_), shaped, 0});
    } else {
        runs = fonts_.runs(shaped, bold_);
    }
    LinePiece piece;
    piece.runs = measuredLine(std::move(runs), fonts_, size_);
    piece.width = piece.runs.width;
    return piece;
}

float LinePieces::spaceWidth() {
    if (space_ < 0) {
        FontStyle style = fonts_.style(fonts_.runs(u"a", bold_).front().face, size_);
        space_ = unitsWidth(u"a a", style) - unitsWidth(u"aa", style);
    }
    return space_;
}

}  // namespace report
