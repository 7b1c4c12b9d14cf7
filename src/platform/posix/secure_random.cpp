#include "platform/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace pdfbytes::platform {

bool fillSecureRandom(std::span<uint8_t> out) {
    size_t filled = 0;
    while (filled < out.size()) {
        // Blocks only until the kernel pool is first initialised.
        ssize_t got = getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

}  // namespace pdfbytes::platform
