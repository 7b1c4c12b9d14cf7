#include "text/summed_wrap.h"

#include <cstddef>
#include <cstdint>

namespace pdfbytes::text {

namespace {

int32_t sumOf(const uint8_t* bytes, size_t first, size_t end, const int32_t* cx) {
    int32_t sum = 0;
    for (size_t k = first; k < end; ++k) {
        sum += cx[bytes[k]];
    }
    return sum;
}

}  // namespace

// The state and the decisions are wrapLines's, step for step; only the
// width of the line so far is carried along instead of asked for.
void wrapSummed(std::string_view text, const ByteAdvances& advances, const WrapOptions& options,
                int64_t fitting, LineRecords& records) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    const int32_t* cx = advances.cx.data();
    const int32_t pixelsPerInch = options.pixelsPerInch;

    size_t start = 0;
    int32_t lineCx = 0;  // the extent of bytes[start, i)
    LineWidth lineWidth;
    ptrdiff_t runStart = -1;
    LineWidth widthBeforeRun;
    bool inRun = false;
    bool lineStart = true;

    for (size_t i = 0; i < n;) {
        const unsigned c = bytes[i];
        if (c != kCarriageReturn && c != kSpace) {
            inRun = false;
            lineStart = false;
            const int32_t extended = lineCx + cx[c];
            if (extended <= fitting) {
                lineCx = extended;
                lineWidth = LineWidth{extended, false};
                ++i;
                continue;
            }
            if (runStart < static_cast<ptrdiff_t>(start)) {
                records.add(start + 1, i, lineWidth.truncated(pixelsPerInch));
                start = i;
                lineCx = cx[c];
                lineWidth = LineWidth{lineCx, false};
                ++i;
                continue;
            }
            const bool atRun = static_cast<size_t>(runStart) != start;
            const size_t end = atRun ? static_cast<size_t>(runStart) : i;
            records.add(start + 1, end,
                        (atRun ? widthBeforeRun : lineWidth).truncated(pixelsPerInch));
            const size_t next = (options.rescan ? end : i) + 1;
            start = end;
            lineCx = sumOf(bytes, end, next, cx);
            lineWidth = LineWidth{lineCx, true};
            lineStart = atRun;
            i = next;
            continue;
        }
        if (c == kCarriageReturn) {
            records.add(start + 1, i, start == i ? 0 : lineWidth.truncated(pixelsPerInch));
            start = i + 1;
            lineCx = 0;
            lineWidth = LineWidth();
            lineStart = true;
        } else {
            if (!inRun) {
                runStart = static_cast<ptrdiff_t>(i);
                if (lineStart && options.rescan) {
                    start = i;
                    lineCx = 0;
                }
                widthBeforeRun = lineWidth;
            }
            inRun = true;
            lineCx += cx[c];
        }
        ++i;
    }
    if (start < n) {
        records.add(start + 1, n, lineWidth.truncated(pixelsPerInch));
    }
}

}  // namespace pdfbytes::text
