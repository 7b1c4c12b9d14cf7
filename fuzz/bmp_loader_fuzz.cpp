// The Linux layer's BMP loader over arbitrary bytes: it either refuses the
// data or gives a bitmap whose pixel buffer matches its size.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/posix/bmp_loader.h"

using namespace pdfbytes;

// Small enough that run-length data declaring a huge bitmap stays fast.
constexpr int32_t kMaxSide = 2048;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bitmap = platform::loadBmp(std::span<const uint8_t>(data, size), kMaxSide);
    if (!bitmap) {
        return 0;
    }
    if (bitmap->width <= 0 || bitmap->height <= 0 || bitmap->width > kMaxSide ||
        bitmap->height > kMaxSide ||
        bitmap->pixels.size() != size_t(bitmap->width) * size_t(bitmap->height) * 4) {
        std::abort();
    }
    return 0;
}
