// The extent of the runs a scan asks for, from running sums: word wrap and
// trim ask for a run that grows by a character at a time from a fixed start
// (or, for the tail of a middle ellipsis, toward a fixed end), so the text's
// extents are summed once from a base point (the start, or for word wrap the
// current line), as far as the scan reaches, and a run's extent is the
// difference of two sums.
// Where the font's extents do not add up, each run is measured whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/byte_advances.h"
#include "text/measured_font.h"
#include "text/text_characters.h"

namespace pdfbytes::text {

template <class Char>
class RunningExtent {
  public:
    RunningExtent(MeasuredFont& font, const TextCharacters<Char>& characters)
        : font_(font), characters_(characters), text_(characters.text()), sums_(summing()) {
        if (sums_) {
            fromBase_.push_back(0);
        }
    }

    // `run` lies within the text the scan was given.
    bool operator()(std::basic_string_view<Char> run, int32_t& cx) {
        const auto first = static_cast<size_t>(run.data() - text_.data());
        const size_t end = first + run.size();
        if (sums_ && end >= known() &&
            !sumTo(std::min(text_.size(), std::max(end, known() + kAhead)))) {
            sums_ = false;
        }
        // A run from before the sums' base is measured whole rather than read
        // from sums that are gone.
        if (!sums_ || first < base_) {
            return font_.runExtent(std::span<const Char>(run.data(), run.size()), cx);
        }
        cx = fromBase_[end - base_] - fromBase_[first - base_];
        return true;
    }

    // No run asked for later starts before `position`: the sums before it
    // go, so that a long text keeps only about a line of them.
    void forgetBefore(size_t position) {
        if (!sums_ || position < base_ + kForgetStep || position > known()) {
            return;
        }
        const size_t dropped = position - base_;
        const int32_t offset = fromBase_[dropped];
        fromBase_.erase(fromBase_.begin(), fromBase_.begin() + static_cast<ptrdiff_t>(dropped));
        for (int32_t& sum : fromBase_) {
            sum -= offset;
        }
        base_ = position;
    }

  private:
    // Below this every difference of two sums is the extent itself; a run
    // that goes further is measured whole, as the platform clamps.
    static constexpr int64_t kLargestSum = INT32_MAX;
    static constexpr size_t kAhead = kSumsAhead;
    static constexpr size_t kForgetStep = 4096;

    // One past the last position with a sum.
    size_t known() const { return base_ + fromBase_.size() - 1; }

    bool summing() const;
    bool extentAt(size_t i, size_t& next, int32_t& cx);

    // Extends the sums to `end`; false when a character cannot be measured
    // alone or the sums outgrow 32 bits.
    bool sumTo(size_t end) {
        size_t i = known();
        int64_t total = fromBase_.back();
        fromBase_.resize(end - base_ + 1);
        while (i < end) {
            size_t next = i + 1;
            int32_t cx = 0;
            if (!extentAt(i, next, cx)) {
                return false;
            }
            if (next > end) {
                // A surrogate pair across the end: the sums take it whole.
                end = next;
                fromBase_.resize(end - base_ + 1);
            }
            total += cx;
            if (total > kLargestSum || total < 0) {
                return false;
            }
            // The second unit of a surrogate pair ends no run of its own.
            for (++i; i < next; ++i) {
                fromBase_[i - base_] = static_cast<int32_t>(total - cx);
            }
            fromBase_[i - base_] = static_cast<int32_t>(total);
        }
        return true;
    }

    MeasuredFont& font_;
    const TextCharacters<Char>& characters_;
    std::basic_string_view<Char> text_;
    bool sums_;
    size_t base_ = 0;
    std::vector<int32_t> fromBase_;  // extent of text_[base_, base_ + i)
};

template <>
inline bool RunningExtent<char>::summing() const {
    return font_.sumsBytes();
}

template <>
inline bool RunningExtent<char16_t>::summing() const {
    return font_.sumsUnits();
}

// The font reads bytes one by one, so a double-byte character of the text's
// code page is the sum of its two bytes.
template <>
inline bool RunningExtent<char>::extentAt(size_t i, size_t& next, int32_t& cx) {
    next = i + 1;
    return font_.byteExtent(static_cast<uint8_t>(text_[i]), cx);
}

template <>
inline bool RunningExtent<char16_t>::extentAt(size_t i, size_t& next, int32_t& cx) {
    next = characters_.end(i);
    return next == i + 2 ? font_.pairExtent(text_[i], text_[i + 1], cx)
                         : font_.unitExtent(text_[i], cx);
}

}  // namespace pdfbytes::text
