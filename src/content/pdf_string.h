// The body of a PDF literal string: the bytes between the parentheses, with
// the reserved characters escaped and line ends optionally replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pdfbytes::content {

inline constexpr size_t kUsedTableSize = 256;

// Writes the escaped form of source into out and returns the bytes written.
// out must hold 2 * source.size() bytes, or source.size() * lineEnd.size()
// when the line-end text is longer than 2. With an empty line-end text CR and
// LF are escaped; otherwise CR becomes the line-end text and LF is dropped.
// When usedTable is not null and its first entry is not zero, the entry of
// every byte value met is set to '!'.
size_t escapePdfString(std::span<const uint8_t> source, std::string_view lineEnd, uint8_t* out,
                       uint8_t* usedTable);

}  // namespace pdfbytes::content
