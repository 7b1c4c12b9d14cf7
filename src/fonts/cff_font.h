// The outlines of an OpenType font with a 'CFF ' table, as far as a subset
// needs them: the INDEXes of the table, the glyph programs, the subroutines
// of each font DICT and which font DICT each glyph uses, the charset that
// names the glyphs, and the Private DICT values a PDF descriptor takes.
//
// Everything is a view into the table's bytes; reading refuses a table whose
// structures do not fit inside it, so a damaged table is never half read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fonts/cff_dict.h"
#include "fonts/cff_index.h"

namespace pdfbytes::fonts {

// One font DICT: its Private DICT and local subroutines. A font that is not
// CID-keyed has exactly one, from its Top DICT.
struct CffFontDict {
    std::optional<CffDict> fontDict;  // CID-keyed only: the FDArray entry
    std::span<const uint8_t> privateBytes;
    CffDict privateDict;
    std::optional<CffIndex> subrs;
};

class CffFont {
  public:
    // Nothing for a table that is not a readable CFF of one font with Type 2
    // charstrings.
    static std::optional<CffFont> read(std::span<const uint8_t> table);

    uint32_t glyphCount() const { return charStrings_->count(); }
    std::span<const uint8_t> charString(uint32_t glyph) const { return charStrings_->item(glyph); }
    bool cidKeyed() const { return cidKeyed_; }

    const CffIndex& globalSubrs() const { return *globalSubrs_; }
    const std::vector<CffFontDict>& fontDicts() const { return fontDicts_; }
    // The font DICT of a glyph; fontDicts().size() when FDSelect names none.
    size_t fontDictOf(uint32_t glyph) const;
    // The glyph whose charset name is the standard string `sid`, or nothing
    // (CID-keyed fonts name no glyphs).
    std::optional<uint32_t> glyphOfSid(uint16_t sid) const;

    // The Private DICT's dominant vertical stem width of font DICT 0, in
    // font units; 0 when it gives none.
    double stdVW() const;

    // Pieces a subset copies as they are.
    std::span<const uint8_t> table() const { return table_; }
    size_t headerSize() const { return headerSize_; }
    const CffIndex& nameIndex() const { return *nameIndex_; }
    const CffIndex& stringIndex() const { return *stringIndex_; }
    const CffDict& topDict() const { return topDict_; }
    std::span<const uint8_t> charsetBytes() const { return charsetBytes_; }
    std::span<const uint8_t> encodingBytes() const { return encodingBytes_; }
    std::span<const uint8_t> fdSelectBytes() const { return fdSelectBytes_; }
    // The charset's string (or CID) of each glyph; empty for a predefined charset.
    std::span<const uint16_t> charsetSids() const { return sidOfGlyph_; }

  private:
    bool readCharset();
    bool readEncoding();
    bool readFdSelect();
    bool readFontDicts();
    std::optional<CffFontDict> readPrivate(const CffDict& owner) const;

    std::span<const uint8_t> table_;
    size_t headerSize_ = 0;
    std::optional<CffIndex> nameIndex_;
    std::optional<CffIndex> topDictIndex_;
    std::optional<CffIndex> stringIndex_;
    std::optional<CffIndex> globalSubrs_;
    std::optional<CffIndex> charStrings_;
    CffDict topDict_;
    bool cidKeyed_ = false;
    std::vector<CffFontDict> fontDicts_;
    std::vector<uint8_t> fdOfGlyph_;
    std::vector<uint16_t> sidOfGlyph_;  // empty for a predefined charset
    std::span<const uint8_t> charsetBytes_;
    std::span<const uint8_t> encodingBytes_;
    std::span<const uint8_t> fdSelectBytes_;
};

}  // namespace pdfbytes::fonts
