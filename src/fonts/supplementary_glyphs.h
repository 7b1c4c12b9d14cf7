// The glyphs of characters beyond U+FFFF, which only a format 12 subtable
// of the character map gives (the Windows UCS-4 one, else a Unicode
// platform one). Held as the subtable's groups, so memory follows the table
// and not the ranges it claims; a lookup is a binary search.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pdfbytes::fonts {

class SupplementaryGlyphs {
  public:
    SupplementaryGlyphs() = default;
    // From a whole cmap table; a missing or damaged subtable gives no glyphs.
    explicit SupplementaryGlyphs(std::span<const uint8_t> cmapTable);

    // The glyph of a character from U+10000 to U+10FFFF, or -1 when the
    // map has none (glyph 0 counts as none, as for the other subtables).
    int32_t find(uint32_t codePoint) const;
    bool empty() const { return groups_.empty(); }

  private:
    struct Group {
        uint32_t first = 0;
        uint32_t last = 0;
        uint32_t glyph = 0;  // of `first`
    };
    std::vector<Group> groups_;  // ascending, without overlaps
};

}  // namespace pdfbytes::fonts
