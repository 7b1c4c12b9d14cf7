// The Linux recording of bmp2wmf: our BMP loader and metafile writer stand
// in for the platform's bitmap loading and metafile device context.
#include <new>
#include <optional>

#include "platform/platform.h"
#include "platform/posix/bmp_loader.h"
#include "platform/posix/metafile_writer.h"
#include "util/file.h"

namespace pdfbytes::platform {

namespace {

std::optional<LoadedBitmap> loadBitmapFile(const char* path) {
    try {
        std::optional<std::vector<uint8_t>> bytes = util::readWholeFile(path);
        return bytes ? loadBmp(*bytes) : std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // as the platform's loader fails on a bitmap it has no room for
    }
}

}  // namespace

int32_t recordBitmapMetafile(const char* bitmapPath, const char* metafilePath) {
    // The metafile is created before the bitmap is looked at, so an
    // unreadable bitmap still leaves a complete, empty metafile.
    util::File out = util::File::open(metafilePath, "wb");
    if (!out) {
        return 0;
    }
    std::optional<LoadedBitmap> bitmap = bitmapPath ? loadBitmapFile(bitmapPath) : std::nullopt;
    bool written = writeBitmapMetafile(out, bitmap ? &*bitmap : nullptr);
    bool completed = out.close() && written;
    return bitmap && completed ? 1 : 0;
}

}  // namespace pdfbytes::platform
