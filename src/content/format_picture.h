// Numeric pictures written with '9' and '#' digit placeholders, turned into
// number-format pictures in which '#' is an optional digit and '0' a digit
// that is always shown.
#pragma once

#include <cstdint>
#include <span>

namespace pdfbytes::content {

// Writes picture.size() bytes to out: placeholders become '#' before the
// first point and '0' after it, and the placeholder just before the first
// point becomes '0' so that a number below 1 keeps its leading zero.
void convertPicture(std::span<const uint8_t> picture, uint8_t* out);

}  // namespace pdfbytes::content
