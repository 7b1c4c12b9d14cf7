// The input of a file-to-file export. A folder is no input: POSIX lets one
// be opened as a stream that then fails every read, so without this check an
// export would take it for an empty file and report success, where Windows
// refuses to open it at all.
#pragma once

#include "util/file.h"

namespace pdfbytes::util {

// Opened for reading raw bytes; no file when the path names a folder.
File openInputFile(const char* path);

}  // namespace pdfbytes::util
