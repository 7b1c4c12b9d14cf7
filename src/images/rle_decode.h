// Run-length BMP data (RLE8, RLE4) decoded a window of rows at a time: one
// palette index per pixel, with the pixels that the data skips (end of line,
// end of bitmap, delta) recorded as holes in a 1-bit mask. The decoder can
// stop at the end of a window and go on later, or be put back to a state it
// had, so a bitmap of any declared size is decoded in a few rows of memory,
// in the data's order or in blocks from the last one back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/call_budget.h"
#include "util/file.h"

namespace pdfbytes::images {

// Bytes one at a time from a file read in blocks, from a start offset.
class ByteSource {
  public:
    ByteSource(util::File& file, int64_t start);

    // The next byte, or -1 at the end.
    int next() {
        if (position_ == window_.size() && !refill()) {
            return -1;
        }
        ++consumed_;
        return window_[position_++];
    }
    // Bytes given out since the start.
    int64_t consumed() const { return consumed_; }
    // Goes back (or on) to `consumed` bytes after the start.
    void rewind(int64_t consumed);
    bool failed() const { return failed_; }

  private:
    static constexpr size_t kBlockSize = 65536;
    bool refill();

    util::File& file_;
    int64_t start_;
    std::vector<uint8_t> block_;
    std::span<const uint8_t> window_;
    size_t position_ = 0;
    int64_t consumed_ = 0;
    bool seekPending_ = true;
    bool failed_ = false;
};

// Decoded rows [first, first + count) of a bitmap `width` pixels wide:
// indices (0 where the data draws nothing) and, when wanted, mask rows of 1
// bit a pixel, first pixel in the high bit, all set (opaque) until holes are
// cleared.
class RleRows {
  public:
    // False when `capacity` rows do not fit the call's memory budget.
    bool allocate(int64_t width, int64_t capacity, bool holes);

    // Starts the window over: every pixel undrawn and opaque.
    void reset(int64_t first, int64_t count);

    int64_t first() const { return first_; }
    int64_t end() const { return first_ + count_; }
    std::span<const uint8_t> indices(int64_t row) const;
    std::span<const uint8_t> maskRow(int64_t row) const;
    bool rowOpaque(int64_t row) const { return !cleared_[static_cast<size_t>(row - first_)]; }

    void put(int64_t row, int64_t column, uint8_t index);
    // Clears the pixels from linear position `from` (row * width + column) up
    // to `to`, wrapping at the width; what lies outside the window is left.
    void clear(int64_t from, int64_t to);

  private:
    void clearColumns(int64_t row, int64_t first, int64_t end);

    int64_t width_ = 0;
    int64_t rowBytes_ = 0;
    bool holes_ = false;
    int64_t first_ = 0;
    int64_t count_ = 0;
    std::vector<uint8_t> indices_;
    std::vector<uint8_t> mask_;
    std::vector<uint8_t> cleared_;
    util::BudgetCharge indicesCharge_;
    util::BudgetCharge maskCharge_;
};

// Where the decoder stands: enough to go on from there later.
struct RleState {
    int64_t consumed = 0;
    int64_t row = 0;
    int64_t column = 0;
    // The last skip, [from, to) in linear positions: the part of it beyond
    // the window it was met in belongs to the windows after.
    int64_t skipFrom = 0;
    int64_t skipTo = 0;
    bool finished = false;
};

class RleDecoder {
  public:
    RleDecoder(ByteSource& in, bool rle4, int64_t width, int64_t rows);

    // Decodes into `window` what the data draws and skips in its rows, until
    // the position leaves the window or the data ends. A null window only
    // moves the decoder on to the end of rows [first, end).
    void decode(RleRows* window, int64_t first, int64_t end);

    int64_t row() const { return state_.row; }
    // No more rows can be drawn: end of bitmap, data ended, or past the rows.
    bool finished() const { return state_.finished || state_.row >= rows_; }
    const RleState& state() const { return state_; }
    void restore(const RleState& state);

  private:
    bool step();
    bool escape(int code);
    void skipTo(int64_t row, int64_t column);
    void put(uint8_t index);
    void drawRun(int count, uint8_t value);
    bool drawAbsolute(int count);
    int64_t linear(int64_t row, int64_t column) const;

    ByteSource& in_;
    bool rle4_;
    int64_t width_;
    int64_t rows_;
    RleState state_;
    RleRows* window_ = nullptr;
};

}  // namespace pdfbytes::images
