#include "images/bmp_extract.h"

#include <algorithm>

#include "images/pic_info.h"
#include "images/pic_reader.h"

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
// end of the bitmap goes out.
int32_t copyPixelData(PicReader& reader) {
    std::span<const uint8_t> rest = reader.inputRange(reader.pixelDataOffset, UINT64_MAX);
    size_t written = 0;
    while (written < rest.size()) {
        auto piece = rest.subspan(written, std::min(kCopyPiece, rest.size() - written));
        if (!reader.output.write(piece)) {
            break;
        }
        written += piece.size();
    }
    return static_cast<int32_t>(written);
}

}  // namespace

int32_t extractFromBmp(const char* inputPath, const char* outputPath) {
    if (!outputPath || !*outputPath) {
        return kPicFileNotOpened;
    }
    PicReader reader;
    if (!openPicFiles(reader, inputPath, outputPath)) {
        return kPicFileNotOpened;
    }
    int result = probePic(reader);
    if (result != probe_result::kOk) {
        return result;
    }
    return wrapsPicture(reader) ? copyPixelData(reader) : 0;
}

}  // namespace pdfbytes::images
