/*
 * Picks, by picture kind, whether the stream data is copied from the file or handed to a
 * converter, and keeps the state those routes share. Each route sends its output through the
 * StreamEncoder, which counts the stream bytes, charges staged bytes against a work limit and
 * holds back mask samples while they are all opaque. Write failures and a passed limit are
 * remembered in flags, so a caller that only sees a step fail can ask the encoder for the cause.
 */
#include "images/stream_encoder.h"

#include <algorithm>
#include <array>

#include "images/image_object.h"

namespace pdfbytes::images {

namespace {

constexpr size_t kCopyPiece = 2000;
constexpr uint8_t kPngGrey = 0;
constexpr uint8_t kPngRgb = 2;
constexpr uint8_t kPngIndexed = 3;

// Grey, RGB and indexed data can be copied, except 16-bit grey or RGB for a PDF before 1.5:
// pdfVersion 14 re-encodes it, 15 copies it. Any other colour type is re-encoded.
bool pngNeedsReencoding(const PicReader& reader) {
    switch (reader.pngColourType) {
        case kPngGrey:
        case kPngRgb:
            return reader.pdfVersion < 15 && reader.pngBitDepth == 16;
        case kPngIndexed:
            return false;
        default:
            return true;
    }
}

}  // namespace

StreamEncoder::StreamEncoder(PicReader& reader, util::File& input, util::File& output,
                             util::File* softMask)
    : reader_(reader), input_(input), output_(output), softMask_(softMask) {}

bool StreamEncoder::writeData(std::span<const uint8_t> bytes) {
    if (!output_.write(bytes)) {
        writeFailed_ = true;
        return false;
    }
    bytesWritten_ += static_cast<int64_t>(bytes.size());
    return true;
}

// A refused charge is not deducted, but the flag stays set: with a limit of 100, 60 leaves 40,
// then 50 is refused and so is a later 10.
bool StreamEncoder::takeWork(size_t bytes) {
    if (workLeft_ < 0) {
        return true;
    }
    overWorkLimit_ = overWorkLimit_ || static_cast<uint64_t>(workLeft_) < bytes;
    workLeft_ -= overWorkLimit_ ? 0 : static_cast<int64_t>(bytes);
    return !overWorkLimit_;
}

// Deducts nothing, so the bytes must still be charged through takeWork once they are made.
bool StreamEncoder::workAllows(uint64_t bytes) {
    overWorkLimit_ = overWorkLimit_ || (workLeft_ >= 0 && static_cast<uint64_t>(workLeft_) < bytes);
    return !overWorkLimit_;
}

bool StreamEncoder::writeMask(std::span<const uint8_t> samples, bool opaque) {
    if (!softMask_) {
        return true;
    }
    if (maskAllOpaque_ && opaque) {
        opaqueHeldBack_ += static_cast<int64_t>(samples.size());
        return true;
    }
    // The first samples that aren't opaque end the holding back. The earlier ones must reach the
    // file before them to keep the mask aligned with the pixels: 4500 held back go out as 2000,
    // 2000 and 500 bytes of 0xFF.
    if (maskAllOpaque_) {
        maskAllOpaque_ = false;
        std::array<uint8_t, kCopyPiece> opaqueRun;
        opaqueRun.fill(0xFF);
        while (opaqueHeldBack_ > 0 && !writeFailed_) {
            size_t size = static_cast<size_t>(
                std::min<int64_t>(opaqueHeldBack_, static_cast<int64_t>(opaqueRun.size())));
            writeFailed_ = !softMask_->write(std::span<const uint8_t>(opaqueRun).first(size));
            opaqueHeldBack_ -= static_cast<int64_t>(size);
        }
    }
    writeFailed_ = writeFailed_ || !softMask_->write(samples);
    return !writeFailed_;
}

// Read from the file itself: a BMP's pixels are not held in memory.
int copyInput(StreamEncoder& encoder, uint64_t offset) {
    util::File& in = encoder.input();
    // An offset at or past the end gives an empty stream and counts as success.
    if (offset >= static_cast<uint64_t>(encoder.reader().inputSize)) {
        return stream_result::kOk;
    }
    if (!in.seek(static_cast<int64_t>(offset))) {
        return PDFBYTES_DOBMP_WRITE_FAILED;
    }
    std::array<uint8_t, kCopyPiece> piece{};
    while (size_t got = in.read(piece)) {
        if (!encoder.writeData(std::span<const uint8_t>(piece).first(got))) {
            return PDFBYTES_DOBMP_WRITE_FAILED;
        }
    }
    // A read of 0 bytes ends the loop both at the end of the file and on an error; only failed()
    // tells them apart.
    return in.failed() ? PDFBYTES_DOBMP_WRITE_FAILED : stream_result::kOk;
}

namespace {

int writeKindData(StreamEncoder& encoder) {
    PicReader& reader = encoder.reader();
    switch (reader.kind) {
        case PicKind::Jpeg:
        case PicKind::Jp2:
        case PicKind::Jpeg2000Codestream:
            return copyInput(encoder, 0);
        case PicKind::Png:
            return pngNeedsReencoding(reader) ? reencodePng(encoder) : copyPngImageData(encoder);
        case PicKind::Jbig2:
            return copyJbig2Page(encoder);
        case PicKind::Bmp:
        case PicKind::Os2BitmapArray:
            if (reader.compression == kOs2HuffmanCompression) {
                return copyInput(encoder, reader.pixelDataOffset);
            }
            return encodeBmp(encoder);
        default:
            return PDFBYTES_DOBMP_UNSUPPORTED;
    }
}

}  // namespace

// The probe's reader may also have met a read error that left zeros in place
// of the file's bytes.
int writeStreamData(StreamEncoder& encoder) {
    int result = writeKindData(encoder);
    // Checked only after success, so that a more specific failure from the kind's own code is
    // kept.
    if (result == stream_result::kOk && encoder.reader().input.failed()) {
        return PDFBYTES_DOBMP_WRITE_FAILED;
    }
    return result;
}

}  // namespace pdfbytes::images
