/*
 * Works out from the header how many bytes a bitmap takes at four per pixel and holds that against
 * the call budget; a file that cannot be opened or probed as a BMP counts as zero.
 */
#include "images/metafile_bitmap_limit.h"

#include <algorithm>

#include "images/pic_reader.h"
#include "util/call_budget.h"
#include "util/file.h"

namespace pdfbytes::images {

namespace {

// Headers and palette only: the pixels are not looked at.
constexpr size_t kHeadBytes = 4096;

util::CheckedSize declaredPixelBytes(const char* path) {
    util::File file = util::File::open(path, "rb");
    if (!file) {
        return 0;
    }
    auto size = file.size();
    if (!size) {
        return 0;
    }
    PicReader reader;
    assignPicFile(reader, std::move(file),
                  static_cast<size_t>(std::min<uint64_t>(*size, kHeadBytes)));
    reader.outputOpen = true;
    if (probePic(reader) != PDFBYTES_PROBE_DONE || reader.kind != PicKind::Bmp) {
        return 0;
    }
    // 40000 by 40000 pixels already make 6400000000 bytes, more than 32 bits hold.
    return util::CheckedSize::of(reader.width) * util::CheckedSize::of(reader.absoluteHeight()) * 4;
}

}  // namespace

bool bitmapFitsMetafile(const char* path) {
    return declaredPixelBytes(path).atMost(util::kCallBudgetBytes);
}

}  // namespace pdfbytes::images
