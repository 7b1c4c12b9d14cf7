// Whole files through zlib: a PDF stream object whose data is compressed for
// the FlateDecode filter, and a zlib stream file inflated. Files are read and
// written with 64-bit positions, so inputs of 2 GiB and more work.
//
// The results are zipFile's and unzipFile's (PDFBYTES_ZIP_, PDFBYTES_UNZIP_),
// well away from zlib's own (-1 to -6), which pass through zipStreamFile when
// an intermediate deflate call fails.
#pragma once

#include <cstdint>
#include <string_view>

#include "pdfbytes.h"

namespace pdfbytes::compression {

// Copies the dictionary text up to and including the line "stream\r\n" (or
// writes that line when the input has no dictionary), then the data:
// compressed for "FlateDecode", copied for "", left out for any other
// filter. The data length is stored (when the pointer is not null) only for
// a PDFBYTES_ZIP_DONE result.
int32_t zipStreamFile(const char* inputPath, const char* outputPath, std::string_view filterName,
                      int32_t* dataLength);

// Inflates a file holding a zlib stream. An input that ends before its
// stream does gives PDFBYTES_UNZIP_DAMAGED after what was inflated is written.
int32_t unzipStreamFile(const char* inputPath, const char* outputPath);

}  // namespace pdfbytes::compression
