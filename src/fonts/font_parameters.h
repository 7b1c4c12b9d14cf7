// The values of a PDF font dictionary and descriptor for one logical font,
// its widths and its embedded font stream, by mode: the body of getFParam.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pdfbytes.h"

namespace pdfbytes::fonts {

// Modes, mode bits and results are getFParam's PDFBYTES_FPARAM_ names.

// Bytes of the mode 20 record before the platform's face name, and the most
// the face name takes there (199 characters and the terminator).
inline constexpr size_t kDescriptorFixedBytes = PDFBYTES_FPARAM_DESCRIPTOR_FACE_AT;
inline constexpr size_t kDescriptorFaceBytes = 200;

struct FontParamRequest {
    const char* streamPath = nullptr;
    const char* faceName = nullptr;
    float size = 0;
    int16_t bold = 0;
    int16_t italic = 0;
    int16_t modeWord = 0;
    int32_t* out = nullptr;
    const char* usage = nullptr;
    int32_t codePage = 0;
    // Modes 8 and 10: the subset file written; mode 9: the raw copy.
    const char* fontPath = nullptr;
    // With the font file bit: the font read instead of the platform's. The
    // export passes fontPath here, which it refuses for modes 8 to 10.
    const char* sourcePath = nullptr;
    int32_t mapHandle = 0;
    uint16_t* widths = nullptr;
};

int32_t getFontParameters(const FontParamRequest& request);

// Bit 10 with modes 8, 9 and 10 names one path as the font read and the file
// written; such a call is refused.
bool readsAndWritesOnePath(int16_t modeWord);

}  // namespace pdfbytes::fonts
