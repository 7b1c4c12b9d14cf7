// Bytes from the operating system's cryptographically secure generator.
#pragma once

#include <cstdint>
#include <span>

namespace pdfbytes::platform {

// Fills every byte, or returns false. There is no weaker fallback: a caller
// that gets false must not use the area.
bool fillSecureRandom(std::span<uint8_t> out);

}  // namespace pdfbytes::platform
