// Trim of a text whose characters are single bytes, with the extent of each
// byte in a table: the same counts as trimToWidth over running sums of the
// same extents.
#pragma once

#include <cstdint>
#include <optional>

#include "text/byte_advances.h"
#include "text/trim_to_width.h"

namespace pdfbytes::text {

// The count for the zero-terminated `text` (null: empty), or nothing where
// the extents summed could leave 32 bits; `atMost` is the largest extent
// whose trimWidth is at most trim_detail::endLimit(options).
std::optional<int32_t> trimSummed(const char* text, const ByteAdvances& advances,
                                  const TrimOptions& options, int64_t atMost);

}  // namespace pdfbytes::text
