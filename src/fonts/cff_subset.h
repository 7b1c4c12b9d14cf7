// A subset CFF table that keeps glyph ids: the CharStrings INDEX keeps every
// position, a glyph that is not kept becomes the smallest program (endchar),
// and a subroutine that no kept glyph calls becomes a bare return, so no
// glyph or subroutine number, bias or FDSelect entry changes. The names,
// strings, charset, encoding and FDSelect are copied as they are; every DICT
// offset is rewritten for the new layout.
#pragma once

#include <cstdint>
#include <vector>

#include "fonts/cff_font.h"
#include "fonts/cff_subr_use.h"

namespace pdfbytes::fonts {

// `kept[g]` for each glyph g of the font. With `glyphLimit` below the font's
// glyph count the glyphs from it on are cut: CharStrings, charset and
// FDSelect then describe the first `glyphLimit` glyphs alone.
std::vector<uint8_t> buildCffSubset(const CffFont& font, const std::vector<bool>& kept,
                                    const CffSubrUse& use, uint32_t glyphLimit = UINT32_MAX);

}  // namespace pdfbytes::fonts
