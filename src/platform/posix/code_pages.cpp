// Placeholder until the code page converter lands: every conversion fails.
#include "platform/platform.h"

namespace pdfbytes::platform {

int multiByteToWideChar(uint32_t, uint32_t, std::span<const char>, std::span<char16_t>) {
    return 0;
}

}  // namespace pdfbytes::platform
