// BMP pixels compressed for the FlateDecode filter. Uncompressed bitmaps are
// read row by row from the file, so a picture of any size takes the same
// small memory; only run-length data needs a whole index buffer.
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "images/bmp_pixels.h"
#include "images/deflate_stager.h"
#include "images/image_object.h"
#include "images/rle_decode.h"
#include "images/stream_encoder.h"

namespace pdfbytes::images {

namespace {

constexpr int32_t kRle8 = 1;
constexpr int32_t kRle4 = 2;

// Rows in the file are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, which round up to four
// 32-bit units, or 16 bytes. The 64-bit product keeps wide rows from overflowing.
int64_t rowStride(const PicReader& reader) {
    int64_t bits = int64_t{reader.width} * reader.bitsPerPixel;
    return (bits + 31) / 32 * 4;
}

// The same row without its padding, rounded up to whole bytes: 15 for the 5 pixels of 24 bits.
int64_t packedRowBytes(const PicReader& reader) {
    return (int64_t{reader.width} * reader.bitsPerPixel + 7) / 8;
}

// The rows of an uncompressed bitmap from the top, read from the file in
// blocks of whole rows (in file order, which for a bottom-up bitmap means
// backwards), so a picture of any size needs one block of memory.
class BitmapRows {
  public:
    // blockRows_ uses stride_, which is declared and so initialised before it. A row larger than
    // kBlockBytes still gets a block of its own, and a stride of 0 does not divide by zero.
    BitmapRows(util::File& in, const PicReader& reader, size_t rowBytes)
        : in_(in),
          offset_(reader.pixelDataOffset),
          stride_(rowStride(reader)),
          rowBytes_(rowBytes),
          rows_(reader.absoluteHeight()),
          bottomUp_(reader.height > 0),
          blockRows_(std::max<int64_t>(1, kBlockBytes / std::max<int64_t>(stride_, 1))) {}

    // Row r (0 is the top); empty when the file could not give it. The
    // bitmap was checked to hold all its rows.
    std::span<const uint8_t> row(int64_t r) {
        int64_t fileRow = bottomUp_ ? rows_ - 1 - r : r;
        // count_ starts at 0, so the first call loads a block. The returned span points into
        // block_ and holds only until a later call loads another one.
        if (fileRow < first_ || fileRow >= first_ + count_) {
            if (!load(fileRow)) {
                return {};
            }
        }
        return std::span<const uint8_t>(block_).subspan(
            static_cast<size_t>((fileRow - first_) * stride_), rowBytes_);
    }

  private:
    static constexpr int64_t kBlockBytes = 256 * 1024;

    bool load(int64_t fileRow) {
        // Bottom-up rows are asked for in falling file order, so the block ends at the requested
        // row and already holds the next ones. With 100 rows and 30 to a block, the loads cover
        // file rows 70 to 99, 40 to 69, 10 to 39 and 0 to 9.
        first_ = bottomUp_ ? std::max<int64_t>(0, fileRow - blockRows_ + 1) : fileRow;
        count_ = bottomUp_ ? fileRow - first_ + 1 : std::min(blockRows_, rows_ - fileRow);
        // The last row of a block is read without its padding, so a file that ends right after its
        // last pixel still loads.
        block_.resize(static_cast<size_t>((count_ - 1) * stride_) + rowBytes_);
        bool ok = in_.seek(offset_ + first_ * stride_) && in_.read(block_) == block_.size();
        if (!ok) {
            // An empty range keeps later calls from serving rows out of a partly filled block.
            count_ = 0;
        }
        return ok;
    }

    util::File& in_;
    int64_t offset_;
    int64_t stride_;
    size_t rowBytes_;
    int64_t rows_;
    bool bottomUp_;
    int64_t blockRows_;
    std::vector<uint8_t> block_;
    int64_t first_ = 0;
    int64_t count_ = 0;
};

// The stager reports a failed output write as a failed step too; the encoder's flag decides which
// code the caller gets.
int stagingFailure(const StreamEncoder& encoder) {
    return encoder.writeFailed() ? image_object_result::kFileAccessFailed
                                 : stream_result::kDeflateStepFailed;
}

int finishStream(const StreamEncoder& encoder, DeflateStager& stager) {
    if (stager.finish() != Z_STREAM_END) {
        return encoder.writeFailed() ? image_object_result::kFileAccessFailed
                                     : stream_result::kDeflateFinishFailed;
    }
    return stager.end() == Z_OK ? stream_result::kOk : stream_result::kDeflateEndFailed;
}

int encodeRows(StreamEncoder& encoder, DeflateStager& stager) {
    const PicReader& reader = encoder.reader();
    bool rgb = reader.colourModel == colour_model::kRgb;
    std::optional<PixelConverter> converter;
    // Only RGB pictures are converted; other rows are staged as packed in the file. Each later use
    // of the converter is therefore guarded by rgb.
    if (rgb) {
        converter.emplace(reader);
    }
    size_t width = static_cast<size_t>(reader.width);
    BitmapRows rows(encoder.input(), reader,
                    static_cast<size_t>(rgb ? int64_t{converter->bytesPerPixel()} * reader.width
                                            : packedRowBytes(reader)));
    std::vector<uint8_t> samples(rgb ? width * 3 : 0);
    bool alpha = rgb && encoder.maskWanted() && converter->hasAlpha();
    std::vector<uint8_t> alphaRow(alpha ? width : 0);
    int64_t height = reader.absoluteHeight();
    for (int64_t r = 0; r < height; ++r) {
        std::span<const uint8_t> fileRow = rows.row(r);
        if (fileRow.empty()) {
            return image_object_result::kFileAccessFailed;
        }
        std::span<const uint8_t> staged = fileRow;
        if (rgb) {
            converter->convert(fileRow, samples, alphaRow);
            staged = samples;
            if (alpha) {
                // The flag covers this row alone: writeMask merely counts opaque rows until the
                // first one with transparency. Mask and colour rows both go out from the top, so
                // they stay in step.
                bool opaque = std::ranges::all_of(alphaRow, [](uint8_t a) { return a == 255; });
                if (!encoder.writeMask(alphaRow, opaque)) {
                    return image_object_result::kFileAccessFailed;
                }
            }
        }
        if (stager.stage(staged) != Z_OK) {
            return stagingFailure(encoder);
        }
    }
    return finishStream(encoder, stager);
}

// RLE4 indices go out two to a byte, the first in the high nibble.
void packRow(std::span<const uint8_t> indices, bool rle4, std::vector<uint8_t>& out) {
    if (!rle4) {
        out.assign(indices.begin(), indices.end());
        return;
    }
    // The zero fill is needed because the nibbles are ORed in; it also leaves the spare low nibble
    // at 0 for an odd width. Indices 1, 2, 3 become 0x12, 0x30.
    out.assign((indices.size() + 1) / 2, 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        out[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? indices[i] << 4 : indices[i] & 0x0F);
    }
}

// Works on the whole picture, as runs and deltas can cross rows: all indices are decoded first,
// then the mask is written, and last the rows are packed and compressed from the top.
int encodeRunLengths(StreamEncoder& encoder, DeflateStager& stager) {
    const PicReader& reader = encoder.reader();
    bool rle4 = reader.compression == kRle4;
    int64_t width = reader.width;
    int64_t rows = reader.absoluteHeight();
    std::vector<uint8_t> indices;
    std::optional<MaskPlane> holes;
    try {
        // Pixels that the data never draws keep index 0. A size too large for the vector arrives
        // as either of the two exceptions below, and both count as out of memory.
        indices.assign(static_cast<size_t>(width * rows), 0);
        if (encoder.maskWanted()) {
            holes.emplace(reader.width, reader.height);
        }
    } catch (const std::bad_alloc&) {
        return image_object_result::kOutOfMemory;
    } catch (const std::length_error&) {
        return image_object_result::kOutOfMemory;
    }
    if (!encoder.input().seek(reader.pixelDataOffset)) {
        return image_object_result::kFileAccessFailed;
    }
    ByteSource in(encoder.input());
    decodeRle(in, rle4, reader.width, static_cast<int32_t>(rows), indices,
              holes ? &*holes : nullptr);
    // Data that merely ends early is accepted with the pixels decoded so far; only a failed read
    // is an error.
    if (in.failed()) {
        return image_object_result::kFileAccessFailed;
    }
    // Without holes nothing is passed on, so the encoder still regards the mask as all opaque.
    // With holes the 1-bit plane goes out in one piece, and false makes writeMask write it at
    // once.
    if (holes && holes->anyCleared() && !encoder.writeMask(holes->bytes(), false)) {
        return image_object_result::kFileAccessFailed;
    }
    // Frees the mask plane before the rows are compressed.
    holes.reset();
    std::vector<uint8_t> packed;
    for (int64_t r = 0; r < rows; ++r) {
        // The indices are in file order, so a positive height means reading them backwards: with 4
        // rows, the top row is file row 3.
        int64_t fileRow = reader.height > 0 ? rows - 1 - r : r;
        packRow(std::span<const uint8_t>(indices).subspan(static_cast<size_t>(fileRow * width),
                                                          static_cast<size_t>(width)),
                rle4, packed);
        if (stager.stage(packed) != Z_OK) {
            return stagingFailure(encoder);
        }
    }
    return finishStream(encoder, stager);
}

}  // namespace

// The stager is set up before either route starts, and a route that gets through its rows closes
// it in finishStream. Compression values other than the two run-length ones take the row-by-row
// route.
int encodeBmp(StreamEncoder& encoder) {
    DeflateStager stager(encoder, Z_DEFAULT_COMPRESSION);
    if (!stager.ready()) {
        return stream_result::kDeflateSetupFailed;
    }
    int32_t compression = encoder.reader().compression;
    if (compression == kRle8 || compression == kRle4) {
        return encodeRunLengths(encoder, stager);
    }
    return encodeRows(encoder, stager);
}

}  // namespace pdfbytes::images
