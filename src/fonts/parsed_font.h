// One sfnt font as it was read: from the font that is selected into the
// measurement context, from an open font file or from bytes, its directory,
// the fields of its metric, naming and character map tables, its glyph
// offsets and widths, and its CFF outlines. Collecting glyphs and writing a
// subset read it through this interface alone.
//
// With glyph data deferred (compact subsets), loca, hmtx and the format 4
// segments are read only as far as the glyphs asked for need them; every
// value then is the one the full reading gives.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fonts/cff_font.h"
#include "fonts/character_glyphs.h"
#include "fonts/deferred_glyph_data.h"
#include "fonts/font_data.h"
#include "fonts/font_directory.h"
#include "fonts/joining_forms.h"
#include "fonts/outline_format.h"
#include "fonts/sfnt_tables.h"
#include "fonts/supplementary_glyphs.h"

namespace pdfbytes::fonts {

class ParsedFont {
  public:
    // `faceName` is cut at 100 characters; null is an empty name. It picks
    // the member of a collection.
    explicit ParsedFont(const char* faceName);

    // Sources: the font selected into a context (it must stay selected until
    // read returns), an open font file, or the bytes of a font file.
    void useDeviceContext(const platform::FontSelection& selection);
    void useFontFile(util::File& file);
    void useFontBytes(std::vector<uint8_t> bytes);
    // Bytes the caller keeps alive and unchanged until the object is gone.
    void useFontView(std::span<const uint8_t> bytes);

    // Parses the font; never fails (a damaged font leaves reset values).
    void read(bool deferGlyphData);

    // What read found was a font: an offset table of a TrueType or OpenType
    // version whose directory has a whole header table in the data.
    bool isFont() const { return isFont_; }
    bool isCollection() const { return isCollection_; }
    const FontData& data() const { return data_; }
    // The kept records, in directory order, none reaching past the data.
    const std::vector<FontTableRecord>& tables() const { return tables_; }
    std::span<const uint8_t> tableBytes(const FontTableRecord& record) const {
        return data_.range(record.offset, record.length);
    }
    OutlineFormat outlineFormat() const { return outlineFormat_; }
    bool hasGlyf() const { return hasGlyf_; }
    bool hasPost() const { return hasPost_; }
    uint32_t glyfOffset() const { return glyfOffset_; }

    const HeadTable& head() const { return head_; }
    uint16_t numberOfHMetrics() const { return numberOfHMetrics_; }
    const Os2Table& os2() const { return os2_; }
    int32_t italicAngle() const { return italicAngle_; }
    const NameTable& names() const { return names_; }
    bool symbolFont() const { return symbolFont_; }
    bool hasUnicodeCmap() const { return hasUnicodeCmap_; }
    bool hasSymbolCmap() const { return hasSymbolCmap_; }
    // character code -> glyph, from the chosen cmap (empty while deferred)
    const CharacterGlyphs& glyphs() const { return glyphs_; }
    // beyond U+FFFF, from a format 12 subtable
    const SupplementaryGlyphs& supplementaryGlyphs() const { return supplementaryGlyphs_; }
    // Glyph offsets into glyf (while deferred, those read so far).
    const std::vector<uint32_t>& locaTable() const { return locaTable_; }
    const std::vector<uint16_t>& advanceWidths() const { return advanceWidths_; }
    // The CFF outlines of a CFF font; nothing for other fonts and for a CFF
    // table that cannot be read.
    const std::optional<CffFont>& cffOutlines() const { return cff_; }
    // The requested face as UTF-16BE (a zero byte before each byte).
    std::span<const uint8_t> faceNameField() const { return {faceName_.data(), 2 * faceLength_}; }

    // --- glyphs ---

    // The glyph of a character code, -1 when the font has none.
    int32_t characterGlyph(int64_t code) const;
    // Advance width of a glyph in thousandths of an em (0 when hmtx gave none).
    uint16_t glyphWidth(uint32_t glyph) const;
    // The glyph's data length in glyf as loca gives it; 0 where loca gives no
    // sound range.
    uint32_t glyphDataLength(uint32_t glyph) const;
    // The glyph's data in glyf (empty where it has none).
    std::span<const uint8_t> glyphData(uint32_t glyph) const;
    size_t locaEntryCount() const;
    bool hasLocaRange(int32_t glyph) const {
        return glyph >= 0 && static_cast<size_t>(glyph) + 1 < locaEntryCount();
    }
    // The glyph is one a subset can hold: a loca range, or a CFF program.
    bool hasGlyphData(int32_t glyph) const;
    // Reads loca entries and glyph ranges up to glyph `count` (exclusive)
    // where they are deferred; nothing otherwise.
    void readGlyphPrefix(size_t count);
    // The glyph of a letter's form from the face's substitution table, read
    // the first time a form is asked for; `nominal` when it names none.
    uint16_t joiningFormGlyph(JoiningForm form, uint16_t nominal);

  private:
    // read's steps
    void resetFields();
    uint32_t findCollectionMember();
    bool memberMatchesFace(uint32_t memberOffset) const;
    void readDirectory(size_t position);
    bool canDeferGlyphData() const;
    // Every table the font's reading takes, in the order they depend on.
    void readTables();
    void readTable(const FontTableRecord& record);
    void finishGlyphRanges();

    // table readers, each given the table's bytes
    void readHMTX(std::span<const uint8_t> table);
    void readLoca(std::span<const uint8_t> table);
    void readCmap(std::span<const uint8_t> table);
    void getFormat4(std::span<const uint8_t> table, size_t position);
    uint16_t deferredWidth(uint32_t glyph) const;

    std::array<uint8_t, 2 * kFaceNameMaxChars> faceName_{};
    size_t faceLength_ = 0;
    FontData data_;
    bool isFont_ = false;
    bool isCollection_ = false;
    std::vector<FontTableRecord> tables_;
    OutlineFormat outlineFormat_ = OutlineFormat::TrueType;
    bool hasGlyf_ = false;
    bool hasPost_ = false;
    uint32_t glyfOffset_ = 0;
    uint32_t glyfLength_ = 0;

    HeadTable head_;
    uint16_t numberOfHMetrics_ = 0;
    Os2Table os2_;
    int32_t italicAngle_ = 0;
    NameTable names_;
    bool symbolFont_ = false;
    bool hasUnicodeCmap_ = false;
    bool hasSymbolCmap_ = false;

    CharacterGlyphs glyphs_;
    SupplementaryGlyphs supplementaryGlyphs_;
    std::optional<Format4Lookup> cmapLookup_;
    std::vector<uint32_t> locaTable_;
    std::vector<uint16_t> advanceWidths_;
    // Each glyph's data length in glyf as the source's loca gives it.
    std::vector<uint32_t> glyphLengths_;
    DeferredGlyphData deferred_;
    // The face's substitution table, read only when a form is missing.
    FontTableRecord gsub_;
    std::optional<JoiningForms> joiningForms_;
    std::optional<CffFont> cff_;
};

}  // namespace pdfbytes::fonts
