#include "images/bmp_extract.h"

#include <algorithm>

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
// end of the bitmap goes out. Only a complete, closed output counts.
int32_t copyPixelData(const PicReader& reader, util::File& output) {
    std::span<const uint8_t> rest = reader.inputRange(reader.pixelDataOffset, UINT64_MAX);
    for (size_t written = 0; written < rest.size(); written += kCopyPiece) {
        if (!output.write(rest.subspan(written, std::min(kCopyPiece, rest.size() - written)))) {
            return kPicFileNotOpened;
        }
    }
    return output.close() ? static_cast<int32_t>(rest.size()) : kPicFileNotOpened;
}

}  // namespace

// The output is replaced only once the probe has succeeded, so a damaged
// input leaves an existing output as it was. It is opened first without
// truncating it, so an output that cannot be opened still gives -500 before
// the probe runs. The probe runs as it does with an output open: the
// embedded picture is not parsed.
int32_t extractFromBmp(const char* inputPath, const char* outputPath) {
    if (!outputPath || !*outputPath) {
        return kPicFileNotOpened;
    }
    PicReader reader;
    if (!openPicFiles(reader, inputPath, "")) {
        return kPicFileNotOpened;
    }
    // The input has been read, but it is refused as the output all the same:
    // an extraction over its own bitmap would leave no bitmap to extract from
    // again, and a failed write would lose both.
    const auto inputIdentity = util::identityOfPath(inputPath);
    if (!util::File::openOutput(outputPath, {inputIdentity}, "ab")) {
        return kPicFileNotOpened;
    }
    reader.outputOpen = true;
    int result = probePic(reader);
    if (result != probe_result::kOk) {
        return result;
    }
    util::File output = util::File::openOutput(outputPath, {inputIdentity}, "wb+");
    if (!output) {
        return kPicFileNotOpened;
    }
    if (!wrapsPicture(reader)) {
        return output.close() ? 0 : kPicFileNotOpened;
    }
    return copyPixelData(reader, output);
}

}  // namespace pdfbytes::images
