#include "content/unicode_append.h"

#include <bit>
#include <new>
#include <vector>

#include "platform/platform.h"

namespace pdfbytes::content {
namespace {

constexpr uint32_t kSymbolCodePage = 42;
constexpr uint32_t kUtf8CodePage = 65001;
// Above this many bytes of text the units are counted before the area for
// them is had; below it the one conversion is the cheaper way.
constexpr size_t kCountedConversionSize = 1 << 20;

// The platform accepts no flag for these two code pages.
uint32_t conversionFlags(uint32_t codePage) {
    return codePage == kSymbolCodePage || codePage == kUtf8CodePage ? 0 : platform::kPrecomposed;
}

}  // namespace

int32_t appendAsUnicode(ContentBuffer& buffer, std::span<const char> text, uint32_t codePage) {
    if (text.empty()) {
        return 0;
    }
    const uint32_t flags = conversionFlags(codePage);
    // One unit per byte is the most any code page gives, and each unit adds
    // four to the result. When that most could leave the result's range, or
    // the scratch area would be large, the units are counted first (nothing
    // is allocated for that), so an append that cannot fit is refused before
    // any memory is taken and the area is no larger than the text needs.
    size_t unitCount = text.size();
    const bool mayNotFit =
        static_cast<int64_t>(text.size()) > (kLargestResult - buffer.length()) / 4;
    if (mayNotFit || text.size() > kCountedConversionSize) {
        int counted = platform::multiByteToWideChar(codePage, flags, text, {});
        if (counted <= 0) {
            return 0;
        }
        if (buffer.length() + 4 * int64_t{counted} > kLargestResult) {
            return -1;
        }
        unitCount = static_cast<size_t>(counted);
    }
    std::vector<char16_t> units;
    try {
        units.resize(unitCount);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    int converted = platform::multiByteToWideChar(codePage, flags, text, units);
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
