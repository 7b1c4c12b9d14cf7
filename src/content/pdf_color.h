// The RGB colour operators of a content stream.
#pragma once

#include <cstdint>

#include "content/content_buffer.h"

namespace pdfbytes::content {

// Red -1 means "no colour given".
inline constexpr int32_t kNoColour = -1;

// Appends " r g b RG " when the operator text starts with 'S', otherwise
// " r g b rg ", components on the 0..255 scale written as fractions of 1.
// Without a colour: black for 'S' and 'n', white for anything else.
// Returns the result of appendBytes.
int32_t appendColor(ContentBuffer& buffer, char operatorLetter, int32_t red, int32_t green,
                    int32_t blue);

}  // namespace pdfbytes::content
