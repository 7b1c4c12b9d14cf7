// The embedded font stream that the host copies into a PDF font file object:
// the tail of the stream dictionary (filter and uncompressed length), the
// "stream" keyword and the font bytes compressed as one zlib stream. The host
// writes the dictionary's start, /Length and "endstream" itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pdfbytes.h"

namespace pdfbytes::fonts {

// Font bytes go to zlib in chunks of this size, each into an output area of
// the second size; every chunk but the last ends with a sync flush.
inline constexpr size_t kFontStreamChunkBytes = 2000;
inline constexpr size_t kFontStreamOutputBytes = 3000;

// Results beside the compressed length are getFParam's
// (PDFBYTES_FPARAM_STREAM_SETUP_FAILED, _STREAM_NOT_FINISHED, _FAILED); any
// other negative value is the code that zlib returned.

struct CompressedFont {
    int32_t result = 0;  // the compressed length, or a failure code
    std::vector<uint8_t> data;
};

// The font compressed with the default level in the chunking above.
CompressedFont compressFontChunks(std::span<const uint8_t> font);

// How the font file is embedded: a TrueType font as a FontFile2 stream,
// whose dictionary gives its length (/Length1); an OpenType font with CFF
// outlines as a FontFile3 stream of subtype OpenType.
enum class FontFileForm { TrueType, OpenType };

// The four header lines (the second /Length1 L with L = font.size(), or
// /Subtype /OpenType), then the compressed bytes, written at once to
// `streamPath` (replaced). The result is the compressed length; an existing
// file is left alone when compression fails.
int32_t writeFontStreamFile(const char* streamPath, std::span<const uint8_t> font,
                            FontFileForm form = FontFileForm::TrueType);

}  // namespace pdfbytes::fonts
