// Pixel extents of the ten-times font turned into the host's length unit:
// thousandths of an inch of the text at the size the host asked for. The two
// callers round differently, and each keeps its own rounding so that widths
// near maxWidth fall on the same side as the host expects.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pdfbytes::text {

inline constexpr float kUnitsPerInch = 100.0f;

// Word wrap: single-precision arithmetic.
inline float wrapWidth(int32_t cx, int32_t pixelsPerInch) {
    return static_cast<float>(cx) * kUnitsPerInch / static_cast<float>(pixelsPerInch);
}

// Word wrap, after a break at a run of spaces: integer arithmetic first.
inline float integerWidth(int32_t cx, int32_t pixelsPerInch) {
    const int64_t hundredths = static_cast<int64_t>(cx) * 100 / pixelsPerInch;
    return static_cast<float>(hundredths);
}

// Trim: double precision, stored as single.
inline float trimWidth(int32_t cx, int32_t pixelsPerInch) {
    return static_cast<float>(static_cast<double>(cx) * 100.0 / pixelsPerInch);
}

// The largest extent whose width (`width`, non-decreasing in the extent, as
// each of the roundings above is) is at most `limit`, or INT64_MIN when none
// is: a scan then compares extents instead of converting each one. The
// search starts from the exact quotient and steps to the rounding's edge.
template <class Width>
int64_t largestFitting(Width&& width, float limit, int32_t pixelsPerInch) {
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    const auto fits = [&](int64_t cx) { return width(static_cast<int32_t>(cx)) <= limit; };
    if (!fits(kLowest)) {
        return std::numeric_limits<int64_t>::min();
    }
    if (fits(kHighest)) {
        return kHighest;
    }
    const double guess = static_cast<double>(limit) * pixelsPerInch / kUnitsPerInch;
    int64_t cx = static_cast<int64_t>(
        std::clamp(guess, static_cast<double>(kLowest), static_cast<double>(kHighest)));
    while (cx < kHighest && fits(cx + 1)) {
        ++cx;
    }
    while (cx > kLowest && !fits(cx)) {
        --cx;
    }
    return cx;
}

// Integer metrics of the font, truncating as integer division does.
inline int32_t metricUnits(int32_t pixels, int32_t pixelsPerInch) {
    return static_cast<int32_t>(static_cast<int64_t>(pixels) * 100 / pixelsPerInch);
}

// A width truncated toward zero; values no int32_t holds are pinned to its
// range instead of being left to the conversion's undefined result.
inline int32_t truncatedWidth(float width) {
    if (std::isnan(width)) {
        return 0;
    }
    if (width >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (width <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(width);
}

}  // namespace pdfbytes::text
