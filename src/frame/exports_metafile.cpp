// The bitmap-to-metafile export: the whole conversion is the platform's
// drawing sequence.
#include "frame/export_guard.h"
#include "pdfbytes.h"
#include "platform/platform.h"

using pdfbytes::frame::guarded;

extern "C" {

int32_t bmp2wmf(const char* bitmapPath, const char* metafilePath) {
    return guarded<int32_t>(
        0, [&] { return pdfbytes::platform::recordBitmapMetafile(bitmapPath, metafilePath); });
}

}  // extern "C"
