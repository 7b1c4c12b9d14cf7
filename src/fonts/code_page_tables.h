// The fixed one-byte code pages that characters of a usage string are looked
// up in, and the private-use codes of symbol fonts.
#pragma once

#include <cstdint>

namespace pdfbytes::fonts {

// Unicode value of `byte` in the code page (1250..1257; every other number uses 1252).
// 0 for 0x00, 0x7F and the bytes the code page leaves undefined.
uint16_t codePageUnicode(int codePage, uint8_t byte);

// True for the code pages that have a table of their own (1250..1257).
bool hasOwnCodePageTable(int codePage);

// Code of `byte` in a symbol font's (3,0) map: 0xF000 + byte.
inline uint32_t symbolCode(uint8_t byte) {
    return 0xF000u + byte;
}

}  // namespace pdfbytes::fonts
