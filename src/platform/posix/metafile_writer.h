// Windows metafile records as a metafile device context writes them to disk
// (a standard metafile: no placeable header in front of its header record).
#pragma once

#include <cstdint>

#include "platform/posix/bmp_loader.h"
#include "util/file.h"

namespace pdfbytes::platform {

// The metafile that a copy of the whole bitmap at 0, 0 at its own size
// records: the header, one stretched-DIB copy with SRCCOPY holding the
// bitmap as 32-bit bit fields, the end record. Without a bitmap, the header
// and the end record alone. False when a write fails.
bool writeBitmapMetafile(util::File& out, const LoadedBitmap* bitmap);

}  // namespace pdfbytes::platform
