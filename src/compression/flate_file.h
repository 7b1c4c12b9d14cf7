// Whole files through zlib: a PDF stream object whose data is compressed for
// the FlateDecode filter, and a zlib stream file inflated. Files are read and
// written with 64-bit positions, so inputs of 2 GiB and more work.
//
// The results of our own choosing sit well away from zlib's (-1 to -6),
// which pass through zipStreamFile when an intermediate deflate call fails.
#pragma once

#include <cstdint>
#include <string_view>

namespace pdfbytes::compression {

inline constexpr int32_t kDone = 1;
inline constexpr int32_t kFileNotOpened = 0;
inline constexpr int32_t kCompressorSetupFailed = -30;
inline constexpr int32_t kInflateFailed = -42;
inline constexpr int32_t kFinishFailed = -555;

// The data written does not fit the host's 32-bit length: the output file
// is complete, but no length is stored rather than a wrapped one.
inline constexpr int32_t kDataLengthTooLarge = -601;
// Reading the input or writing the output failed part way (a full disk, a
// read error): the output is incomplete and must not be taken as done.
inline constexpr int32_t kFileAccessFailed = -602;
// The heap ran out for the library's own buffers.
inline constexpr int32_t kOutOfMemory = -603;

// Copies the dictionary text up to and including the line "stream\r\n" (or
// writes that line when the input has no dictionary), then the data:
// compressed for "FlateDecode", copied for "", left out for any other
// filter. The data length is stored (when the pointer is not null) only for
// a kDone result.
int32_t zipStreamFile(const char* inputPath, const char* outputPath, std::string_view filterName,
                      int32_t* dataLength);

// Inflates a file holding a zlib stream. An input that ends before its
// stream does gives kInflateFailed after what was inflated is written.
int32_t unzipStreamFile(const char* inputPath, const char* outputPath);

}  // namespace pdfbytes::compression
