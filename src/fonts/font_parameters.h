// The values of a PDF font dictionary and descriptor for one logical font,
// its widths and its embedded font stream, by mode: the body of getFParam.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pdfbytes.h"

namespace pdfbytes::fonts {

// Modes of the low byte of the mode word; every other value asks for widths.
enum FontParamMode : int32_t {
    kModeTextMetrics = 1,
    kModeSymbolic = 7,
    kModeAnsiSubset = 8,
    kModeWholeFont = 9,
    kModeUnicodeSubset = 10,
    kModeDescriptor = 20,
    kModeGlyphMap = 21,
};

inline constexpr int16_t kModeGlyphIdsBit = 0x200;
inline constexpr int16_t kModeFontFileBit = 0x400;
inline constexpr int16_t kModeFileFormBit = PDFBYTES_FPARAM_FONT_FILE_FORM;
inline constexpr int16_t kModeCompactBit = PDFBYTES_FPARAM_COMPACT_SUBSET;

inline constexpr int32_t kFontParamFailed = -1;
inline constexpr int32_t kFontNotEmbeddable = -500;  // also: no live code map for mode 10
inline constexpr int32_t kNoFontData = -666;
inline constexpr int32_t kCff2Refused = PDFBYTES_FPARAM_CFF2_REFUSED;

inline constexpr int32_t kSymbolicFlag = 4;
inline constexpr int32_t kNonsymbolicFlag = 32;

// Bytes of the mode 20 record before the platform's face name, and the most
// the face name takes there (199 characters and the terminator).
inline constexpr size_t kDescriptorFixedBytes = 556;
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
