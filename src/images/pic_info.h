// What GetPicInfo and GetPicInfoIsGrayscale report: a picture described from
// its headers, opened and probed on its own (no output file).
#pragma once

#include <cstdint>

#include "pdfbytes.h"

namespace pdfbytes::images {

struct PicInfo {
    int32_t kind = 0;
    int32_t width = 0;
    int32_t height = 0;  // absolute
    int32_t bitsPerPixel = 0;
    int32_t effectiveKind = 0;  // a BMP wrapping a JPEG (1) or a PNG (2) says so
    int32_t pageCount = 0;      // JBIG2
};

// 0, PDFBYTES_PROBE_NOT_OPENED or the probe's failure code; `info` is filled on 0.
int describePicture(const char* path, int32_t page, PicInfo& info);

// The bits per component of a greyscale picture, 0 for any other; result as
// describePicture.
int greyscaleBits(const char* path, int32_t page, int32_t& bits);

}  // namespace pdfbytes::images
