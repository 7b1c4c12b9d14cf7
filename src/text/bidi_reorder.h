// Reordering one line of Hebrew or Arabic byte text from logical order into
// left-to-right visual order: right-to-left runs are reversed in place, the
// numbers inside them keep their digit order and three bracket pairs are
// mirrored. A single-level scheme on the byte tables of bidi_classes.h.
#pragma once

#include <cstdint>
#include <span>

namespace pdfbytes::text {

// Writes src.size() bytes to dst (which holds at least that many) and
// returns that count. Code pages without tables have no right-to-left byte,
// so their text comes back unchanged. Throws std::bad_alloc before writing
// anything when the working arrays cannot be had.
size_t reorderBidiLine(std::span<const uint8_t> src, uint8_t* dst, int32_t codePage);

}  // namespace pdfbytes::text
