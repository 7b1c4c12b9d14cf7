/*
 * Turns run-length coded bitmap bytes into one palette index per pixel. decodeRle runs an
 * RleDecoder that pulls pairs of bytes from the ByteSource and writes into the caller's index
 * buffer, which stays in file order. A pair with a count draws a run, while a zero count selects
 * an escape that ends a row or the bitmap, moves the position or copies literal pixels. Pixels
 * passed over by an escape are cleared in the optional MaskPlane, whose rows run from the top
 * instead.
 */
#include "images/rle_decode.h"

#include <algorithm>

namespace pdfbytes::images {

// A source over memory has no file, so its end is final. A read of 0 bytes looks the same to
// next() at the end and on an error; failed_ tells them apart and stays set.
bool ByteSource::refill() {
    if (!file_) {
        return false;
    }
    size_t got = file_->read(block_);
    failed_ = failed_ || file_->failed();
    window_ = std::span<const uint8_t>(block_).first(got);
    position_ = 0;
    return got != 0;
}

// rowBytes_ and plane_ are computed from members declared before them, so the declaration order
// matters. The height is widened before it is negated, so the lowest int32_t value does not
// overflow. A width of 10 takes 2 bytes a row.
MaskPlane::MaskPlane(int32_t width, int32_t height)
    : width_(std::max(width, 0)),
      rows_(height < 0 ? -int64_t{height} : height),
      bottomUp_(height > 0),
      rowBytes_((width_ + 7) / 8),
      plane_(static_cast<size_t>(rowBytes_ * rows_), 0xFF) {}

void MaskPlane::clearRun(int64_t row, int64_t column, int64_t count) {
    int64_t total = width_ * rows_;
    int64_t start = row * width_ + column;
    int64_t end = count > total - start ? total : start + count;
    if (count <= 0 || start >= total || width_ == 0) {
        return;
    }
    anyCleared_ = true;
    while (start < end) {
        int64_t decodedRow = start / width_;
        int64_t first = start % width_;
        int64_t last = std::min(width_, first + (end - start));
        // With 4 rows stored bottom-up, decoded row 0 is plane row 3.
        clearColumns(bottomUp_ ? rows_ - 1 - decodedRow : decodedRow, first, last);
        start += last - first;
    }
}

// Clears single bits up to a byte boundary, then whole bytes, then the bits left over. For columns
// 3 to 17 (end 18) that is the low five bits of byte 0, all of byte 1 and the top two bits of byte
// 2.
void MaskPlane::clearColumns(int64_t planeRow, int64_t first, int64_t end) {
    uint8_t* row = plane_.data() + planeRow * rowBytes_;
    while (first < end && first % 8 != 0) {
        row[first / 8] &= static_cast<uint8_t>(~(0x80 >> (first % 8)));
        ++first;
    }
    int64_t wholeBytes = (end - first) / 8;
    std::fill_n(row + first / 8, wholeBytes, uint8_t{0});
    first += wholeBytes * 8;
    while (first < end) {
        row[first / 8] &= static_cast<uint8_t>(~(0x80 >> (first % 8)));
        ++first;
    }
}

namespace {

class RleDecoder {
  public:
    RleDecoder(ByteSource& in, bool rle4, int32_t width, int32_t rows, std::span<uint8_t> indices,
               MaskPlane* holes)
        : in_(in), rle4_(rle4), width_(width), rows_(rows), indices_(indices), holes_(holes) {}

    void run() {
        while (row_ < rows_) {
            int count = in_.next();
            int value = in_.next();
            if (value < 0) {
                return;
            }
            if (count > 0) {
                drawRun(count, static_cast<uint8_t>(value));
            } else if (!escape(value)) {
                return;
            }
        }
    }

  private:
    // False when decoding stops (end of bitmap, or the data ends).
    bool escape(int code) {
        switch (code) {
            case 0:  // end of line
                skipTo(row_, width_);
                ++row_;
                column_ = 0;
                return true;
            case 1:  // end of bitmap
                skipTo(rows_, 0);
                return false;
            case 2: {  // delta
                int dx = in_.next();
                int dy = in_.next();
                if (dy < 0) {
                    return false;
                }
                // The holes are measured from the old position, so this comes before the move. At
                // width 10, a delta of (1, 1) from row 2, column 7 clears 38 - 27 = 11 pixels.
                skipTo(row_ + dy, column_ + dx);
                column_ += dx;
                row_ += dy;
                return true;
            }
            default:
                return drawAbsolute(code);
        }
    }

    // The pixels from the current position up to (row, column) are holes. A
    // run that went past the end of its row leaves the position at that end.
    void skipTo(int64_t row, int64_t column) {
        if (!holes_) {
            return;
        }
        int64_t from = row_ * width_ + std::min(column_, width_);
        int64_t to = row * width_ + std::min(column, width_);
        holes_->clearRun(row_, std::min(column_, width_), to - from);
    }

    // Pixels past the row's end are dropped, though column_ goes on counting. The row needs no
    // check, because run() tests it before each code and drawing does not change it.
    void put(uint8_t index) {
        if (column_ < width_) {
            indices_[static_cast<size_t>(row_ * width_ + column_)] = index;
        }
        ++column_;
    }

    void drawRun(int count, uint8_t value) {
        for (int i = 0; i < count; ++i) {
            // An RLE4 run alternates the two nibbles, high first: value 0x5A with count 3 draws 5,
            // 10, 5.
            put(rle4_ ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
        }
    }

    bool drawAbsolute(int count) {
        // Five RLE4 pixels take 3 bytes, the last low nibble being unused, and then one filler
        // byte.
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

    ByteSource& in_;
    bool rle4_;
    int64_t width_;
    int64_t rows_;
    std::span<uint8_t> indices_;
    MaskPlane* holes_;
    int64_t row_ = 0;
    int64_t column_ = 0;
};

}  // namespace

void decodeRle(ByteSource& in, bool rle4, int32_t width, int32_t rows, std::span<uint8_t> indices,
               MaskPlane* holes) {
    RleDecoder(in, rle4, width, rows, indices, holes).run();
}

}  // namespace pdfbytes::images
