// Host strings to the codes of an embedded font: each character gets a
// one-byte code from the font's code map (or, in wide mode, its glyph number
// from the glyph map), written as hexadecimal digits for a PDF hex string.
#pragma once

#include <cstdint>
#include <span>

#include "text/unicode_maps.h"

namespace pdfbytes::text {

struct FontCodeMaps {
    CodeMap& codes;
    uint16_t& counter;       // the next code to hand out; never 0 on entry
    const GlyphMap* glyphs;  // wide mode only; null: every glyph number is 0
};

enum class CodeWidth { OneByte, GlyphNumber };

// Converts text (visual order) from codePage, shapes Arabic letters as text
// stored reversed, records every unit in the code map (a surrogate pair as
// one character in a map of code points) and writes two digits per
// character (one-byte codes) or four (glyph numbers) to out, which holds 4
// bytes per byte of text. Returns the code bytes written: digits / 2. A
// conversion that fails writes nothing, changes nothing and returns 0.
int32_t makeFontCodeString(std::span<const char> text, int32_t codePage, FontCodeMaps maps,
                           CodeWidth width, char* out);

// The mapping step alone, on units already converted and shaped.
int32_t encodeFontCodes(std::span<const char16_t> units, FontCodeMaps maps, CodeWidth width,
                        char* out);

// _mo_MUSInit: a code map when *codeMapHandle is 0 (of code points with
// PDFBYTES_MUS_CODE_POINTS in wide) and, when the rest of wide is 1, a glyph
// map when *glyphMapHandle is 0; their handles are stored there.
void createFontMaps(int32_t* codeMapHandle, int32_t* glyphMapHandle, int32_t wide);

// _mo_MUSRelease: the code map and, when wide without
// PDFBYTES_MUS_CODE_POINTS is 1, the glyph map. Handles
// of no live map (0, or released before) are skipped.
void releaseFontMaps(int32_t codeMapHandle, int32_t glyphMapHandle, int32_t wide);

// _mo_MakeUnicodeString on resolved arguments: the counter's low 16 bits are
// the next code (0 becomes 1) and it receives the next code after the call;
// wide 1 with a positive glyph map handle reads that map. A code map handle
// that names no live map writes nothing, leaves the counter and returns 0.
int32_t makeUnicodeString(std::span<const char> text, int32_t codeMapHandle, int32_t& counter,
                          char* out, int32_t codePage, int32_t wide, int32_t glyphMapHandle);

// Text from codePage as big-endian UTF-16 into out (2 bytes per byte of
// text). Returns the units written, 0 when the conversion fails.
int32_t toBigEndianUtf16(std::span<const char> text, int32_t codePage, uint8_t* out);

}  // namespace pdfbytes::text
