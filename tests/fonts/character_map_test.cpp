// Which Windows subtable the glyph map comes from, the symbol decision, and
// format 4 segments.
#include <gtest/gtest.h>

#include "fonts/font_test_support.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::fixture;
using namespace pdfbytes::fonts::testing;

std::unique_ptr<TrueTypeFont> withCmap(Bytes cmapTable, Os2Fields fields = {}) {
    auto tables = simpleFontTables(latinFont(3));
    setTable(tables, "OS/2", os2(fields));
    setTable(tables, "cmap", std::move(cmapTable));
    return readBytes(sfnt(tables));
}

TEST(CmapChoice, UnicodeSubtableWinsAndDecidesTheSymbolFlag) {
    Bytes unicode = format4({{0x41, 1}});
    Bytes symbol = format4({{0xF041, 2}});
    struct Case {
        const char* name;
        std::vector<Subtable> subtables;
        uint32_t codePageRange1;
        uint16_t firstChar;
        int32_t hasUnicode, hasSymbol, symbolFont;
        int32_t glyphOfA, glyphOfF041;
    };
    const Case cases[] = {
        {"(3,0) after (3,1)", {{3, 1, unicode}, {3, 0, symbol}}, 1, 0x20, 1, 1, 0, 1, -1},
        {"(3,0) before (3,1)", {{3, 0, symbol}, {3, 1, unicode}}, 1, 0x20, 1, 1, 0, 1, -1},
        {"symbol range only", {{3, 0, symbol}}, 0x80000000u, 0xF020, 0, 1, 1, -1, 2},
        {"symbol map only, range 0", {{3, 0, symbol}}, 0, 0xF020, 0, 1, 1, -1, 2},
        {"first char below F000 clears it", {{3, 0, symbol}}, 0x80000000u, 0x20, 0, 1, 0, -1, 2},
        {"Latin 1 and symbol", {{3, 0, symbol}}, 0x80000001u, 0xF020, 0, 1, 0, -1, 2},
        {"symbol range with a Unicode map", {{3, 1, unicode}}, 0x80000000u, 0xF020, 1, 0, 1, 1, -1},
        {"Mac and Unicode platforms only",
         {{1, 0, unicode}, {0, 3, unicode}},
         1,
         0x20,
         0,
         0,
         0,
         -1,
         -1},
        {"(3,10) is not read", {{3, 10, unicode}}, 1, 0x20, 0, 0, 0, -1, -1},
        {"format 12 leaves the map empty",
         {{3, 1, format12({{0x41, 1}})}},
         1,
         0x20,
         1,
         0,
         0,
         -1,
         -1},
    };
    for (const Case& c : cases) {
        Os2Fields fields;
        fields.codePageRange1 = c.codePageRange1;
        fields.firstChar = c.firstChar;
        auto font = withCmap(cmap(c.subtables), fields);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font->parsed().hasUnicodeCmap(), c.hasUnicode);
        EXPECT_EQ(font->parsed().hasSymbolCmap(), c.hasSymbol);
        EXPECT_EQ(font->parsed().symbolFont(), c.symbolFont);
        EXPECT_EQ(font->parsed().glyphs().find(0x41), c.glyphOfA);
        EXPECT_EQ(font->parsed().glyphs().find(0xF041), c.glyphOfF041);
    }
}

TEST(CmapChoice, WithoutOs2TheRangesAreZero) {
    auto tables = simpleFontTables(latinFont(3));
    removeTable(tables, "OS/2");
    setTable(tables, "cmap", cmap({{3, 0, format4({{0xF020, 1}})}}));
    auto font = readBytes(sfnt(tables));
    // Symbol by its map, then cleared: without OS/2 the first character is 0.
    EXPECT_EQ(font->parsed().symbolFont(), 0);
    EXPECT_EQ(font->parsed().glyphs().find(0xF020), 1);
}

TEST(Format4, SegmentArithmetic) {
    // Segment 0: idDelta -29 (0xFFE3) maps 0x20.. to glyphs 3..; segment 1
    // goes through glyphIdArray with a 0 entry and an idDelta; segment 2
    // wraps past 65535; segment 3 indexes past the array; the closing
    // 0xFFFF segment maps nothing.
    std::vector<Segment> segments = {
        {0x20, 0x22, 0xFFE3, 0},
        {0x100, 0x103, 5, 10},  // index 10/2 + (c - 0x100) + 1 - 5 = c - 0x100 + 1
        {0xFFF0, 0xFFF1, 0x20, 0},
        {0x300, 0x301, 0, 8},  // index 8/2 + (c - 0x300) + 3 - 5 = 2, 3
        {0xFFFF, 0xFFFF, 1, 0},
    };
    std::vector<uint16_t> glyphIdArray = {99, 7, 0, 9};
    auto font = withCmap(cmap({{3, 1, format4(segments, glyphIdArray)}}));
    struct Expect {
        int32_t code;
        int32_t glyph;
    };
    const Expect expected[] = {
        {0x20, 3},
        {0x22, 5},
        {0x100, 12},
        {0x101, 0},  // a 0 entry stays 0 despite
                     // idDelta
        {0x102, 14},
        {0x103, 0},  // past the array's end: glyph 0
        {0xFFF0, 0x10},
        {0xFFF1, 0x11},
        {0x300, 0},
        {0x301, 9},
        {0xFFFF, -1},
        {0x23, -1},
        {0x1F, -1},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(font->parsed().glyphs().find(e.code), e.glyph) << std::hex << e.code;
    }
    // Every code of every segment is in the map, glyph 0 included.
    EXPECT_EQ(font->parsed().glyphs().size(), 3u + 4u + 2u + 2u);
}

TEST(Format4, FirstSegmentNamingACodeWins) {
    std::vector<Segment> segments = {
        {0x40, 0x42, 10, 0}, {0x41, 0x50, 20, 0}, {0xFFFF, 0xFFFF, 1, 0}};
    auto font = withCmap(cmap({{3, 1, format4(segments, {})}}));
    EXPECT_EQ(font->parsed().glyphs().find(0x41), 0x41 + 10);
    EXPECT_EQ(font->parsed().glyphs().find(0x43), 0x43 + 20);
}

TEST(Format4, ThousandsOfFullRangeSegmentsStayBounded) {
    // 8000 segments over almost the whole code space: the map holds each
    // code once, from the first segment.
    std::vector<Segment> segments;
    for (uint16_t i = 0; i < 8000; ++i) {
        segments.push_back({static_cast<uint16_t>(i % 3), 0xFFFE, i, 0});
    }
    segments.push_back({0xFFFF, 0xFFFF, 1, 0});
    Bytes table = format4(segments, {});
    auto font = withCmap(cmap({{3, 1, table}}));
    EXPECT_EQ(font->parsed().glyphs().size(), 0xFFFFu);
    EXPECT_EQ(font->parsed().glyphs().find(0x1234), 0x1234);
    EXPECT_EQ(font->parsed().glyphs().find(0), 0);
}

}  // namespace
