// One TrueType font as the PDF export sees it: read once from the font that
// is selected into the measurement context or from an open font file, its
// directory and the fields of its metric, naming and character map tables,
// the glyphs that the document's text needs, and the subset font cut from it.
//
// An object serves one font operation and writes at most one subset: the
// writer sorts the glyph list, drops directory records and rewrites the glyph
// offsets in place.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/cff_font.h"
#include "fonts/cff_subr_use.h"
#include "fonts/character_glyphs.h"
#include "fonts/deferred_glyph_data.h"
#include "fonts/font_data.h"
#include "fonts/joining_forms.h"
#include "fonts/outline_format.h"
#include "fonts/sfnt_tables.h"
#include "fonts/supplementary_glyphs.h"
#include "text/unicode_maps.h"
#include "util/byte_writer.h"

namespace pdfbytes::platform {
class FontSelection;
}
namespace pdfbytes::util {
class File;
}

namespace pdfbytes::fonts {

using Tag = std::array<uint8_t, 4>;

constexpr Tag makeTag(const char (&text)[5]) {
    return {static_cast<uint8_t>(text[0]), static_cast<uint8_t>(text[1]),
            static_cast<uint8_t>(text[2]), static_cast<uint8_t>(text[3])};
}

// One kept directory entry. The new offset and length are the subset's.
struct FontTableRecord {
    Tag tag{};
    uint32_t checkSum = 0;
    uint32_t offset = 0;  // from the start of the font data (the collection file for a member)
    uint32_t length = 0;
    uint32_t newOffset = 0;
    uint32_t newLength = 0;
};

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

// Limits that keep damaged fonts in bounded time and memory.
inline constexpr size_t kFaceNameMaxChars = 100;
inline constexpr uint32_t kMaxCollectionMembers = 256;
inline constexpr size_t kMaxKeptTables = 32;
inline constexpr int kMaxCompositeDepth = 32;

class TrueTypeFont {
  public:
    // `faceName` is cut at 100 characters; null is an empty name.
    explicit TrueTypeFont(const char* faceName);

    // Sources: the font selected into a context (it must stay selected until
    // readFont returns), an open font file, or the bytes of a font file.
    void useDeviceContext(const platform::FontSelection& selection);
    void useFontFile(util::File& file);
    void useFontBytes(std::vector<uint8_t> bytes);
    // Bytes the caller keeps alive and unchanged until the object is gone.
    void useFontView(std::span<const uint8_t> bytes);

    // Parses the font; never fails (a damaged font leaves reset values).
    int32_t readFont();
    // What readFont read was a font: an offset table of a TrueType or
    // OpenType version whose directory has a whole header table in the data.
    bool isFont() const { return isFont_; }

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

    // The CFF outlines of a CFF font; nothing for other fonts and for a CFF
    // table that cannot be read.
    const std::optional<CffFont>& cffOutlines() const { return cff_; }

    // Advance width of a glyph in thousandths of an em (0 when hmtx gave none).
    uint16_t glyphWidth(uint32_t glyph) const;

    // --- what the readers found (the names of the font tables' fields) ---
    std::vector<FontTableRecord> tables;
    std::vector<uint32_t> locaTable;
    std::vector<uint16_t> advanceWidths;
    std::vector<int32_t> usedGlyphs;
    std::unordered_map<int32_t, int32_t> glyphCodes;  // glyph -> first one-byte code
    std::map<int32_t, int32_t> characterMap;          // one-byte code -> glyph (format 6)
    std::vector<int32_t> missingCodes;
    CharacterGlyphs glyphs;                   // character code -> glyph, from the chosen cmap
    SupplementaryGlyphs supplementaryGlyphs;  // beyond U+FFFF, from a format 12 subtable
    std::vector<UnicodeRecord> unicodeRecords;

    OutlineFormat outlineFormat = OutlineFormat::TrueType;
    uint32_t glyfOffset = 0;
    int16_t indexToLocFormat = 0;
    int32_t numberOfHMetrics = 0;
    int32_t symbolFont = 0;
    uint16_t os2Version = 0;
    uint16_t fsType = 0;
    uint16_t fsSelection = 0;
    std::array<uint8_t, 10> panose{};
    std::array<uint32_t, 4> ulUnicodeRange{};
    uint32_t ulCodePageRange1 = 0;
    uint32_t ulCodePageRange2 = 0;
    int16_t unitsPerEm = 1;
    int32_t hasGlyf = 0;
    int32_t hasPost = 0;
    int32_t isCollection = 0;
    int32_t unicodeMode = 0;
    int32_t glyphIdOutput = 0;
    // A subset for a PDF viewer alone: no hinting tables, a cmap of the
    // collected characters only, no glyph slots after the last kept glyph,
    // and the widths of the slots left empty at 0 (the PDF gives the widths).
    bool compactSubset = false;
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
    std::array<uint8_t, kNameFieldBytes> familyName{};  // UTF-16BE as stored
    std::array<uint8_t, kNameFieldBytes> fullName{};
    uint16_t usWinAscent = 0;
    uint16_t usWinDescent = 0;
    int16_t sCapHeight = 0;
    uint16_t usWidthClass = 0;
    uint16_t usWeightClass = 0;
    int16_t sxHeight = 0;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int32_t italicAngle = 0;
    int32_t hasUnicodeCmap = 0;
    int32_t hasSymbolCmap = 0;

    // The requested face as UTF-16BE (a zero byte before each byte).
    std::span<const uint8_t> faceNameField() const { return {faceName_.data(), 2 * faceLength_}; }

  private:
    // readFont's steps
    void resetFields();
    uint32_t findCollectionMember();
    bool memberMatchesFace(uint32_t memberOffset);
    void readDirectory(size_t position);
    // Every table the font's reading takes, in the order they depend on.
    void readTables();
    void readTable(const FontTableRecord& record);
    void finishGlyphRanges();

    // table readers, each given the table's bytes
    void readHead(std::span<const uint8_t> table);
    void readHhea(std::span<const uint8_t> table);
    void readHMTX(std::span<const uint8_t> table);
    void readLoca(std::span<const uint8_t> table);
    void readOS2(std::span<const uint8_t> table);
    void readPost(std::span<const uint8_t> table);
    void readName(std::span<const uint8_t> table);
    void readCmap(std::span<const uint8_t> table);
    void getFormat4(std::span<const uint8_t> table, size_t position);

    // composite closure
    void addGlyphComposites(uint32_t glyph, std::vector<uint32_t>& found) const;

    // CFF outlines
    void readCff(const FontTableRecord& record);
    void addCffComponents();
    // Glyphs from `glyphLimit` on are cut (compact subsets).
    std::vector<uint8_t> buildCffTable(uint32_t glyphLimit = UINT32_MAX);

    // subset writer
    uint32_t glyphDataLength(uint32_t glyph) const;
    bool hasLocaRange(int32_t glyph) const {
        return glyph >= 0 && static_cast<size_t>(glyph) + 1 < locaEntryCount();
    }
    // The glyph is one the subset can hold: a loca range, or a CFF program.
    bool hasGlyphData(int32_t glyph) const;
    // deferred reading (compact subsets)
    bool canDeferGlyphData() const;
    int32_t characterGlyph(int64_t code) const;
    size_t locaEntryCount() const;
    void readGlyphPrefix(size_t count);
    uint16_t deferredWidth(uint32_t glyph) const;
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

    std::array<uint8_t, 2 * kFaceNameMaxChars> faceName_{};
    size_t faceLength_ = 0;
    bool isFont_ = false;
    FontData data_;
    // Each glyph's data length in glyf as the source's loca gives it; 0 where
    // loca gives no sound range.
    std::vector<uint32_t> glyphLengths_;
    // The face's substitution table, read only when a form is missing.
    FontTableRecord gsub_;
    std::optional<JoiningForms> joiningForms_;
    DeferredGlyphData deferred_;
    std::optional<Format4Lookup> cmapLookup_;
    // Every character code that found a glyph, and that glyph.
    std::vector<std::pair<uint16_t, uint16_t>> keptCharacters_;
    uint32_t glyfLength_ = 0;
    uint32_t glyphAlignment_ = 4;  // of each glyph in the subset's glyf
    std::optional<CffFont> cff_;
    CffSubrUse cffSubrUse_;
};

}  // namespace pdfbytes::fonts
