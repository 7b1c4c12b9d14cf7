// Word wrap and trim measured with a real font: the measurement protocol
// around the scans of word_wrap.h and trim_to_width.h, with the host's
// arguments as the exports receive them.
#pragma once

#include <cstdint>

namespace pdfbytes::text {

struct FontRequest {
    const char* faceName = nullptr;
    float size = 0;  // points; the font is built at ten times this size
    uint16_t italic = 0;
    uint16_t bold = 0;
    uint16_t codePage = 0;
};

inline constexpr int32_t kNoMeasurement = -1;

// Code pages whose byte variants hand the call to the UTF-16 one.
bool measuresAsUtf16(uint16_t codePage);

// The size that buildLogFont receives: ten times the size in points,
// truncated, and held to what its 16-bit argument can take.
int16_t tenTimesSize(float size);

// out[0..2] the font's height, external leading and ascent, then a record
// per line; returns the number of records or kNoMeasurement.
int32_t wrapByteText(const char* text, const FontRequest& font, float maxWidth, bool rescan,
                     int32_t* out);
int32_t wrapWideText(const char* text, const FontRequest& font, float maxWidth, bool rescan,
                     int32_t* out);

int32_t trimByteText(const char* text, const FontRequest& font, float maxWidth, int16_t mode);
int32_t trimWideText(const char* text, const FontRequest& font, float maxWidth, int16_t mode);

}  // namespace pdfbytes::text
