// The file that the font selected into a GDI context was loaded from, so
// that an export can refuse to write over it. GDI's documented functions do
// not name it: gdi32's realisation functions (Windows 8.1 and later, Wine)
// do, looked up at run time; without them the registry's list of installed
// fonts and the fonts folder tell which file holds the face.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/file_system.h"

namespace pdfbytes::platform::win32 {

std::optional<FileIdentity> selectedFontFile(HDC dc);

}  // namespace pdfbytes::platform::win32
