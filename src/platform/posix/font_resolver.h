// Which installed face serves a logical font: fontconfig finds the files,
// the faces' own name tables decide, as GDI's matching does.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace pdfbytes::platform::posix
