// The bitmap-to-metafile export: the whole conversion is the platform's
// drawing sequence.
#include "frame/export_guard.h"
#include "images/metafile_bitmap_limit.h"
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
        // Too large a bitmap is one that cannot be loaded: the metafile is
        // still made, empty, as for any bitmap the platform refuses.
        bool fits = !bitmapPath || pdfbytes::images::bitmapFitsMetafile(bitmapPath);
        return pdfbytes::platform::recordBitmapMetafile(fits ? bitmapPath : nullptr, metafilePath);
    });
}

}  // extern "C"
