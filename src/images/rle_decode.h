// Run-length BMP data (RLE8, RLE4) decoded into one palette index per pixel,
// with the pixels that the data skips (end of line, end of bitmap, delta)
// recorded as holes in a 1-bit mask plane.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/file.h"

namespace pdfbytes::images {

// Bytes one at a time, from memory or from a file read in blocks.
class ByteSource {
  public:
    explicit ByteSource(std::span<const uint8_t> bytes) : window_(bytes) {}
    explicit ByteSource(util::File& file) : file_(&file), block_(kBlockSize) {}

    // The next byte, or -1 at the end.
    int next() {
        if (position_ == window_.size() && !refill()) {
            return -1;
        }
        return window_[position_++];
    }
    bool failed() const { return failed_; }

  private:
    static constexpr size_t kBlockSize = 65536;
    bool refill();

    util::File* file_ = nullptr;
    std::vector<uint8_t> block_;
    std::span<const uint8_t> window_;
    size_t position_ = 0;
    bool failed_ = false;
};

// Mask samples of 1 bit, rows from the top, first pixel in the high bit; all
// opaque (set) until holes are cleared.
class MaskPlane {
  public:
    // `height` as stored: positive for a bottom-up bitmap, whose first
    // decoded row is the bottom one.
    MaskPlane(int32_t width, int32_t height);

    int64_t rowBytes() const { return rowBytes_; }
    bool anyCleared() const { return anyCleared_; }
    std::span<const uint8_t> bytes() const { return plane_; }
    // `count` pixels from (row, column) of the decoded rows on, wrapping at
    // the width; what lies beyond the last row is ignored.
    void clearRun(int64_t row, int64_t column, int64_t count);

  private:
    void clearColumns(int64_t planeRow, int64_t first, int64_t end);

    int64_t width_;
    int64_t rows_;
    bool bottomUp_;
    int64_t rowBytes_;
    std::vector<uint8_t> plane_;
    bool anyCleared_ = false;
};

// Decodes into `indices` (width × rows, rows in file order, 0 where the data
// draws nothing); holes go to `holes` when it is not null.
void decodeRle(ByteSource& in, bool rle4, int32_t width, int32_t rows, std::span<uint8_t> indices,
               MaskPlane* holes);

}  // namespace pdfbytes::images
