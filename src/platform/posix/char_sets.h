// The character sets of logical fonts: the code page that the byte
// interfaces convert through and the OS/2 code page bit that says a face
// covers them.
#pragma once

#include <cstdint>
#include <optional>

namespace pdfbytes::platform::posix {

inline constexpr uint8_t kAnsiCharSet = 0;
inline constexpr uint8_t kDefaultCharSet = 1;
inline constexpr uint8_t kSymbolCharSet = 2;

struct CharSetInfo {
    uint8_t charSet;
    uint32_t codePage;
    uint32_t codePageBit;  // bit of OS/2 ulCodePageRange1
};

// Null for the default character set and for numbers that name none.
std::optional<CharSetInfo> charSetInfo(uint8_t charSet);

// The character set a face serves first when the request leaves it open:
// ANSI when it covers Latin, otherwise the lowest code page it declares.
uint8_t preferredCharSet(uint32_t codePages);

// The code page through which byte text in the character set is converted.
uint32_t codePageOf(uint8_t charSet);

}  // namespace pdfbytes::platform::posix
