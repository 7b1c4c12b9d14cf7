// One font operation of the PDF export: the font read once (ParsedFont),
// the glyphs that the document's text needs and the codes the font cannot
// draw, and the subset font cut from it.
//
// An object serves one font operation and writes at most one subset: the
// writer sorts the glyph list and drops directory records from its own copy
// of the directory, and rewrites glyph offsets in its own copy of loca.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/cff_subr_use.h"
#include "fonts/parsed_font.h"
#include "text/unicode_maps.h"
#include "util/byte_writer.h"

namespace pdfbytes::fonts {

// One character of the Unicode subset: the code the PDF shows it under, its
// glyph (0xFFFF when the font has none, not even a space) and the Unicode
// value that found the glyph.
struct UnicodeRecord {
    uint16_t code = 0;
    uint16_t glyph = 0;
    uint32_t unicode = 0;  // beyond U+FFFF only from a code map of code points
};

enum class SubsetMode : int32_t {
    Ansi = 0,     // one-byte subset: collects from a usage string, copies cmap, fills 258 widths
    Unicode = 1,  // code-map subset: a format 6 cmap from the collected codes, no hinting tables
    Plain = 2,    // the font processor's subset: the font's own cmap and hinting tables
};

class TrueTypeFont {
  public:
    // `faceName` is cut at 100 characters; null is an empty name.
    explicit TrueTypeFont(const char* faceName) : font_(faceName) {}

    // Sources: the font selected into a context (it must stay selected until
    // readFont returns), an open font file, or the bytes of a font file.
    void useDeviceContext(const platform::FontSelection& selection) {
        font_.useDeviceContext(selection);
    }
    void useFontFile(util::File& file) { font_.useFontFile(file); }
    void useFontBytes(std::vector<uint8_t> bytes) { font_.useFontBytes(std::move(bytes)); }
    // Bytes the caller keeps alive and unchanged until the object is gone.
    void useFontView(std::span<const uint8_t> bytes) { font_.useFontView(bytes); }

    // --- options, set before readFont ---

    // The widths and records name glyph ids, and the subset has no cmap.
    void setGlyphIdOutput(bool on) { glyphIdOutput_ = on; }
    // Codes a symbol font lacks are tried again in its private-use page.
    void setUnicodeMode(bool on) { unicodeMode_ = on; }
    // A subset for a PDF viewer alone: no hinting tables, a cmap of the
    // collected characters only, no glyph slots after the last kept glyph,
    // and the widths of the slots left empty at 0 (the PDF gives the widths).
    void setCompactSubset(bool on) { compactSubset_ = on; }
    bool glyphIdOutput() const { return glyphIdOutput_; }

    // Parses the font; never fails (a damaged font leaves reset values).
    int32_t readFont() {
        font_.read(compactSubset_);
        return 0;
    }
    bool isFont() const { return font_.isFont(); }
    const ParsedFont& parsed() const { return font_; }

    // --- glyph collection ---

    // The glyph of a character code, which joins the used glyphs and
    // remembers `byteCode` as the first code that asked for it; -1 when the
    // font has none (nothing changes then).
    int32_t addCharacterGlyph(int32_t code, int32_t byteCode);
    // For an Arabic presentation form the face does not map: the glyph of
    // its letter in that form (from the face's own substitutions, else the
    // letter's nominal glyph), which joins the used glyphs; `letter` becomes
    // the letter. -1 when the face lacks the letter too (nothing changes).
    int32_t addArabicFormGlyph(int32_t code, int32_t& letter);
    // Position c of `usage` holds '!' when the one-byte code c is used.
    void collectAnsiGlyphs(std::string_view usage, int32_t codePage);
    // Collects the code map's characters and fills `widths`: 0, n, glyph 1's
    // width, the widths of the codes 1..n and, with glyph ids, from entry
    // n + 4 on their glyphs (2n + 4 entries; n, the number of one-byte codes,
    // is at most 256). Entries past the buffer's end are not written.
    void collectUnicodeMap(const text::CodeMap& codeMap, std::span<uint16_t> widths);
    void collectSupplementary(uint32_t character, uint16_t code);
    int32_t collectUnicodeMapGlyphs(const text::CodeMap& codeMap, const char* outputPath,
                                    std::span<uint16_t> widths);
    void collectCharacterSet(const std::set<int32_t>& characters);
    int32_t collectCharacterSetGlyphs(const std::set<int32_t>& characters, const char* outputPath);
    // Adds the components of every used composite glyph, to any depth.
    void addComposites();
    // Sorted, duplicate-free missing codes completed with the code page's
    // undefined bytes (1250..1257 only); returns their number.
    int32_t finishMissingCodes(int32_t codePage);

    // --- subset ---

    // The subset file's bytes. Ansi mode collects from `usage` first and
    // fills `widths` (258 entries; entries past its end are not written).
    std::vector<uint8_t> buildSubsetFont(std::string_view usage, int32_t codePage, SubsetMode mode,
                                         std::span<uint16_t> widths);
    // Writes the subset to `outputPath`: the bytes written, or 0 when the
    // file cannot be created (the Ansi glyphs are collected, nothing else
    // happens) or cannot be written completely.
    int32_t writeSubsetFont(std::string_view usage, int32_t codePage, const char* outputPath,
                            SubsetMode mode, std::span<uint16_t> widths);

    // Advance width of a glyph in thousandths of an em (0 when hmtx gave none).
    uint16_t glyphWidth(uint32_t glyph) const { return font_.glyphWidth(glyph); }

    // --- what the collection gathered ---
    const std::vector<int32_t>& usedGlyphs() const { return usedGlyphs_; }
    // glyph -> first one-byte code
    const std::unordered_map<int32_t, int32_t>& glyphCodes() const { return glyphCodes_; }
    // one-byte code -> glyph (format 6)
    const std::map<int32_t, int32_t>& characterMap() const { return characterMap_; }
    const std::vector<int32_t>& missingCodes() const { return missingCodes_; }
    const std::vector<UnicodeRecord>& unicodeRecords() const { return unicodeRecords_; }
    // Glyphs and one-byte codes that join as if collected.
    void addGlyphs(std::initializer_list<int32_t> glyphs) {
        usedGlyphs_.insert(usedGlyphs_.end(), glyphs);
    }
    void mapOneByteCodes(std::initializer_list<std::pair<const int32_t, int32_t>> codes) {
        characterMap_.insert(codes);
    }
    // The glyph offsets of the subset last built (loca's entries in bytes).
    const std::vector<uint32_t>& subsetLoca() const { return subsetLoca_; }

  private:
    // composite closure
    void addGlyphComposites(uint32_t glyph, std::vector<uint32_t>& found) const;
    void addCffComponents();
    // Glyphs from `glyphLimit` on are cut (compact subsets).
    std::vector<uint8_t> buildCffTable(uint32_t glyphLimit = UINT32_MAX);

    // subset writer
    std::vector<uint8_t> assembleSubset(SubsetMode mode, std::span<uint16_t> widths);
    void chooseGlyphAlignment();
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
    void dropSubsetTables(SubsetMode mode);
    uint32_t subsetGlyfLength() const;
    void fillAnsiWidths(std::span<uint16_t> widths) const;
    std::vector<uint8_t> buildGlyf();
    std::vector<uint8_t> buildLoca(uint32_t length) const;
    std::vector<uint8_t> buildFormat6Cmap() const;

    ParsedFont font_;
    bool glyphIdOutput_ = false;
    bool unicodeMode_ = false;
    bool compactSubset_ = false;

    // the glyph set
    std::vector<int32_t> usedGlyphs_;
    std::unordered_map<int32_t, int32_t> glyphCodes_;
    std::map<int32_t, int32_t> characterMap_;
    std::vector<int32_t> missingCodes_;
    std::vector<UnicodeRecord> unicodeRecords_;
    // Every character code that found a glyph, and that glyph.
    std::vector<std::pair<uint16_t, uint16_t>> keptCharacters_;
    CffSubrUse cffSubrUse_;

    // the subset: its directory and loca
    std::vector<FontTableRecord> subsetTables_;
    std::vector<uint32_t> subsetLoca_;
    uint32_t glyphAlignment_ = 4;  // of each glyph in the subset's glyf
};

}  // namespace pdfbytes::fonts
