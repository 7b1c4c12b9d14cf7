// How many characters of a text to keep so that it fits a width: cut at the
// end (at a character or after the last space, with or without room for an
// ellipsis) or around an ellipsis in the middle. The measurement is handed in
// as for word wrap: `extent(run, cx)` gives a run's pixel width.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "text/measure_units.h"
#include "text/text_characters.h"

namespace pdfbytes::text {

enum class TrimMode : int16_t {
    NoEllipsisAtWord = 2,
    EllipsisAtCharacter = 3,
    EllipsisAtWord = 4,
    EllipsisInMiddle = 5,
};

// Mode 5 packs the two counts of its result into one number.
inline constexpr int64_t kHeadFactor = 100000;
inline constexpr int32_t kWholeTextFits = -1;

struct TrimOptions {
    int16_t mode = 0;
    float maxWidth = 0;
    float ellipsisWidth = 0;
    int32_t pixelsPerInch = 96;
};

namespace trim_detail {

template <class Char>
size_t firstCarriageReturn(std::basic_string_view<Char> text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (unitValue(text[i]) == kCarriageReturn) {
            return i;
        }
    }
    return text.size();
}

// Where each character of text[0, n) ends, in order.
template <class Char>
std::vector<size_t> characterEnds(const TextCharacters<Char>& characters, size_t n) {
    std::vector<size_t> ends;
    for (size_t i = 0; i < n;) {
        i = std::min(characters.end(i), n);
        ends.push_back(i);
    }
    return ends;
}

// The counts in the 32 bits the host reads; a head of more than 21474
// characters wraps as the host's own 32-bit arithmetic would.
inline int32_t packHeadAndTail(size_t head, size_t tail) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(head) * kHeadFactor +
                                                      static_cast<uint64_t>(tail)));
}

template <class Char, class Extent>
std::optional<int32_t> trimMiddle(const TextCharacters<Char>& characters,
                                  const TrimOptions& options, Extent& extent) {
    const auto text = characters.text();
    const size_t n = firstCarriageReturn(text);
    if (n == 0) {
        return options.maxWidth > options.ellipsisWidth ? kWholeTextFits : 0;
    }
    const std::vector<size_t> ends = characterEnds(characters, n);
    const size_t count = ends.size();
    size_t head = 0;
    size_t tail = 0;
    size_t headUnits = 0;
    size_t tailUnits = 0;
    float headWidth = 0;
    float tailWidth = 0;
    int32_t result = 0;
    while (options.maxWidth > tailWidth + headWidth + options.ellipsisWidth) {
        result = packHeadAndTail(headUnits, tailUnits);
        int32_t cx = 0;
        if (headWidth > tailWidth) {
            ++tail;
            tailUnits = n - (count == tail ? 0 : ends[count - tail - 1]);
            if (!extent(text.substr(n - tailUnits, tailUnits), cx)) {
                return std::nullopt;
            }
            tailWidth = trimWidth(cx, options.pixelsPerInch);
        } else {
            ++head;
            headUnits = ends[head - 1];
            if (!extent(text.substr(0, headUnits), cx)) {
                return std::nullopt;
            }
            headWidth = trimWidth(cx, options.pixelsPerInch);
        }
        if (head + tail == count) {
            // Every character has a place, but an ellipsis narrower than the
            // last one added does not prove that the whole text fits.
            if (!extent(text.substr(0, n), cx)) {
                return std::nullopt;
            }
            return trimWidth(cx, options.pixelsPerInch) <= options.maxWidth ? kWholeTextFits
                                                                            : result;
        }
    }
    return result;
}

// The width the kept characters must stay within: the whole width, less the
// ellipsis in the modes that add one at the end (none when it does not fit).
inline float endLimit(const TrimOptions& options) {
    const auto mode = static_cast<TrimMode>(options.mode);
    const bool ellipsis = mode == TrimMode::EllipsisAtCharacter || mode == TrimMode::EllipsisAtWord;
    if (!ellipsis) {
        return options.maxWidth;
    }
    return options.maxWidth > options.ellipsisWidth ? options.maxWidth - options.ellipsisWidth : 0;
}

inline bool cutsAtWord(const TrimOptions& options) {
    const auto mode = static_cast<TrimMode>(options.mode);
    return mode == TrimMode::NoEllipsisAtWord || mode == TrimMode::EllipsisAtWord;
}

template <class Char, class Extent>
std::optional<int32_t> trimEnd(const TextCharacters<Char>& characters, const TrimOptions& options,
                               Extent& extent) {
    const auto text = characters.text();
    const bool atWord = cutsAtWord(options);
    const float limit = endLimit(options);
    size_t lastBreak = 0;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = characters.end(begin);
        const unsigned c = unitValue(text[begin]);
        const bool returnHere = c == kCarriageReturn;
        if (c == kSpace || returnHere) {
            lastBreak = end;
        }
        int32_t cx = 0;
        if (!extent(text.substr(0, end), cx)) {
            return std::nullopt;
        }
        const float width = trimWidth(cx, options.pixelsPerInch);
        if (width > limit || returnHere) {
            // A carriage return that fits is counted in.
            const size_t kept = atWord ? lastBreak : width <= limit ? end : begin;
            return static_cast<int32_t>(kept);
        }
        begin = end;
    }
    return static_cast<int32_t>(text.size());
}

}  // namespace trim_detail

// The count to keep (mode 5: head * 100000 + tail, -1 when all fits, 0 when
// not even the ellipsis does), or nothing when a measurement failed.
template <class Char, class Extent>
std::optional<int32_t> trimToWidth(const TextCharacters<Char>& characters,
                                   const TrimOptions& options, Extent&& extent) {
    if (static_cast<TrimMode>(options.mode) == TrimMode::EllipsisInMiddle) {
        return trim_detail::trimMiddle(characters, options, extent);
    }
    return trim_detail::trimEnd(characters, options, extent);
}

}  // namespace pdfbytes::text
