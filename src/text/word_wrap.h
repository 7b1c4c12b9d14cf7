// Breaking a text into lines no wider than a limit, with the measurement
// handed in: `extent(run, cx)` gives the pixel width of a run of characters
// (false when the platform fails), so the same scan runs on GDI, on the Linux
// layer and on the fixed-width measure of the tests.
//
// Every non-space character asks for the extent of the whole line from its
// start, never for a character alone, so that the extent decides each line
// end as the platform's own drawing would; the measure may answer from a
// running sum where it knows the extents add up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "text/measure_units.h"
#include "text/text_characters.h"

namespace pdfbytes::text {

// The caller's line records: (first, last, width) triples, positions counted
// from 1. A text of n units never needs more than n + 1 of them; the writer
// never goes past the room it was given.
class LineRecords {
  public:
    explicit LineRecords(std::span<int32_t> room) : room_(room) {}

    static size_t roomFor(size_t textLength) { return 3 * (textLength + 1); }

    void add(size_t first, size_t last, int32_t width) {
        if (3 * count_ + 3 > room_.size()) {
            overflowed_ = true;
            return;
        }
        room_[3 * count_] = static_cast<int32_t>(first);
        room_[3 * count_ + 1] = static_cast<int32_t>(last);
        room_[3 * count_ + 2] = width;
        ++count_;
    }

    size_t count() const { return count_; }
    bool overflowed() const { return overflowed_; }

  private:
    std::span<int32_t> room_;
    size_t count_ = 0;
    bool overflowed_ = false;
};

struct WrapOptions {
    float maxWidth = 0;
    bool rescan = false;
    int32_t pixelsPerInch = 96;
};

// The extent a line's width comes from and the rounding it takes: the
// width is only worked out when a line is recorded.
struct LineWidth {
    int32_t cx = 0;
    bool integer = false;  // after a break at a run of spaces

    int32_t truncated(int32_t pixelsPerInch) const {
        return truncatedWidth(integer ? integerWidth(cx, pixelsPerInch)
                                      : wrapWidth(cx, pixelsPerInch));
    }
};

// A measure that keeps state along the text may drop what lies before the
// current line, where no later run starts.
template <class Extent>
void forgetBefore(Extent& extent, size_t position) {
    if constexpr (requires { extent.forgetBefore(position); }) {
        extent.forgetBefore(position);
    }
}

// Returns false when a measurement failed; the records written so far stay.
template <class Char, class Extent>
bool wrapLines(const TextCharacters<Char>& characters, const WrapOptions& options, Extent&& extent,
               LineRecords& records) {
    const auto text = characters.text();
    const size_t n = text.size();
    const auto width = [&](size_t first, size_t end, int32_t& cx) {
        return extent(text.substr(first, end - first), cx);
    };
    const int32_t pixelsPerInch = options.pixelsPerInch;
    const int64_t fitting = largestFitting([&](int32_t cx) { return wrapWidth(cx, pixelsPerInch); },
                                           options.maxWidth, pixelsPerInch);

    size_t start = 0;
    LineWidth lineWidth;
    ptrdiff_t runStart = -1;
    LineWidth widthBeforeRun;
    bool inRun = false;
    bool lineStart = true;

    for (size_t i = 0; i < n;) {
        const unsigned c = unitValue(text[i]);
        size_t next = characters.end(i);
        if (c == kCarriageReturn) {
            records.add(start + 1, i, start == i ? 0 : lineWidth.truncated(pixelsPerInch));
            start = i + 1;
            forgetBefore(extent, start);
            lineWidth = LineWidth();
            lineStart = true;
        } else if (c == kSpace) {
            if (!inRun) {
                runStart = static_cast<ptrdiff_t>(i);
                if (lineStart && options.rescan) {
                    start = i;
                }
                widthBeforeRun = lineWidth;
            }
            inRun = true;
        } else {
            inRun = false;
            lineStart = false;
            int32_t cx = 0;
            if (!width(start, next, cx)) {
                return false;
            }
            if (cx <= fitting) {
                lineWidth = LineWidth{cx, false};
            } else if (runStart < static_cast<ptrdiff_t>(start)) {
                // A word wider than the line: the character that did not fit
                // opens the next line. lineStart stays clear, so a space
                // right after it cannot move the start past it.
                records.add(start + 1, i, lineWidth.truncated(pixelsPerInch));
                start = i;
                forgetBefore(extent, start);
                if (!width(i, next, cx)) {
                    return false;
                }
                lineWidth = LineWidth{cx, false};
            } else {
                // The spaces travel with the following word.
                const bool atRun = static_cast<size_t>(runStart) != start;
                const size_t end = atRun ? static_cast<size_t>(runStart) : i;
                records.add(start + 1, end,
                            (atRun ? widthBeforeRun : lineWidth).truncated(pixelsPerInch));
                const size_t current = options.rescan ? end : i;
                next = characters.end(current);
                start = end;
                forgetBefore(extent, start);
                if (!width(end, next, cx)) {
                    return false;
                }
                lineWidth = LineWidth{cx, true};
                // Only a line that opens with the run's space may skip it; one
                // that opens with the character that did not fit keeps it.
                lineStart = atRun;
            }
        }
        i = next;
    }
    if (start < n) {
        records.add(start + 1, n, lineWidth.truncated(pixelsPerInch));
    }
    return true;
}

}  // namespace pdfbytes::text
