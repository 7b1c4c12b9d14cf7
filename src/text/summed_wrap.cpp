#include "text/summed_wrap.h"

#include <cstddef>
#include <cstdint>

namespace pdfbytes::text {

namespace {

// The scan of wrapLines with the width of the line so far carried along
// instead of asked for. Where words end is as unpredictable as the text, so
// a stretch of characters that fit and break nothing is skimmed, adding
// widths only, and the state at its end (the last run of spaces, the width
// before it) is read back from the few characters before the stop.
class SummedWrap {
  public:
    SummedWrap(std::string_view text, const ByteAdvances& advances, const WrapOptions& options,
               int64_t fitting, LineRecords& records)
        : bytes_(reinterpret_cast<const uint8_t*>(text.data())),
          n_(text.size()),
          cx_(advances.cx.data()),
          options_(options),
          fitting_(fitting),
          records_(records) {}

    void run() {
        for (size_t i = 0; i < n_;) {
            if (canSkim()) {
                const size_t entry = i;
                i = skim(i);
                settle(entry, i);
                if (i >= n_) {
                    break;
                }
            }
            i = step(i);
        }
        if (start_ < n_) {
            records_.add(start_ + 1, n_, lineWidth_.truncated(options_.pixelsPerInch));
        }
    }

  private:
    // Right after a character that fit and was no space: the line's width is
    // the width so far, and a run of spaces opens at the next space.
    bool canSkim() const {
        return !inRun_ && !lineStart_ && !lineWidth_.integer && lineWidth_.cx == lineCx_;
    }

    // Past the characters that are no carriage return and keep the line
    // within the limit; returns the first that is not.
    size_t skim(size_t i) {
        int32_t width = lineCx_;
        while (i < n_) {
            const unsigned c = bytes_[i];
            const int32_t extended = width + cx_[c];
            if (c == kCarriageReturn || extended > fitting_) {
                break;
            }
            width = extended;
            ++i;
        }
        lineCx_ = width;
        return i;
    }

    // The state after the skim of [entry, i), whose character before entry
    // is no space.
    void settle(size_t entry, size_t i) {
        if (i == entry) {
            return;
        }
        size_t k = i;
        int32_t back = 0;  // the width of bytes[k, i)
        while (k > entry && bytes_[k - 1] == kSpace) {
            --k;
            back += cx_[kSpace];
        }
        lineWidth_ = LineWidth{lineCx_ - back, false};
        if (k < i) {
            inRun_ = true;
            runStart_ = static_cast<ptrdiff_t>(k);
            widthBeforeRun_ = lineWidth_;
            return;
        }
        inRun_ = false;
        while (k > entry && bytes_[k - 1] != kSpace) {
            --k;
            back += cx_[bytes_[k]];
        }
        if (k == entry) {
            return;  // no space since entry: the run known before stays
        }
        while (k > entry && bytes_[k - 1] == kSpace) {
            --k;
            back += cx_[kSpace];
        }
        runStart_ = static_cast<ptrdiff_t>(k);
        widthBeforeRun_ = LineWidth{lineCx_ - back, false};
    }

    int32_t sumOf(size_t first, size_t end) const {
        int32_t sum = 0;
        for (size_t k = first; k < end; ++k) {
            sum += cx_[bytes_[k]];
        }
        return sum;
    }

    // One character as wrapLines takes it; returns where the scan goes on.
    size_t step(size_t i) {
        const unsigned c = bytes_[i];
        const int32_t pixelsPerInch = options_.pixelsPerInch;
        if (c == kCarriageReturn) {
            records_.add(start_ + 1, i, start_ == i ? 0 : lineWidth_.truncated(pixelsPerInch));
            start_ = i + 1;
            lineCx_ = 0;
            lineWidth_ = LineWidth();
            lineStart_ = true;
            return i + 1;
        }
        if (c == kSpace) {
            if (!inRun_) {
                runStart_ = static_cast<ptrdiff_t>(i);
                if (lineStart_ && options_.rescan) {
                    start_ = i;
                    lineCx_ = 0;
                }
                widthBeforeRun_ = lineWidth_;
            }
            inRun_ = true;
            lineCx_ += cx_[c];
            return i + 1;
        }
        inRun_ = false;
        lineStart_ = false;
        const int32_t extended = lineCx_ + cx_[c];
        if (extended <= fitting_) {
            lineCx_ = extended;
            lineWidth_ = LineWidth{extended, false};
            return i + 1;
        }
        if (runStart_ < static_cast<ptrdiff_t>(start_)) {
            records_.add(start_ + 1, i, lineWidth_.truncated(pixelsPerInch));
            start_ = i;
            lineCx_ = cx_[c];
            lineWidth_ = LineWidth{lineCx_, false};
            return i + 1;
        }
        const bool atRun = static_cast<size_t>(runStart_) != start_;
        const size_t end = atRun ? static_cast<size_t>(runStart_) : i;
        records_.add(start_ + 1, end,
                     (atRun ? widthBeforeRun_ : lineWidth_).truncated(pixelsPerInch));
        const size_t next = (options_.rescan ? end : i) + 1;
        start_ = end;
        lineCx_ = sumOf(end, next);
        lineWidth_ = LineWidth{lineCx_, true};
        lineStart_ = atRun;
        return next;
    }

    const uint8_t* bytes_;
    size_t n_;
    const int32_t* cx_;
    const WrapOptions& options_;
    int64_t fitting_;
    LineRecords& records_;

    size_t start_ = 0;
    int32_t lineCx_ = 0;  // the extent of bytes[start_, i)
    LineWidth lineWidth_;
    ptrdiff_t runStart_ = -1;
    LineWidth widthBeforeRun_;
    bool inRun_ = false;
    bool lineStart_ = true;
};

}  // namespace

void wrapSummed(std::string_view text, const ByteAdvances& advances, const WrapOptions& options,
                int64_t fitting, LineRecords& records) {
    SummedWrap(text, advances, options, fitting, records).run();
}

}  // namespace pdfbytes::text
