#include "images/bmp_extract.h"

#include "images/pic_info.h"
#include "images/pic_reader.h"
#include "util/file.h"

namespace pdfbytes::images {

namespace {

constexpr int32_t kEmbeddedJpeg = 4;
constexpr int32_t kEmbeddedPng = 5;
constexpr size_t kCopyPiece = 2000;

bool wrapsPicture(const PicReader& reader) {
    bool bitmap = reader.kind == PicKind::Bmp || reader.kind == PicKind::Os2BitmapArray;
    return bitmap && (reader.compression == kEmbeddedJpeg || reader.compression == kEmbeddedPng);
}

// The embedded file is not looked at: everything from the pixel data to the
// end of the bitmap goes out, streamed from the input. Only a complete,
// closed output counts.
int32_t copyPixelData(const PicReader& reader, util::File& output) {
    size_t copied = 0;
    bool complete = reader.input.forEachPiece(reader.pixelDataOffset, UINT64_MAX, kCopyPiece,
                                              [&](std::span<const uint8_t> piece) {
                                                  copied += piece.size();
                                                  return output.write(piece);
                                              });
    if (!complete || !output.close()) {
        return PDFBYTES_EXTRACT_FILE_FAILED;
    }
    return static_cast<int32_t>(copied);
}

}  // namespace

// The output is replaced only once the probe has succeeded, so a damaged
// input leaves an existing output as it was. It is opened first without
// truncating it, so an output that cannot be opened still gives -500 before
// the probe runs. The probe runs as it does with an output open: the
// embedded picture is not parsed.
int32_t extractFromBmp(const char* inputPath, const char* outputPath) {
    if (!outputPath || !*outputPath) {
        return PDFBYTES_EXTRACT_FILE_FAILED;
    }
    PicReader reader;
    if (!openPicFiles(reader, inputPath, "")) {
        return PDFBYTES_EXTRACT_FILE_FAILED;
    }
    // The input is read while the output is written, so it is refused as the
    // output: an extraction over its own bitmap would read what it had just
    // written, and a failed write would lose both.
    const auto inputIdentity = util::identityOfPath(inputPath);
    if (!util::File::openOutput(outputPath, {inputIdentity}, "ab")) {
        return PDFBYTES_EXTRACT_FILE_FAILED;
    }
    reader.outputOpen = true;
    int result = probePic(reader);
    if (reader.input.failed()) {
        return PDFBYTES_EXTRACT_FILE_FAILED;
    }
    if (result != PDFBYTES_PROBE_DONE) {
        return result;
    }
    util::File output = util::File::openOutput(outputPath, {inputIdentity}, "wb+");
    if (!output) {
        return PDFBYTES_EXTRACT_FILE_FAILED;
    }
    if (!wrapsPicture(reader)) {
        return output.close() ? 0 : PDFBYTES_EXTRACT_FILE_FAILED;
    }
    return copyPixelData(reader, output);
}

}  // namespace pdfbytes::images
