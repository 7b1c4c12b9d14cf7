// BMP pixels compressed for the FlateDecode filter. Uncompressed bitmaps are
// read row by row from the file, so a picture of any size takes the same
// small memory; only run-length data needs a whole index buffer.
#include <algorithm>
#include <new>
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

int64_t rowStride(const PicReader& reader) {
    int64_t bits = int64_t{reader.width} * reader.bitsPerPixel;
    return (bits + 31) / 32 * 4;
}

int64_t packedRowBytes(const PicReader& reader) {
    return (int64_t{reader.width} * reader.bitsPerPixel + 7) / 8;
}

// Output row r (0 is the top) as it lies in the file.
int64_t fileRowOffset(const PicReader& reader, int64_t r, int64_t stride) {
    int64_t rows = reader.absoluteHeight();
    int64_t fileRow = reader.height > 0 ? rows - 1 - r : r;
    return int64_t{reader.pixelDataOffset} + fileRow * stride;
}

// The bitmap is checked to hold its rows before any is read; a failed read
// is still reported rather than taken for pixels.
bool readRow(util::File& in, int64_t offset, std::vector<uint8_t>& row) {
    return in.seek(offset) && in.read(row) == row.size();
}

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
    int64_t stride = rowStride(reader);
    bool rgb = reader.colourModel == colour_model::kRgb;
    std::optional<PixelConverter> converter;
    if (rgb) {
        converter.emplace(reader);
    }
    size_t width = static_cast<size_t>(reader.width);
    std::vector<uint8_t> fileRow(static_cast<size_t>(
        rgb ? int64_t{converter->bytesPerPixel()} * reader.width : packedRowBytes(reader)));
    std::vector<uint8_t> samples(rgb ? width * 3 : 0);
    bool alpha = rgb && encoder.maskWanted() && converter->hasAlpha();
    std::vector<uint8_t> alphaRow(alpha ? width : 0);
    int64_t rows = reader.absoluteHeight();
    for (int64_t r = 0; r < rows; ++r) {
        if (!readRow(encoder.input(), fileRowOffset(reader, r, stride), fileRow)) {
            return image_object_result::kFileAccessFailed;
        }
        std::span<const uint8_t> staged = fileRow;
        if (rgb) {
            converter->convert(fileRow, samples, alphaRow);
            staged = samples;
            if (alpha) {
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
    out.assign((indices.size() + 1) / 2, 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        out[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? indices[i] << 4 : indices[i] & 0x0F);
    }
}

int encodeRunLengths(StreamEncoder& encoder, DeflateStager& stager) {
    const PicReader& reader = encoder.reader();
    bool rle4 = reader.compression == kRle4;
    int64_t width = reader.width;
    int64_t rows = reader.absoluteHeight();
    std::vector<uint8_t> indices;
    std::optional<MaskPlane> holes;
    try {
        indices.assign(static_cast<size_t>(width * rows), 0);
        if (encoder.maskWanted()) {
            holes.emplace(reader.width, reader.height);
        }
    } catch (const std::bad_alloc&) {
        return image_object_result::kOutOfMemory;
    }
    if (!encoder.input().seek(reader.pixelDataOffset)) {
        return image_object_result::kFileAccessFailed;
    }
    ByteSource in(encoder.input());
    decodeRle(in, rle4, reader.width, static_cast<int32_t>(rows), indices,
              holes ? &*holes : nullptr);
    if (in.failed()) {
        return image_object_result::kFileAccessFailed;
    }
    if (holes && holes->anyCleared() && !encoder.writeMask(holes->bytes(), false)) {
        return image_object_result::kFileAccessFailed;
    }
    holes.reset();
    std::vector<uint8_t> packed;
    for (int64_t r = 0; r < rows; ++r) {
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
