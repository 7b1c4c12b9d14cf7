// The stream data of an image object: copied where PDF decodes the format
// itself, converted and compressed otherwise, with the samples of the soft
// mask when the picture brings its own transparency.
#pragma once

#include <cstdint>
#include <span>

#include "images/pic_reader.h"
#include "util/file.h"

namespace pdfbytes::images {

// writeStreamData's result when nothing failed; its failures are dobmp's
// PDFBYTES_DOBMP_ results.
namespace stream_result {
constexpr int kOk = 0;
}  // namespace stream_result

// Where the stream data and the mask samples go. Every byte of stream data is
// counted: the count is dobmp's result.
class StreamEncoder {
  public:
    // `input` is the picture, open for reading: BMP pixels are read from it
    // row by row rather than held in memory.
    StreamEncoder(PicReader& reader, util::File& input, util::File& output, util::File* softMask);

    PicReader& reader() { return reader_; }
    util::File& input() { return input_; }
    bool maskWanted() const { return softMask_ != nullptr; }
    bool maskAllOpaque() const { return maskAllOpaque_; }
    int64_t bytesWritten() const { return bytesWritten_; }
    // A write to the output or the soft mask file failed.
    bool writeFailed() const { return writeFailed_; }

    bool writeData(std::span<const uint8_t> bytes);
    // Counts bytes staged for compression against the work limit (-1: none);
    // false once they pass it.
    void setWorkLimit(int64_t bytes) { workLeft_ = bytes; }
    bool takeWork(size_t bytes);
    // Whether `bytes` more would stay within the limit, before they are
    // made (false marks the limit passed).
    bool workAllows(uint64_t bytes);
    bool overWorkLimit() const { return overWorkLimit_; }
    // Mask samples; `opaque` says that all of them are 0xFF bytes. While
    // every sample so far is opaque none is written, only counted: a mask
    // that stays opaque to the end is dropped and its file holds no samples.
    bool writeMask(std::span<const uint8_t> samples, bool opaque);

  private:
    PicReader& reader_;
    util::File& input_;
    util::File& output_;
    util::File* softMask_;
    int64_t bytesWritten_ = 0;
    bool maskAllOpaque_ = true;
    int64_t opaqueHeldBack_ = 0;
    bool writeFailed_ = false;
    int64_t workLeft_ = -1;
    bool overWorkLimit_ = false;
};

// stream_result::kOk or one of dobmp's PDFBYTES_DOBMP_ failures (the
// compressor's and decompressor's steps, write failures, buffers that cannot
// be had).
int writeStreamData(StreamEncoder& encoder);

// The kinds, one file each.
int copyInput(StreamEncoder& encoder, uint64_t offset);
int copyPngImageData(StreamEncoder& encoder);
int copyJbig2Page(StreamEncoder& encoder);
int reencodePng(StreamEncoder& encoder);
int encodeBmp(StreamEncoder& encoder);

}  // namespace pdfbytes::images
