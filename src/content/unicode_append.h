// Appending byte text converted to UTF-16LE code units.
#pragma once

#include <cstdint>
#include <span>

#include "content/content_buffer.h"

namespace pdfbytes::content {

// Converts text in codePage through the platform and appends the units (no
// byte-order mark, no terminator). 0 when there is nothing to convert, the
// conversion fails or no scratch area can be had; otherwise appendBytes'
// result.
int32_t appendAsUnicode(ContentBuffer& buffer, std::span<const char> text, uint32_t codePage);

}  // namespace pdfbytes::content
