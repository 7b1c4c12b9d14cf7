// What a font file says about one of its faces, in the terms GDI matches a
// logical font against: the Windows English family and full names, weight,
// italic and the code pages the face declares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/freetype_library.h"

namespace pdfbytes::platform::posix {

struct FaceDescription {
    std::string path;
    int index = 0;
    std::string family;    // name 1
    std::string fullName;  // name 4
    int weight = 400;      // OS/2 usWeightClass
    bool italic = false;
    uint32_t codePages = 0;  // OS/2 ulCodePageRange1
    bool hasOs2 = false;
};

// Null when the face has no outlines (bitmap-only and Type 1 faces are not
// served: the library measures TrueType fonts only). Call with the lock held.
std::optional<FaceDescription> describeFace(FT_Face face, const std::string& path, int index);

// The face's name record `nameId`, Windows platform, preferring US English;
// empty when absent. Call with the lock held.
std::string sfntName(FT_Face face, unsigned nameId);

}  // namespace pdfbytes::platform::posix
