// Word wrap of a text whose characters are single bytes, with the extent of
// each byte in a table: the same lines as wrapLines over running sums of the
// same extents, found by adding one entry per character to the line's width.
#pragma once

#include <string_view>

#include "text/byte_advances.h"
#include "text/word_wrap.h"

namespace pdfbytes::text {

// `advances.sumsFit(text.size())` holds; `fitting` is the largest extent
// whose wrapWidth is at most options.maxWidth.
void wrapSummed(std::string_view text, const ByteAdvances& advances, const WrapOptions& options,
                int64_t fitting, LineRecords& records);

}  // namespace pdfbytes::text
