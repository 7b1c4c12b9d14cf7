// The bitmap-to-metafile export: the whole conversion is the platform's
// drawing sequence.
#include "frame/export_guard.h"
#include "pdfbytes.h"
#include "platform/platform.h"
#include "util/file.h"

using pdfbytes::frame::guarded;

extern "C" {

int32_t bmp2wmf(const char* bitmapPath, const char* metafilePath) {
    return guarded<int32_t>(0, [&] {
        // The recorder creates the metafile before the bitmap is loaded: the
        // bitmap's own file would be emptied first and then not load.
        auto bitmap = pdfbytes::util::identityOfPath(bitmapPath);
        if (bitmap && bitmap == pdfbytes::util::identityOfPath(metafilePath)) {
            return 0;
        }
        return pdfbytes::platform::recordBitmapMetafile(bitmapPath, metafilePath);
    });
}

}  // extern "C"
