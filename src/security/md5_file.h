// The MD5 digest of a whole file, streamed through one fixed buffer.
#pragma once

#include <optional>

#include "security/md5.h"

namespace pdfbytes::security {

// Nothing when the file cannot be opened or a read fails part way (a folder
// opened as a file, an I/O error): a digest of part of the file would be
// taken for the file's.
std::optional<MD5Digest> md5File(const char* path);

}  // namespace pdfbytes::security
