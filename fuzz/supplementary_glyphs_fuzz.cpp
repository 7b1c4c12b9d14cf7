// Character maps as read for the characters beyond U+FFFF: any table reads in
// time and memory bounded by its size, and every lookup stays inside it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fonts/supplementary_glyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pdfbytes::fonts::SupplementaryGlyphs glyphs(std::span<const uint8_t>(data, size));
    for (uint32_t cp = 0x10000; cp < 0x10040; ++cp) {
        glyphs.find(cp);
    }
    // The table's last bytes as characters, so that mapped ones are met.
    for (size_t i = 0; i + 3 < size && i < 64; i += 4) {
        uint32_t cp = uint32_t{data[size - 4 - i]} << 24 | uint32_t{data[size - 3 - i]} << 16 |
                      uint32_t{data[size - 2 - i]} << 8 | data[size - 1 - i];
        glyphs.find(cp);
        glyphs.find(cp & 0x1FFFFF);
    }
    return 0;
}
