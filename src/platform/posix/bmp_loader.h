// Our own reading of a BMP file, for the Linux layer's bitmap loading: what
// the Windows loader takes from a file (core, info, V4 and V5 headers; 1, 4,
// 8, 16, 24 and 32 bits; uncompressed, RLE8, RLE4 and bit fields; rows
// stored bottom-up or top-down), turned into the form that a screen-depth
// bitmap has there: 32 bits a pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "util/call_budget.h"

namespace pdfbytes::platform {

struct LoadedBitmap {
    int32_t width = 0;
    int32_t height = 0;
    // Blue, green, red and a fourth byte per pixel, rows from the bottom up
    // with no padding: the layout of a 32-bit device-independent bitmap.
    std::vector<uint8_t> pixels;
    // The pixels' share of the call's memory budget.
    util::BudgetCharge charge;
};

// Neither side may exceed this many pixels: a larger bitmap cannot be
// described by the 16-bit coordinates of a metafile record.
inline constexpr int32_t kMaxBitmapSide = 32767;

// Nothing when the bytes are not a bitmap this loader takes, or when the
// headers, the palette or the pixel data they declare run past the end.
std::optional<LoadedBitmap> loadBmp(std::span<const uint8_t> file,
                                    int32_t maxSide = kMaxBitmapSide);

}  // namespace pdfbytes::platform
