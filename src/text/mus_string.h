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
// stored reversed, records every unit in the code map and writes two digits
// per unit (one-byte codes) or four (glyph numbers) to out, which holds 4
// bytes per byte of text. Returns the code bytes written: digits / 2. A
// conversion that fails writes nothing, changes nothing and returns 0.
int32_t makeFontCodeString(std::span<const char> text, int32_t codePage, FontCodeMaps maps,
                           CodeWidth width, char* out);

// Text from codePage as big-endian UTF-16 into out (2 bytes per byte of
// text). Returns the units written, 0 when the conversion fails.
int32_t toBigEndianUtf16(std::span<const char> text, int32_t codePage, uint8_t* out);

}  // namespace pdfbytes::text
