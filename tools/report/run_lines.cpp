/*
 * Breaks or cuts text whose runs each have their own face, measuring every run in its own style.
 * wrapRuns feeds the runs in order to a LineBuilder, which keeps one open line and its width so
 * far: a run first fills what is left of that line, then wraps over new lines of the full room.
 * trimRuns measures the whole text and shortens it only when it is too wide.
 */
#include "run_lines.h"

#include <algorithm>
#include <string_view>

#include "fonts.h"
#include "text_measure.h"

namespace report {

namespace {

constexpr char16_t kEllipsis = u'\u2026';
// Less room than this after text already on a line starts a new line.
constexpr float kLeastRoom = 1;

// Text of spaces alone gives an empty view, here and in withoutTrailingSpaces.
std::u16string_view withoutLeadingSpaces(std::u16string_view text) {
    size_t skip = text.find_first_not_of(u' ');
    return skip == std::u16string_view::npos ? std::u16string_view() : text.substr(skip);
}

std::u16string_view withoutTrailingSpaces(std::u16string_view text) {
    size_t last = text.find_last_not_of(u' ');
    return last == std::u16string_view::npos ? std::u16string_view() : text.substr(0, last + 1);
}

class LineBuilder {
  public:
    LineBuilder(const Fonts& fonts, float size, float room)
        : fonts_(fonts), size_(size), room_(room) {}

    void add(const TextRun& run) {
        FontStyle style = fonts_.style(run.face, size_);
        std::u16string_view rest = run.units;
        if (!current_.runs.empty()) {
            rest = continueLine(run.face, style, rest);
        }
        // Whatever is left starts a fresh line here, where spaces would only indent it.
        rest = withoutLeadingSpaces(rest);
        if (rest.empty()) {
            return;
        }
        WrappedText wrapped = wrapUnits(rest, style, room_);
        for (size_t k = 0; k < wrapped.lines.size(); ++k) {
            const TextLine& line = wrapped.lines[k];
            std::u16string_view piece = rest.substr(line.first, line.count);
            std::u16string_view shown = withoutLeadingSpaces(piece);
            // A line begun by spaces counts them in its width.
            float width = shown.size() == piece.size() ? line.width : unitsWidth(shown, style);
            append(run.face, withoutTrailingSpaces(shown), width);
            // The last line stays open so that the next run can go on behind it.
            if (k + 1 < wrapped.lines.size()) {
                finish();
            }
        }
    }

    // A paragraph without text still gives one empty line. The lines are moved out, so this is the
    // last call on a builder.
    std::vector<RunLine> lines() {
        if (!current_.runs.empty() || lines_.empty()) {
            finish();
        }
        return std::move(lines_);
    }

  private:
    // Puts what fits of the run after the text already on the line; returns
    // what is left for the lines below.
    std::u16string_view continueLine(size_t face, const FontStyle& style,
                                     std::u16string_view rest) {
        float room = room_ - current_.width;
        if (room < kLeastRoom) {
            finish();
            return rest;
        }
        WrappedText wrapped = wrapUnits(rest, style, room);
        if (wrapped.lines.size() <= 1) {
            append(face, withoutTrailingSpaces(rest),
                   wrapped.lines.empty() ? 0 : wrapped.lines[0].width);
            return {};
        }
        const TextLine& first = wrapped.lines[0];
        size_t next = wrapped.lines[1].first;
        // The narrow rest of a line can make wrapUnits cut inside a word. "total due" split at 5
        // has a space there and may break; "receivable" split at 4 may not, so the whole run moves
        // down to a line with the full room.
        bool breakable =
            next < rest.size() && next > 0 &&
            (rest[next] == u' ' || breaksAnywhere(rest[next]) || breaksAnywhere(rest[next - 1]));
        if (breakable && first.count > 0) {
            append(face, withoutTrailingSpaces(rest.substr(first.first, first.count)), first.width);
            finish();
            return rest.substr(next);
        }
        finish();
        return rest;
    }

    void append(size_t face, std::u16string_view units, float width) {
        // An empty run would make an unused line look begun, as add and lines test current_.runs
        // for that.
        if (units.empty()) {
            return;
        }
        current_.runs.push_back({face, std::u16string(units), width});
        current_.width += width;
    }

    void finish() {
        lines_.push_back(std::move(current_));
        // Also sets the width back to 0 for the next line.
        current_ = {};
    }

    const Fonts& fonts_;
    float size_;
    float room_;
    RunLine current_;
    std::vector<RunLine> lines_;
};

}  // namespace

// The ranges are in UTF-16 units and take in neither half of a surrogate pair.
bool breaksAnywhere(char16_t c) {
    return (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) ||
           (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF00 && c < 0xFFEF);
}

RunLine measuredLine(std::vector<TextRun> runs, const Fonts& fonts, float size) {
    RunLine line;
    for (TextRun& run : runs) {
        run.width = unitsWidth(run.units, fonts.style(run.face, size));
        line.width += run.width;
    }
    line.runs = std::move(runs);
    return line;
}

std::vector<RunLine> wrapRuns(const std::vector<TextRun>& runs, const Fonts& fonts, float size,
                              float room) {
    LineBuilder builder(fonts, size, room);
    for (const TextRun& run : runs) {
        builder.add(run);
    }
    return builder.lines();
}

RunLine trimRuns(const std::vector<TextRun>& runs, const Fonts& fonts, float size, float room) {
    RunLine whole = measuredLine(runs, fonts, size);
    if (whole.width <= room) {
        return whole;
    }
    RunLine out;
    for (const TextRun& run : whole.runs) {
        FontStyle style = fonts.style(run.face, size);
        float ellipsis = unitsWidth(std::u16string(1, kEllipsis), style);
        // A run stays whole only if the ellipsis would still fit after it. With room 100, an
        // ellipsis of 9 and runs of 60 and 50, the first stays and the second is cut to the 40
        // left. As the whole is wider than room, some run always ends the loop.
        if (out.width + run.width + ellipsis <= room) {
            out.runs.push_back(run);
            out.width += run.width;
            continue;
        }
        size_t keep = unitsBeforeEllipsis(run.units, style, std::max(0.0f, room - out.width));
        TextRun cut{run.face, run.units.substr(0, keep) + kEllipsis, 0};
        if (keep == 0 && out.width + ellipsis > room) {
            break;  // not even the ellipsis fits
        }
        // Measured again because the run now has fewer letters and the ellipsis.
        cut.width = unitsWidth(cut.units, style);
        out.width += cut.width;
        out.runs.push_back(std::move(cut));
        break;
    }
    return out;
}

}  // namespace report
