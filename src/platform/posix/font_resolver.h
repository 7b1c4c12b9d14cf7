// Which installed face serves a logical font: fontconfig finds the files,
// the faces' own name tables decide, as GDI's matching does.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/face_description.h"

namespace pdfbytes::platform::posix {

struct ResolvedFont {
    FaceDescription face;
    uint8_t charSet = 0;    // what the font reports and converts bytes with
    bool fakeBold = false;  // bold asked for, the face is not
};

// Null when no face at all can be found.
std::optional<ResolvedFont> resolveFont(const LogFont& description);

// The Windows family names of every installed outline face, distinct.
std::vector<std::string> installedFamilies();

// Whether fontconfig's character set of the face holds each of `characters`;
// false when fontconfig does not list the face.
bool faceCoverage(const FaceDescription& face, std::span<const char16_t> characters,
                  std::vector<bool>& out);

}  // namespace pdfbytes::platform::posix
