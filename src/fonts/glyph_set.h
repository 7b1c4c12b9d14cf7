// The glyphs that a document's text needs from one font: gathered from a
// usage string of one-byte codes, from the code map of a Unicode subset or
// from the character set of the font processor, closed over the components
// of composite glyphs and the glyphs CFF accents draw, and the codes the font
// cannot draw. The font is passed to each call, so a copy of the set and its
// font stay together without pointing into each other.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/cff_subr_use.h"
#include "fonts/parsed_font.h"
#include "fonts/subset_options.h"
#include "text/unicode_maps.h"

namespace pdfbytes::fonts {

// One character of the Unicode subset: the code the PDF shows it under, its
// glyph (0xFFFF when the font has none, not even a space) and the Unicode
// value that found the glyph.
struct UnicodeRecord {
    uint16_t code = 0;
    uint16_t glyph = 0;
    uint32_t unicode = 0;  // beyond U+FFFF only from a code map of code points
};

class GlyphSet {
  public:
    // The glyph of a character code, which joins the used glyphs and
    // remembers `byteCode` as the first code that asked for it; -1 when the
    // font has none (nothing changes then).
    int32_t addCharacterGlyph(const ParsedFont& font, int32_t code, int32_t byteCode);
    // For an Arabic presentation form the face does not map: the glyph of
    // its letter in that form (from the face's own substitutions, else the
    // letter's nominal glyph), which joins the used glyphs; `letter` becomes
    // the letter. -1 when the face lacks the letter too (nothing changes).
    int32_t addArabicFormGlyph(ParsedFont& font, int32_t code, int32_t& letter);
    // Position c of `usage` holds '!' when the one-byte code c is used.
    void collectAnsiGlyphs(const ParsedFont& font, std::string_view usage, int32_t codePage);
    // Collects the code map's characters and fills `widths`: 0, n, glyph 1's
    // width, the widths of the codes 1..n and, with glyph ids, from entry
    // n + 4 on their glyphs (2n + 4 entries; n, the number of one-byte codes,
    // is at most 256). Entries past the buffer's end are not written.
    void collectUnicodeMap(ParsedFont& font, const text::CodeMap& codeMap,
                           std::span<uint16_t> widths, const SubsetOptions& options);
    void collectCharacterSet(const ParsedFont& font, const std::set<int32_t>& characters);
    // Glyphs and one-byte codes that join as if collected.
    void addGlyphs(std::initializer_list<int32_t> glyphs) { used_.insert(used_.end(), glyphs); }
    void mapOneByteCodes(std::initializer_list<std::pair<const int32_t, int32_t>> codes) {
        characterMap_.insert(codes);
    }

    // Adds the components of every used composite glyph, to any depth.
    void addComposites(ParsedFont& font);
    // Adds glyph 0 and the glyphs that the used CFF programs draw as accents,
    // and records the subroutines they call; nothing for other outlines.
    void addCffComponents(const ParsedFont& font);
    // Both closures, then the used glyphs sorted and without duplicates.
    void close(ParsedFont& font);

    // Sorted, duplicate-free missing codes completed with the code page's
    // undefined bytes (1250..1257 only); returns their number.
    int32_t finishMissingCodes(int32_t codePage);

    const std::vector<int32_t>& usedGlyphs() const { return used_; }
    // glyph -> first one-byte code
    const std::unordered_map<int32_t, int32_t>& glyphCodes() const { return glyphCodes_; }
    // one-byte code -> glyph (format 6)
    const std::map<int32_t, int32_t>& characterMap() const { return characterMap_; }
    const std::vector<int32_t>& missingCodes() const { return missingCodes_; }
    const std::vector<UnicodeRecord>& unicodeRecords() const { return unicodeRecords_; }
    // Every character code that found a glyph, and that glyph.
    const std::vector<std::pair<uint16_t, uint16_t>>& keptCharacters() const {
        return keptCharacters_;
    }
    // The subroutines that the used CFF programs call (after the closure).
    const CffSubrUse& cffSubrUse() const { return cffSubrUse_; }

  private:
    void collectSupplementary(const ParsedFont& font, uint32_t character, uint16_t code);
    void addGlyphComposites(const ParsedFont& font, uint32_t glyph,
                            std::vector<uint32_t>& found) const;

    std::vector<int32_t> used_;
    std::unordered_map<int32_t, int32_t> glyphCodes_;
    std::map<int32_t, int32_t> characterMap_;
    std::vector<int32_t> missingCodes_;
    std::vector<UnicodeRecord> unicodeRecords_;
    std::vector<std::pair<uint16_t, uint16_t>> keptCharacters_;
    CffSubrUse cffSubrUse_;
};

}  // namespace pdfbytes::fonts
