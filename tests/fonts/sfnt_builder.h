// Small TrueType fonts assembled byte by byte, for what real fonts do not
// show: damaged loca, deep composites, symbol maps, old OS/2 versions, names
// in other languages, collections.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pdfbytes::fonts::fixture {

using Bytes = std::vector<uint8_t>;

struct Table {
    std::string tag;  // four characters
    Bytes data;
};

// Tables in the order given (a real font sorts them by tag), checksums of
// the data, each table padded to four bytes.
Bytes sfnt(const std::vector<Table>& tables);
// A collection of the fonts, each member's table offsets counted from the
// start of the collection file.
Bytes collection(const std::vector<std::vector<Table>>& members);

Bytes head(uint16_t unitsPerEm, int16_t indexToLocFormat, int16_t xMin = -10, int16_t yMin = -20,
           int16_t xMax = 900, int16_t yMax = 800);
Bytes hhea(uint16_t numberOfHMetrics);
Bytes hmtx(const std::vector<uint16_t>& advances);
Bytes maxp(uint16_t numGlyphs);
Bytes post(uint32_t italicAngle);

struct Os2Fields {
    uint16_t version = 4;
    uint16_t weightClass = 400;
    uint16_t widthClass = 5;
    uint16_t fsType = 0;
    uint16_t fsSelection = 0x40;
    uint16_t firstChar = 0x20;
    uint16_t lastChar = 0x7E;
    uint16_t winAscent = 900;
    uint16_t winDescent = 200;
    uint32_t codePageRange1 = 1;
    uint32_t codePageRange2 = 0;
    int16_t xHeight = 500;
    int16_t capHeight = 700;
};
// The table as long as its version defines it (78, 86 or 96 bytes), followed
// by `trailing` bytes of 0xEE that a reader must not take for fields.
Bytes os2(const Os2Fields& fields, size_t trailing = 0);

struct NameRecord {
    uint16_t platform = 3;
    uint16_t encoding = 1;
    uint16_t language = 0x409;
    uint16_t nameId = 4;
    std::u16string text;
};
Bytes name(const std::vector<NameRecord>& records);

// Format 4 from explicit segments; glyphIdArray follows the four arrays.
struct Segment {
    uint16_t start;
    uint16_t end;
    uint16_t idDelta;
    uint16_t idRangeOffset;
};
Bytes format4(const std::vector<Segment>& segments, const std::vector<uint16_t>& glyphIdArray);
// Format 4 that maps each code to its glyph (one idDelta segment per code),
// with the closing 0xFFFF segment.
Bytes format4(const std::vector<std::pair<uint16_t, uint16_t>>& codeToGlyph);
Bytes format12(const std::vector<std::pair<uint32_t, uint16_t>>& codeToGlyph);

struct Subtable {
    uint16_t platform;
    uint16_t encoding;
    Bytes data;
};
Bytes cmap(const std::vector<Subtable>& subtables);

// A closed outline of one contour with `points` on-curve points, shaped by
// `seed` so that no two glyphs look alike.
Bytes simpleGlyph(int seed, int points = 4);
// A composite of the given components, each placed with word offsets.
Bytes compositeGlyph(const std::vector<uint16_t>& components);

struct GlyfLoca {
    Bytes glyf;
    Bytes loca;
};
// glyf and loca of the glyphs; `lead` bytes of padding come before glyph 0,
// so glyph 0 need not start at offset 0.
GlyfLoca glyfLoca(const std::vector<Bytes>& glyphs, bool longOffsets, uint32_t lead = 0);

// A complete font: the glyphs, mapped from the codes by a (3,1) format 4
// cmap, with head, hhea, hmtx (advance 100 + 10 × glyph), maxp, name,
// OS/2, post and the hinting tables.
struct SimpleFont {
    std::vector<Bytes> glyphs;
    std::vector<std::pair<uint16_t, uint16_t>> codeToGlyph;
    bool longLoca = false;
    uint32_t lead = 0;
    uint16_t unitsPerEm = 1000;
    std::u16string fullName = u"Fixture Sans";
    Os2Fields os2;
};
std::vector<Table> simpleFontTables(const SimpleFont& font);
Bytes simpleFont(const SimpleFont& font);

// Glyph 0 a box, glyphs 1..n simple outlines; codes 0x20, 0x41.. to them.
SimpleFont latinFont(int glyphCount);

// Replaces (or appends) one table of a font's list.
void setTable(std::vector<Table>& tables, const std::string& tag, Bytes data);
void removeTable(std::vector<Table>& tables, const std::string& tag);

}  // namespace pdfbytes::fonts::fixture
