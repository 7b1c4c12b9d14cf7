// BMP pixels compressed for the FlateDecode filter. Uncompressed bitmaps are
// read row by row from the file and run-length bitmaps decoded a block of
// rows at a time, so a picture of any size takes the same small memory.
#include <algorithm>
#include <optional>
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

int stagingFailure(const StreamEncoder& encoder) {
    if (encoder.overWorkLimit()) {
        return PDFBYTES_DOBMP_TOO_LONG;
    }
    return encoder.writeFailed() ? PDFBYTES_DOBMP_WRITE_FAILED : PDFBYTES_DOBMP_DEFLATE_FEED_FAILED;
}

int finishStream(const StreamEncoder& encoder, DeflateStager& stager) {
    if (stager.finish() != Z_STREAM_END) {
        return encoder.writeFailed() ? PDFBYTES_DOBMP_WRITE_FAILED
                                     : PDFBYTES_DOBMP_DEFLATE_FINISH_FAILED;
    }
    return stager.end() == Z_OK ? stream_result::kOk : PDFBYTES_DOBMP_DEFLATE_END_FAILED;
}

int encodeRows(StreamEncoder& encoder, DeflateStager& stager) {
    const PicReader& reader = encoder.reader();
    bool rgb = reader.colourModel == colour_model::kRgb;
    std::optional<PixelConverter> converter;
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
            return PDFBYTES_DOBMP_WRITE_FAILED;
        }
        std::span<const uint8_t> staged = fileRow;
        if (rgb) {
            converter->convert(fileRow, samples, alphaRow);
            staged = samples;
            if (alpha) {
                bool opaque = std::ranges::all_of(alphaRow, [](uint8_t a) { return a == 255; });
                if (!encoder.writeMask(alphaRow, opaque)) {
                    return PDFBYTES_DOBMP_WRITE_FAILED;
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
    size_t pairs = indices.size() / 2;
    out.resize((indices.size() + 1) / 2);
    for (size_t i = 0; i < pairs; ++i) {
        out[i] = static_cast<uint8_t>(indices[2 * i] << 4 | (indices[2 * i + 1] & 0x0F));
    }
    if (indices.size() % 2 == 1) {
        out[pairs] = static_cast<uint8_t>(indices.back() << 4);
    }
}

// A run-length bitmap is decoded a block of rows at a time. The rows go out
// from the top, which for a bottom-up bitmap is the data's last block first:
// a first pass notes where the data enters each block, and each block is
// then decoded again from there.
class RunLengthEncoding {
  public:
    RunLengthEncoding(StreamEncoder& encoder, DeflateStager& stager)
        : encoder_(encoder),
          stager_(stager),
          reader_(encoder.reader()),
          rows_(reader_.absoluteHeight()),
          blockRows_(std::clamp<int64_t>(kBlockBytes / reader_.width, 1, rows_)),
          blocks_((rows_ + blockRows_ - 1) / blockRows_),
          in_(encoder.input(), reader_.pixelDataOffset),
          decoder_(in_, reader_.compression == kRle4, reader_.width, rows_) {}

    int run() {
        if (!encoder_.workAllows(packedRowBytes(reader_))) {
            return PDFBYTES_DOBMP_TOO_LONG;
        }
        if (!window_.allocate(reader_.width, blockRows_, encoder_.maskWanted())) {
            return PDFBYTES_DOBMP_NO_MEMORY;
        }
        int status = reader_.height > 0 ? fromTheLastBlock() : inOrder();
        return status != stream_result::kOk ? status : finishStream(encoder_, stager_);
    }

  private:
    static constexpr int64_t kBlockBytes = 256 * 1024;

    struct Entry {
        int64_t block;
        RleState state;
    };

    int inOrder() {
        for (int64_t block = 0; block < blocks_; ++block) {
            int status = decodeBlock(block);
            for (int64_t row = window_.first(); status == stream_result::kOk && row < window_.end();
                 ++row) {
                status = emit(row);
            }
            if (status != stream_result::kOk) {
                return status;
            }
        }
        return stream_result::kOk;
    }

    int fromTheLastBlock() {
        if (!noteEntries()) {
            return in_.failed() ? PDFBYTES_DOBMP_WRITE_FAILED : PDFBYTES_DOBMP_NO_MEMORY;
        }
        size_t entry = entries_.size() - 1;
        for (int64_t block = blocks_ - 1; block >= 0; --block) {
            while (entry > 0 && entries_[entry - 1].block >= block) {
                --entry;
            }
            decoder_.restore(entries_[entry].state);
            int status = decodeBlock(block);
            for (int64_t row = window_.end() - 1;
                 status == stream_result::kOk && row >= window_.first(); --row) {
                status = emit(row);
            }
            if (status != stream_result::kOk) {
                return status;
            }
        }
        return stream_result::kOk;
    }

    // The state in which the data first enters each block it reaches, and
    // the state at its end (for the blocks after it).
    bool noteEntries() {
        while (!decoder_.finished()) {
            int64_t block = decoder_.row() / blockRows_;
            if (!addEntry({block, decoder_.state()})) {
                return false;
            }
            decoder_.decode(nullptr, block * blockRows_, (block + 1) * blockRows_);
        }
        return !in_.failed() && addEntry({blocks_, decoder_.state()});
    }

    bool addEntry(const Entry& entry) {
        if (entries_.size() == entries_.capacity()) {
            size_t grown = std::max<size_t>(64, entries_.capacity() * 2);
            util::BudgetCharge charge(util::CheckedSize(grown) * sizeof(Entry));
            if (!charge.granted()) {
                return false;
            }
            entries_.reserve(grown);
            entriesCharge_ = std::move(charge);
        }
        entries_.push_back(entry);
        return true;
    }

    int decodeBlock(int64_t block) {
        int64_t first = block * blockRows_;
        window_.reset(first, std::min(blockRows_, rows_ - first));
        decoder_.decode(&window_, window_.first(), window_.end());
        return in_.failed() ? PDFBYTES_DOBMP_WRITE_FAILED : stream_result::kOk;
    }

    // Decoded row `row`, which is the next row from the top.
    int emit(int64_t row) {
        if (!encoder_.workAllows(packedRowBytes(reader_))) {
            return PDFBYTES_DOBMP_TOO_LONG;
        }
        if (encoder_.maskWanted() &&
            !encoder_.writeMask(window_.maskRow(row), window_.rowOpaque(row))) {
            return PDFBYTES_DOBMP_WRITE_FAILED;
        }
        packRow(window_.indices(row), reader_.compression == kRle4, packed_);
        return stager_.stage(packed_) == Z_OK ? stream_result::kOk : stagingFailure(encoder_);
    }

    StreamEncoder& encoder_;
    DeflateStager& stager_;
    const PicReader& reader_;
    int64_t rows_;
    int64_t blockRows_;
    int64_t blocks_;
    ByteSource in_;
    RleDecoder decoder_;
    RleRows window_;
    std::vector<Entry> entries_;
    util::BudgetCharge entriesCharge_;
    std::vector<uint8_t> packed_;
};

}  // namespace

int encodeBmp(StreamEncoder& encoder) {
    DeflateStager stager(encoder, Z_DEFAULT_COMPRESSION);
    if (!stager.ready()) {
        return PDFBYTES_DOBMP_DEFLATE_SETUP_FAILED;
    }
    int32_t compression = encoder.reader().compression;
    if (compression == kRle8 || compression == kRle4) {
        return RunLengthEncoding(encoder, stager).run();
    }
    return encodeRows(encoder, stager);
}

}  // namespace pdfbytes::images
