// The system-preferred generator of CNG, which needs no algorithm handle.
#include <windows.h>

#include <bcrypt.h>

#include <limits>

#include "platform/secure_random.h"

namespace pdfbytes::platform {

bool fillSecureRandom(std::span<uint8_t> out) {
    if (out.size() > std::numeric_limits<ULONG>::max()) {
        return false;
    }
    NTSTATUS status = BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return status >= 0;
}

}  // namespace pdfbytes::platform
