// Formatting up to four values with a printf-style format that the host
// supplies. The format comes from outside, so it is checked as it is read:
// only floating conversions (f F e E g G a A, with flags, width, precision
// and an optional 'l'), at most four of them, and "%%" are accepted; anything
// else that printf would read an argument for (%n, %s, %d, '*', "%1$f") is
// refused, as is a text of more than 399 characters.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "content/text_area.h"

namespace pdfbytes::content {

enum class FormatOutcome { Formatted, RefusedFormat, TooLong };

inline constexpr size_t kFormatValues = 4;

// Formats into out; out holds the text only when the outcome is Formatted.
FormatOutcome formatFloats(std::string_view format, const std::array<double, kFormatValues>& values,
                           TextArea& out);

// The format text of a zero-terminated host string, or nothing when no
// terminator comes within a length that any acceptable format stays under.
std::optional<std::string_view> hostFormatText(const char* format);

}  // namespace pdfbytes::content
