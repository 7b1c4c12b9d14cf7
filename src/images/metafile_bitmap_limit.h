// bmp2wmf holds a bitmap as 32-bit pixels, all of them in one metafile
// record; a bitmap whose header declares more than the call's memory budget
// of them is refused from its header, before any platform loads it.
#pragma once

namespace pdfbytes::images {

// False when the file is a bitmap whose declared pixels, at 4 bytes each,
// pass the budget; a file that is no bitmap is left to the platform's loader,
// which refuses it itself.
bool bitmapFitsMetafile(const char* path);

}  // namespace pdfbytes::images
