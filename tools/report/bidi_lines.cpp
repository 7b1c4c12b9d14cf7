#include "bidi_lines.h"

#include <algorithm>
#include <optional>
#include <string>

#include "bidi_levels.h"
#include "run_lines.h"

namespace report {

namespace {

constexpr char16_t kEllipsis = u'\u2026';

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

std::u16string_view withoutTrailingSpaces(std::u16string_view text) {
    size_t last = text.find_last_not_of(u' ');
    return last == std::u16string_view::npos ? std::u16string_view() : text.substr(0, last + 1);
}

size_t skipSpaces(std::u16string_view text, size_t at) {
    while (at < text.size() && text[at] == u' ') {
        ++at;
    }
    return at;
}

// Where a line may end (the next one starting there): before a word that
// follows spaces, and before and after an ideograph.
std::vector<size_t> breakOpportunities(std::u16string_view text) {
    std::vector<size_t> out;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == u' ' || isLowSurrogate(text[i])) {
            continue;
        }
        if (text[i - 1] == u' ' || breaksAnywhere(text[i]) || breaksAnywhere(text[i - 1])) {
            out.push_back(i);
        }
    }
    return out;
}

// The last of the candidates 0 .. count-1 that fits, when the first does:
// doubling steps, then halving, so that the lines measured are never much
// longer than the line found.
template <class Fits>
std::optional<size_t> lastFitting(size_t count, Fits fits) {
    if (count == 0 || !fits(0)) {
        return std::nullopt;
    }
    size_t good = 0;
    size_t bad = count;
    for (size_t step = 1; good + step < count; step *= 2) {
        if (!fits(good + step)) {
            bad = good + step;
            break;
        }
        good += step;
    }
    while (bad - good > 1) {
        size_t middle = good + (bad - good) / 2;
        if (fits(middle)) {
            good = middle;
        } else {
            bad = middle;
        }
    }
    return good;
}

class Measure {
  public:
    Measure(LinePieces& pieces, bool rightToLeft, float room)
        : pieces_(pieces), rightToLeft_(rightToLeft), room_(room) {}

    BidiLine line(std::u16string_view text) {
        BidiLine out;
        out.pieces = pieces_.pieces(text, rightToLeft_);
        for (const LinePiece& piece : out.pieces) {
            out.width += piece.width;
        }
        out.rightToLeft = rightToLeft_;
        return out;
    }

    bool fits(std::u16string_view text) { return line(text).width <= room_; }

  private:
    LinePieces& pieces_;
    bool rightToLeft_;
    float room_;
};

// How many units of a word wider than the room go on a line: as many as
// fit, at least one character.
size_t wordPart(std::u16string_view word, Measure& measure) {
    std::optional<size_t> fitting =
        lastFitting(word.size(), [&](size_t k) { return measure.fits(word.substr(0, k + 1)); });
    size_t count = fitting ? *fitting + 1 : 1;
    while (count < word.size() && isLowSurrogate(word[count])) {
        ++count;
    }
    return count;
}

}  // namespace

std::vector<BidiLine> wrapBidi(std::u16string_view paragraph, float room, LinePieces& pieces) {
    Measure measure(pieces, runsRightToLeft(paragraph), room);
    std::vector<size_t> breaks = breakOpportunities(paragraph);
    breaks.push_back(paragraph.size());
    std::vector<BidiLine> lines;
    size_t start = skipSpaces(paragraph, 0);
    auto next = breaks.begin();
    while (start < paragraph.size()) {
        next = std::upper_bound(next, breaks.end(), start);
        size_t candidates = static_cast<size_t>(breaks.end() - next);
        auto lineTo = [&](size_t end) {
            return withoutTrailingSpaces(paragraph.substr(start, end - start));
        };
        std::optional<size_t> fitting =
            lastFitting(candidates, [&](size_t k) { return measure.fits(lineTo(next[k])); });
        size_t end = fitting ? next[*fitting]
                             : start + wordPart(paragraph.substr(start, next[0] - start), measure);
        lines.push_back(measure.line(lineTo(end)));
        start = skipSpaces(paragraph, end);
    }
    if (lines.empty()) {
        lines.push_back(measure.line({}));
    }
    return lines;
}

BidiLine trimBidi(std::u16string_view paragraph, float room, LinePieces& pieces) {
    Measure measure(pieces, runsRightToLeft(paragraph), room);
    BidiLine whole = measure.line(paragraph);
    if (whole.width <= room) {
        return whole;
    }
    auto cut = [&](size_t count) {
        std::u16string text(withoutTrailingSpaces(paragraph.substr(0, count)));
        return text + kEllipsis;
    };
    // Candidate k keeps k units (the last candidate keeps all but one).
    std::optional<size_t> fitting = lastFitting(paragraph.size(), [&](size_t k) {
        return !(k > 0 && isLowSurrogate(paragraph[k])) && measure.fits(cut(k));
    });
    if (!fitting) {
        return measure.line({});  // not even the ellipsis fits
    }
    return measure.line(cut(*fitting));
}

}  // namespace report
