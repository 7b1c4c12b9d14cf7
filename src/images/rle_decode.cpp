/*
 * Turns run-length BMP bytes into palette indices and a hole mask, one window of rows at a time.
 * RleDecoder pulls codes from ByteSource and writes pixels and skips into an RleRows window. Its
 * position and last skip are kept in RleState, so a later window or a restored state goes on from
 * there. An RleRows needs allocate, then reset for the window's rows, before it is decoded into.
 */
#include "images/rle_decode.h"

#include <algorithm>

namespace pdfbytes::images {

ByteSource::ByteSource(util::File& file, int64_t start)
    : file_(file), start_(start), block_(kBlockSize) {}

// Only drops the buffered block; the empty window makes the next read call refill, which does the
// seek.
void ByteSource::rewind(int64_t consumed) {
    consumed_ = consumed;
    window_ = {};
    position_ = 0;
    seekPending_ = true;
}

// False at the end of the data and on an error alike; failed_ tells them apart. With no seek
// pending it reads from where the file stands, so nothing else may move the file between refills.
bool ByteSource::refill() {
    if (seekPending_) {
        seekPending_ = false;
        if (!file_.seek(start_ + consumed_)) {
            failed_ = true;
            return false;
        }
    }
    size_t got = file_.read(block_);
    failed_ = failed_ || file_.failed();
    window_ = std::span<const uint8_t>(block_).first(got);
    position_ = 0;
    return got != 0;
}

// Without holes neither mask_ nor cleared_ is sized here, so maskRow and rowOpaque are for windows
// allocated with holes.
bool RleRows::allocate(int64_t width, int64_t capacity, bool holes) {
    width_ = width;
    rowBytes_ = (width + 7) / 8;
    holes_ = holes;
    util::CheckedSize rows = util::CheckedSize::of(capacity);
    if (!util::budgetedResize(indices_, util::CheckedSize::of(width) * rows, indicesCharge_)) {
        return false;
    }
    if (!holes) {
        return true;
    }
    cleared_.assign(static_cast<size_t>(capacity), 0);
    return util::budgetedResize(mask_, util::CheckedSize::of(rowBytes_) * rows, maskCharge_);
}

void RleRows::reset(int64_t first, int64_t count) {
    first_ = first;
    count_ = count;
    std::fill_n(indices_.begin(), count * width_, uint8_t{0});
    if (holes_) {
        std::fill_n(mask_.begin(), count * rowBytes_, uint8_t{0xFF});
        std::fill_n(cleared_.begin(), count, uint8_t{0});
    }
}

std::span<const uint8_t> RleRows::indices(int64_t row) const {
    return std::span<const uint8_t>(indices_).subspan(static_cast<size_t>((row - first_) * width_),
                                                      static_cast<size_t>(width_));
}

std::span<const uint8_t> RleRows::maskRow(int64_t row) const {
    return std::span<const uint8_t>(mask_).subspan(static_cast<size_t>((row - first_) * rowBytes_),
                                                   static_cast<size_t>(rowBytes_));
}

// Does no bounds check; RleDecoder::put tests row and column first.
void RleRows::put(int64_t row, int64_t column, uint8_t index) {
    indices_[static_cast<size_t>((row - first_) * width_ + column)] = index;
}

void RleRows::clear(int64_t from, int64_t to) {
    from = std::max(from, first_ * width_);
    to = std::min(to, end() * width_);
    if (!holes_ || width_ == 0) {
        return;
    }
    // With width 10, 7 up to 23 clears columns 7 to 9 of row 0, all of row 1 and columns 0 to 2 of
    // row 2.
    while (from < to) {
        int64_t row = from / width_;
        int64_t column = from % width_;
        int64_t last = std::min(width_, column + (to - from));
        clearColumns(row, column, last);
        from += last - column;
    }
}

// Single bits up to a byte boundary, then whole bytes, then the remaining bits. Columns 3 up to 20
// of an opaque row leave 0xE0, 0x00, 0x0F.
void RleRows::clearColumns(int64_t row, int64_t first, int64_t end) {
    cleared_[static_cast<size_t>(row - first_)] = 1;
    uint8_t* bits = mask_.data() + (row - first_) * rowBytes_;
    while (first < end && first % 8 != 0) {
        bits[first / 8] &= static_cast<uint8_t>(~(0x80 >> (first % 8)));
        ++first;
    }
    int64_t wholeBytes = (end - first) / 8;
    std::fill_n(bits + first / 8, wholeBytes, uint8_t{0});
    first += wholeBytes * 8;
    while (first < end) {
        bits[first / 8] &= static_cast<uint8_t>(~(0x80 >> (first % 8)));
        ++first;
    }
}

RleDecoder::RleDecoder(ByteSource& in, bool rle4, int64_t width, int64_t rows)
    : in_(in), rle4_(rle4), width_(width), rows_(rows) {}

void RleDecoder::restore(const RleState& state) {
    state_ = state;
    in_.rewind(state.consumed);
}

void RleDecoder::decode(RleRows* window, int64_t first, int64_t end) {
    window_ = window;
    // The last skip may reach into this window from an earlier one, even once decoding has
    // finished, so it is applied again.
    if (window_) {
        window_->clear(state_.skipFrom, state_.skipTo);
    }
    int64_t stop = std::min(std::max(end, first), rows_);
    while (!state_.finished && state_.row < stop) {
        state_.finished = !step();
    }
    window_ = nullptr;
    // Brought up to date only here, so a state to restore later must be taken between decode
    // calls.
    state_.consumed = in_.consumed();
}

int64_t RleDecoder::linear(int64_t row, int64_t column) const {
    // With width 10, row 2 and column 13 give 30, the end of that row, not 33.
    return row * width_ + std::min(column, width_);
}

// False when decoding stops (end of bitmap, or the data ends).
bool RleDecoder::step() {
    int count = in_.next();
    int value = in_.next();
    if (value < 0) {
        return false;
    }
    if (count > 0) {
        drawRun(count, static_cast<uint8_t>(value));
        return true;
    }
    return escape(value);
}

bool RleDecoder::escape(int code) {
    switch (code) {
        case 0:  // end of line
            skipTo(state_.row, width_);
            ++state_.row;
            state_.column = 0;
            return true;
        case 1:  // end of bitmap
            // Makes all remaining rows holes; later windows get their share when decode applies
            // the last skip again.
            skipTo(rows_, 0);
            return false;
        case 2: {  // delta
            int dx = in_.next();
            int dy = in_.next();
            if (dy < 0) {
                return false;
            }
            // Must come before the move, as the skip starts at the current position.
            skipTo(state_.row + dy, state_.column + dx);
            state_.column += dx;
            state_.row += dy;
            return true;
        }
        default:
            return drawAbsolute(code);
    }
}

// The pixels from the current position up to (row, column) are holes. A
// run that went past the end of its row leaves the position at that end.
void RleDecoder::skipTo(int64_t row, int64_t column) {
    // Recorded even without a window, for the windows that follow.
    state_.skipFrom = linear(state_.row, state_.column);
    state_.skipTo = linear(row, column);
    if (window_) {
        window_->clear(state_.skipFrom, state_.skipTo);
    }
}

void RleDecoder::put(uint8_t index) {
    if (window_ && state_.column < width_ && state_.row >= window_->first() &&
        state_.row < window_->end()) {
        window_->put(state_.row, state_.column, index);
    }
    // Advances for undrawn pixels too, so the position does not depend on the window.
    ++state_.column;
}

void RleDecoder::drawRun(int count, uint8_t value) {
    for (int i = 0; i < count; ++i) {
        // RLE4 alternates the two halves, high first: count 5 with 0x3A draws 3, 10, 3, 10, 3.
        put(rle4_ ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
    }
}

bool RleDecoder::drawAbsolute(int count) {
    // Five RLE4 pixels take 3 bytes, the last low half unused, and then one filler byte.
    int byteCount = rle4_ ? (count + 1) / 2 : count;
    int drawn = 0;
    for (int i = 0; i < byteCount; ++i) {
        int value = in_.next();
        if (value < 0) {
            return false;
        }
        if (rle4_) {
            put(static_cast<uint8_t>(value >> 4));
            if (++drawn < count) {
                put(static_cast<uint8_t>(value & 0x0F));
            }
            ++drawn;
        } else {
            put(static_cast<uint8_t>(value));
        }
    }
    if (byteCount % 2 == 1) {
        in_.next();  // filler to a 16-bit boundary
    }
    return true;
}

}  // namespace pdfbytes::images
