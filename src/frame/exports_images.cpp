// The picture description exports and the BMP extraction.
#include "frame/export_guard.h"
#include "images/bmp_extract.h"
#include "images/pic_info.h"
#include "pdfbytes.h"

using pdfbytes::frame::guarded;
namespace images = pdfbytes::images;

namespace {

// Lets a host pass null for any value it does not want.
void store(int32_t* out, int32_t value) {
    if (out) {
        *out = value;
    }
}

}  // namespace

extern "C" {

int32_t GetPicInfo(const char* path, int32_t* kind, int32_t* width, int32_t* height,
                   int32_t* bitsPerPixel, int32_t* effectiveKind, int32_t page,
                   int32_t* pageCount) {
    return guarded<int32_t>(PDFBYTES_PROBE_NOT_OPENED, [&] {
        images::PicInfo info;
        int result = images::describePicture(path, page, info);
        // 0 is the success code here. On any other result none of the host's values is touched, so
        // they must not be read as a description.
        if (result == 0) {
            store(width, info.width);
            store(height, info.height);
            store(bitsPerPixel, info.bitsPerPixel);
            store(kind, info.kind);
            store(pageCount, info.pageCount);
            store(effectiveKind, info.effectiveKind);
        }
        return result;
    });
}

// bits stays local until the call has succeeded, so a failure never changes the host's greyBits.
int32_t GetPicInfoIsGrayscale(const char* path, int32_t* greyBits, int32_t page) {
    return guarded<int32_t>(PDFBYTES_PROBE_NOT_OPENED, [&] {
        int32_t bits = 0;
        int result = images::greyscaleBits(path, page, bits);
        if (result == 0) {
            store(greyBits, bits);
        }
        return result;
    });
}

// The result is the number of bytes copied, 0 when the bitmap wraps no JPEG or PNG, or else a
// failure code from the files or the probe.
int32_t ExtractFromBMP(const char* inputPath, const char* outputPath) {
    return guarded<int32_t>(PDFBYTES_PROBE_NOT_OPENED,
                            [&] { return images::extractFromBmp(inputPath, outputPath); });
}

}  // extern "C"
