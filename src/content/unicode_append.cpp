#include "content/unicode_append.h"

#include <bit>
#include <new>
#include <vector>

#include "platform/platform.h"

namespace pdfbytes::content {
namespace {

constexpr uint32_t kSymbolCodePage = 42;
constexpr uint32_t kUtf8CodePage = 65001;

// The platform accepts no flag for these two code pages.
uint32_t conversionFlags(uint32_t codePage) {
    return codePage == kSymbolCodePage || codePage == kUtf8CodePage ? 0 : platform::kPrecomposed;
}

}  // namespace

int32_t appendAsUnicode(FSO& buffer, std::span<const char> text, uint32_t codePage) {
    if (text.empty()) {
        return 0;
    }
    // One unit per byte is the most any code page gives.
    std::vector<char16_t> units;
    try {
        units.resize(text.size());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int converted = platform::multiByteToWideChar(codePage, conversionFlags(codePage), text, units);
    if (converted <= 0) {
        return 0;
    }
    if constexpr (std::endian::native == std::endian::big) {
        for (int i = 0; i < converted; ++i) {
            units[i] = static_cast<char16_t>(units[i] << 8 | units[i] >> 8);
        }
    }
    // The units now lie in memory as UTF-16LE.
    return appendBytes(buffer, std::span(reinterpret_cast<const uint8_t*>(units.data()),
                                         static_cast<size_t>(converted) * 2));
}

}  // namespace pdfbytes::content
