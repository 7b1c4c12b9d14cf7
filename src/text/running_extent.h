// The extent of the runs a scan asks for, as running sums: word wrap and
// trim ask for a run that grows by a character at a time from a fixed start
// (or, for the tail of a middle ellipsis, toward a fixed end), so each answer
// adds the characters since the last one instead of measuring the run again.
// The two latest runs are remembered, which covers every scan in turn.
// Where the font's extents do not add up, each run is measured whole.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "text/measured_font.h"
#include "text/text_characters.h"

namespace pdfbytes::text {

template <class Char>
class RunningExtent {
  public:
    RunningExtent(MeasuredFont& font, const TextCharacters<Char>& characters)
        : font_(font), characters_(characters), text_(characters.text()) {}

    // `run` lies within the text the scan was given.
    bool operator()(std::basic_string_view<Char> run, int32_t& cx) {
        if (!sums()) {
            return font_.font().textExtent(std::span<const Char>(run.data(), run.size()), cx);
        }
        const auto first = static_cast<size_t>(run.data() - text_.data());
        const size_t end = first + run.size();
        Sum& sum = nearest(first, end);
        if (!sum.valid ||
            !(sum.first == first ? end >= sum.end : sum.end == end && first <= sum.first)) {
            sum = Sum{first, first, 0, true};
        }
        int64_t added = 0;
        if (sum.end < end ? !add(sum.end, end, added) : !add(first, sum.first, added)) {
            sum.valid = false;
            return false;
        }
        sum.total += added;
        sum.first = first;
        sum.end = end;
        sum.used = ++clock_;
        cx = static_cast<int32_t>(std::clamp<int64_t>(sum.total, INT32_MIN, INT32_MAX));
        return true;
    }

  private:
    struct Sum {
        size_t first = 0;
        size_t end = 0;
        int64_t total = 0;
        bool valid = false;
        uint64_t used = 0;
    };

    bool sums() const;

    // The remembered run that this one extends, else the older one.
    Sum& nearest(size_t first, size_t end) {
        for (Sum& sum : sums_) {
            if (sum.valid && ((sum.first == first && end >= sum.end) ||
                              (sum.end == end && first <= sum.first))) {
                return sum;
            }
        }
        return sums_[0].used <= sums_[1].used ? sums_[0] : sums_[1];
    }

    bool add(size_t from, size_t to, int64_t& total);

    MeasuredFont& font_;
    const TextCharacters<Char>& characters_;
    std::basic_string_view<Char> text_;
    Sum sums_[2];
    uint64_t clock_ = 0;
};

template <>
inline bool RunningExtent<char>::sums() const {
    return font_.sumsBytes();
}

template <>
inline bool RunningExtent<char16_t>::sums() const {
    return font_.sumsUnits();
}

// The font reads bytes one by one, so a double-byte character of the text's
// code page is the sum of its two bytes.
template <>
inline bool RunningExtent<char>::add(size_t from, size_t to, int64_t& total) {
    for (size_t i = from; i < to; ++i) {
        int32_t cx = 0;
        if (!font_.byteExtent(static_cast<uint8_t>(text_[i]), cx)) {
            return false;
        }
        total += cx;
    }
    return true;
}

template <>
inline bool RunningExtent<char16_t>::add(size_t from, size_t to, int64_t& total) {
    for (size_t i = from; i < to;) {
        const size_t next = std::min(characters_.end(i), to);
        int32_t cx = 0;
        const bool measured = next == i + 2 ? font_.pairExtent(text_[i], text_[i + 1], cx)
                                            : font_.unitExtent(text_[i], cx);
        if (!measured) {
            return false;
        }
        total += cx;
        i = next;
    }
    return true;
}

}  // namespace pdfbytes::text
