// Copying the JPEG or PNG file that a bitmap carries as its pixel data out.
#pragma once

#include <cstdint>

namespace pdfbytes::images {

// Bytes copied (0 when the input wraps no JPEG or PNG), -500 when a file
// cannot be opened (an empty output path included), or the probe's code.
int32_t extractFromBmp(const char* inputPath, const char* outputPath);

}  // namespace pdfbytes::images
