// The MD5 digest of a whole file, streamed through one fixed buffer.
#pragma once

#include <optional>

#include "security/md5.h"

namespace pdfbytes::security {

// Nothing when the file cannot be opened. A read error ends the reading as
// the end of the file does; the digest then covers the bytes read before it.
std::optional<MD5Digest> md5File(const char* path);

}  // namespace pdfbytes::security
