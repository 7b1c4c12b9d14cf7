// The subset font file cut from a parsed font for a glyph set: the ordinary
// subset (the source's directory order and checksums, glyph indices
// unchanged, outlines kept only for the used glyphs, glyf and loca rebuilt,
// and in the Unicode mode a format 6 cmap of the collected codes) or the
// compact one. The file is assembled in memory.
//
// A writer serves one subset. It closes the glyph set first, and keeps its
// own copies of the directory it drops records from and of the loca it
// rewrites, so the parsed font stays as it was read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fonts/glyph_set.h"
#include "fonts/parsed_font.h"
#include "fonts/subset_options.h"

namespace pdfbytes::fonts {

enum class SubsetMode : int32_t {
    Ansi = 0,     // one-byte subset: collects from a usage string, copies cmap, fills 258 widths
    Unicode = 1,  // code-map subset: a format 6 cmap from the collected codes, no hinting tables
    Plain = 2,    // the font processor's subset: the font's own cmap and hinting tables
};

class SubsetWriter {
  public:
    SubsetWriter(ParsedFont& font, GlyphSet& glyphs, const SubsetOptions& options)
        : font_(font), glyphs_(glyphs), options_(options) {}

    // The subset's bytes; empty for outlines no PDF font file takes. Ansi
    // mode fills `widths` (258 entries; entries past its end are not written).
    std::vector<uint8_t> build(SubsetMode mode, std::span<uint16_t> widths);

    // The subset's glyph offsets (loca's entries in bytes).
    const std::vector<uint32_t>& loca() const { return loca_; }

  private:
    std::vector<uint8_t> assembleSubset(SubsetMode mode, std::span<uint16_t> widths);
    void dropSubsetTables(SubsetMode mode);
    void chooseGlyphAlignment();
    uint32_t subsetGlyfLength() const;
    void fillAnsiWidths(std::span<uint16_t> widths) const;
    std::vector<uint8_t> buildGlyf();
    std::vector<uint8_t> buildLoca(uint32_t length) const;
    std::vector<uint8_t> buildFormat6Cmap() const;
    // Glyphs from `glyphLimit` on are cut (compact subsets).
    std::vector<uint8_t> buildCffTable(uint32_t glyphLimit = UINT32_MAX) const;

    // compact subsets
    std::vector<uint8_t> assembleCompactSubset(SubsetMode mode, std::span<uint16_t> widths);
    struct CompactParts {
        uint16_t glyphCount = 0;  // the last kept glyph + 1
        uint16_t metrics = 0;     // long metrics in hmtx
        std::vector<uint8_t> hmtx, glyf, cff;
    };
    std::vector<uint8_t> compactTable(const FontTableRecord& record, SubsetMode mode,
                                      const CompactParts& parts) const;
    std::vector<uint8_t> buildCompactHmtx(uint16_t glyphCount, uint16_t& metrics) const;
    std::vector<uint8_t> buildCompactCmap() const;

    ParsedFont& font_;
    GlyphSet& glyphs_;
    SubsetOptions options_;
    std::vector<FontTableRecord> tables_;
    std::vector<uint32_t> loca_;
    uint32_t glyphAlignment_ = 4;  // of each glyph in the subset's glyf
};

}  // namespace pdfbytes::fonts
