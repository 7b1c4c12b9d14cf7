// The directory, the collection search and the metric and naming tables,
// on fonts made for each case.
#include <gtest/gtest.h>

#include <algorithm>

#include "fonts/font_test_support.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::fixture;
using namespace pdfbytes::fonts::testing;

// Builds small TrueType fonts in memory, reads them through readBytes and compares the parsed
// fields with values worked out by hand. Most tests take the table list of a plain font, swap,
// drop or shorten single tables, and let sfnt or collection lay out the bytes, so a changed result
// can be traced to one table. The cases cover which directory records are kept, metric and naming
// fields, independence from table order, and the choice of a collection member by face name.
// Tables have to be changed before sfnt runs, because the reader sees just the bytes it returns.
std::vector<std::string> keptTags(const TrueTypeFont& font) {
    std::vector<std::string> tags;
    for (const auto& record : font.parsed().tables()) {
        tags.emplace_back(record.tag.begin(), record.tag.end());
    }
    return tags;
}

TEST(FontDirectory, KeepsTheThirteenKnownTablesInDirectoryOrder) {
    // The three added tables go to the front, the middle and the end, so a reader that stops at an
    // unknown tag, or keeps one, changes the list of tags.
    auto tables = simpleFontTables(latinFont(4));
    tables.insert(tables.begin(), {"DSIG", {0, 0, 0, 1, 0, 0, 0, 0}});
    tables.insert(tables.begin() + 8, {"kern", {0, 0, 0, 0}});
    tables.push_back({"vhea", Bytes(36, 0)});
    auto font = readBytes(sfnt(tables));
    EXPECT_EQ(keptTags(*font),
              (std::vector<std::string>{"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea",
                                        "hmtx", "loca", "maxp", "name", "post", "prep"}));
    EXPECT_EQ(font->parsed().isCollection(), 0);
    EXPECT_EQ(font->parsed().hasGlyf(), 1);
    EXPECT_EQ(font->parsed().hasPost(), 1);
    // Index 4 is glyf in the list above; its record and the separately stored glyf offset have to
    // agree.
    EXPECT_EQ(font->parsed().tables()[4].offset, font->parsed().glyfOffset());
}

TEST(FontDirectory, PostWithoutGlyf) {
    auto tables = simpleFontTables(latinFont(4));
    removeTable(tables, "glyf");
    removeTable(tables, "loca");
    auto font = readBytes(sfnt(tables));
    // post and glyf are noted independently: without glyf its flag and offset are 0 while post is
    // still reported.
    EXPECT_EQ(font->parsed().hasPost(), 1);
    EXPECT_EQ(font->parsed().hasGlyf(), 0);
    EXPECT_EQ(font->parsed().glyfOffset(), 0u);
}

TEST(FontMetrics, HeadHheaHmtxAndPost) {
    struct Case {
        uint16_t unitsPerEm;
        uint16_t advance;
        uint16_t width;
    };
    // 1229000 / 2048 = 600.09 is truncated; a zero em square gives no width;
    // 65535000 / 16 keeps its low 16 bits.
    const Case cases[] = {{2048, 1229, 600}, {1000, 1229, 1229}, {0, 1229, 0}, {16, 65535, 32705}};
    for (const Case& c : cases) {
        auto tables = simpleFontTables(latinFont(3));
        setTable(tables, "head", head(c.unitsPerEm, 0, -100, -200, 1100, 900));
        setTable(tables, "hmtx", hmtx({c.advance, 500, 250}));
        // A 16.16 fixed number: the upper half 0xFFF4 is -12 as a signed value, the lower half is
        // the fraction, here 0.
        setTable(tables, "post", post(0xFFF40000));
        auto font = readBytes(sfnt(tables));
        SCOPED_TRACE(c.unitsPerEm);
        EXPECT_EQ(font->parsed().head().unitsPerEm, static_cast<int16_t>(c.unitsPerEm));
        EXPECT_EQ(font->parsed().numberOfHMetrics(), 3);
        // Fatal, as the checks below index the list at 2.
        ASSERT_EQ(font->parsed().advanceWidths().size(), 3u);
        // Widths are scaled as advance * 1000 / unitsPerEm. In the last case 65535000 / 16 gives
        // 4095937, and taking away 62 * 65536 = 4063232 leaves 32705.
        EXPECT_EQ(font->glyphWidth(0), c.width);
        // advanceWidths holds scaled widths, not the raw hmtx numbers: with 2048 units per em the
        // advance 250 is stored as 122.
        EXPECT_EQ(font->glyphWidth(2), font->parsed().advanceWidths()[2]);
        EXPECT_EQ(font->glyphWidth(500),
                  font->parsed().advanceWidths()[2]);  // beyond the long metrics
        EXPECT_EQ(font->parsed().head().xMin, -100);
        EXPECT_EQ(font->parsed().head().yMin, -200);
        EXPECT_EQ(font->parsed().head().xMax, 1100);
        EXPECT_EQ(font->parsed().head().yMax, 900);
        EXPECT_EQ(font->parsed().italicAngle(), static_cast<int32_t>(0xFFF40000));  // -12 degrees
    }
}

TEST(FontMetrics, WithoutHheaThereAreNoWidthsAndWithoutHeadTheResetValues) {
    auto tables = simpleFontTables(latinFont(3));
    removeTable(tables, "hhea");
    removeTable(tables, "head");
    auto font = readBytes(sfnt(tables));
    // Missing tables leave reset values behind instead of failing the read. With an empty width
    // list there is no last entry to repeat, so glyphWidth gives 0; the em size falls back to 1,
    // not 0.
    EXPECT_TRUE(font->parsed().advanceWidths().empty());
    EXPECT_EQ(font->glyphWidth(1), 0);
    EXPECT_EQ(font->parsed().head().unitsPerEm, 1);
    EXPECT_EQ(font->parsed().head().indexToLocFormat, 0);
}

TEST(FontMetrics, LocaOffsetsInBothFormats) {
    auto tables = simpleFontTables(latinFont(3));
    // Short entries are unsigned 16-bit numbers stored halved: 0x9000 is 36864 and reads as 73728,
    // 0xFFFF as 131070, so neither sign extension nor a 16-bit result would pass.
    setTable(tables, "loca", {0x00, 0x00, 0x90, 0x00, 0xFF, 0xFF});
    auto shortLoca = readBytes(sfnt(tables));
    EXPECT_EQ(shortLoca->parsed().locaTable(), (std::vector<uint32_t>{0, 73728, 131070}));

    setTable(tables, "head", head(1000, 1));
    // Long entries are taken as they stand. 14 bytes hold three whole entries of 4 bytes and the 2
    // left over are dropped; the count follows the table's length, as 3 glyphs would otherwise
    // mean 4 entries.
    setTable(tables, "loca", {0, 0, 0, 0, 0, 1, 0, 3, 0x80, 0, 0, 0, 9, 9});  // 14 bytes
    auto longLoca = readBytes(sfnt(tables));
    EXPECT_EQ(longLoca->parsed().locaTable(),
              (std::vector<uint32_t>{0, 0x10003, 0x80000000u}));  // 2 bytes over
}

TEST(FontMetrics, Os2FieldsByVersion) {
    struct Case {
        uint16_t version;
        uint32_t range1;
        int16_t xHeight;
        int16_t capHeight;
    };
    // Versions 0 and 1 end before the heights and version 0 before the
    // ranges: the bytes behind the table are never taken for them.
    const Case cases[] = {{0, 1, 0, 1000}, {1, 0x20000001, 0, 1000}, {4, 0x20000001, 510, 720}};
    // Every case sets the same field values, so what differs comes from the version number. Absent
    // heights are not treated alike: the x-height reads as 0, the cap height as 1000.
    for (const Case& c : cases) {
        Os2Fields fields;
        fields.version = c.version;
        fields.codePageRange1 = 0x20000001;
        fields.codePageRange2 = 0x80000000;
        fields.xHeight = 510;
        fields.capHeight = 720;
        fields.fsType = 8;
        fields.fsSelection = 0x21;
        fields.firstChar = 0x20;
        fields.lastChar = 0xFFFC;
        fields.weightClass = 700;
        fields.widthClass = 3;
        fields.winAscent = 1854;
        fields.winDescent = 434;
        auto tables = simpleFontTables(latinFont(3));
        setTable(tables, "OS/2", os2(fields, 32));
        auto font = readBytes(sfnt(tables));
        SCOPED_TRACE(c.version);
        EXPECT_EQ(font->parsed().os2().version, c.version);
        EXPECT_EQ(font->parsed().os2().ulCodePageRange1, c.range1);
        // Without the range fields the first word reads as 1 but the second as 0.
        EXPECT_EQ(font->parsed().os2().ulCodePageRange2, c.version == 0 ? 0u : 0x80000000u);
        EXPECT_EQ(font->parsed().os2().sxHeight, c.xHeight);
        EXPECT_EQ(font->parsed().os2().sCapHeight, c.capHeight);
        EXPECT_EQ(font->parsed().os2().fsType, 8);
        EXPECT_EQ(font->parsed().os2().fsSelection, 0x21);
        EXPECT_EQ(font->parsed().os2().usFirstCharIndex, 0x20);
        EXPECT_EQ(font->parsed().os2().usLastCharIndex, 0xFFFC);
        EXPECT_EQ(font->parsed().os2().usWeightClass, 700);
        EXPECT_EQ(font->parsed().os2().usWidthClass, 3);
        EXPECT_EQ(font->parsed().os2().usWinAscent, 1854);
        EXPECT_EQ(font->parsed().os2().usWinDescent, 434);
        EXPECT_EQ(font->parsed().os2().panose,
                  (std::array<uint8_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(font->parsed().os2().ulUnicodeRange,
                  (std::array<uint32_t, 4>{0x80000003, 0x40000000, 0x20, 0x4}));
    }
}

// Widths need head and hhea, loca needs head, the symbol decision needs
// OS/2: a directory that lists the tables the other way round reads alike.
TEST(FontReadingOrder, TablesListedInAnyOrderReadAlike) {
    SimpleFont symbol = latinFont(4);
    // Both values differ from the reset ones (em 1, short loca), so widths or offsets decoded
    // before head was read would come out different.
    symbol.unitsPerEm = 2048;
    symbol.longLoca = true;
    symbol.os2.codePageRange1 = 0x80000000;  // symbol character set only
    symbol.os2.firstChar = 0xF020;
    auto tables = simpleFontTables(symbol);
    auto sorted = readBytes(sfnt(tables));
    std::reverse(tables.begin(), tables.end());
    auto reversed = readBytes(sfnt(tables));
    // Fatal, since two fonts that both missed the symbol flag or the long format would agree and
    // prove nothing.
    ASSERT_EQ(sorted->parsed().symbolFont(), 1);
    ASSERT_EQ(sorted->parsed().head().indexToLocFormat, 1);
    EXPECT_EQ(reversed->parsed().symbolFont(), 1);
    EXPECT_EQ(reversed->parsed().head().unitsPerEm, 2048);
    EXPECT_EQ(reversed->parsed().advanceWidths(), sorted->parsed().advanceWidths());
    EXPECT_EQ(reversed->parsed().locaTable(), sorted->parsed().locaTable());
    EXPECT_EQ(reversed->parsed().glyphs().size(), sorted->parsed().glyphs().size());
}

// A table too short for the fields read is absent: the font is described
// as one without it, and nothing is taken from the bytes behind it.
TEST(FontReadingOrder, TableTooShortForItsFieldsIsAbsent) {
    auto shortened = [](const Bytes& table, size_t size) {
        return Bytes(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(size));
    };
    Os2Fields version2;
    version2.version = 2;
    struct Case {
        const char* tag;
        Bytes table;
    };
    // head, hhea and post are cut one byte below their fixed 54, 36 and 32 bytes. In version 2 the
    // last OS/2 height ends with the 90th byte, so 89 bytes cut that field in half. Three bytes do
    // not even hold the header of name (6) or cmap (4).
    const Case cases[] = {
        {"head", shortened(head(2048, 1), 53)},
        {"hhea", shortened(hhea(3), 35)},
        {"post", shortened(post(0xFFF40000), 31)},
        {"OS/2", shortened(os2(Os2Fields{}), 77)},
        {"OS/2", shortened(os2(version2), 89)},  // version 2 without its heights
        {"name", Bytes{0, 0, 0}},
        {"cmap", Bytes{0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " of " + std::to_string(c.table.size()));
        auto tables = simpleFontTables(latinFont(3));
        setTable(tables, c.tag, c.table);
        auto font = readBytes(sfnt(tables));
        const std::string tag = c.tag;
        if (tag == "head") {
            // Of the tables shortened here, head is the one without which the file does not count
            // as a font.
            EXPECT_FALSE(font->isFont());
            EXPECT_EQ(font->parsed().head().unitsPerEm, 1);
            EXPECT_EQ(font->parsed().head().indexToLocFormat, 0);
        } else if (tag == "hhea") {
            EXPECT_TRUE(font->parsed().advanceWidths().empty());
        } else if (tag == "post") {
            // The directory entry still counts for hasPost, although the fields inside stay at
            // their reset values.
            EXPECT_EQ(font->parsed().hasPost(), 1);
            EXPECT_EQ(font->parsed().italicAngle(), 0);
        } else if (tag == "OS/2") {
            // In the 89-byte case the weight and code page fields lie well inside the table, yet
            // they read as 0: a table too short for its version is dropped whole, not field by
            // field.
            EXPECT_EQ(font->parsed().os2().usWeightClass, 0);
            EXPECT_EQ(font->parsed().os2().sCapHeight, 0);
            EXPECT_EQ(font->parsed().os2().ulCodePageRange1, 0u);
        } else if (tag == "name") {
            EXPECT_EQ(nameField(font->parsed().names().fullName), utf16be(u""));
        } else {
            EXPECT_TRUE(font->parsed().glyphs().empty());
            EXPECT_EQ(font->parsed().hasUnicodeCmap(), 0);
        }
        EXPECT_EQ(font->isFont(), tag != "head");
    }
}

TEST(FontNames, EnglishWindowsRecordsLastOneWins) {
    // 130 units take 260 bytes as UTF-16, more than the field holds.
    std::u16string longName(130, u'x');
    struct Case {
        std::vector<NameRecord> records;
        std::u16string full;
        std::u16string family;
    };
    // Records are platform, encoding, language, name id and text. Ids 4 (full name) and 1 (family)
    // are chosen separately. In the second case encoding 10 counts as well as 1, so Second
    // replaces First Full by coming later.
    const Case cases[] = {
        // German only: nothing is taken.
        {{{3, 1, 0x407, 4, u"Beispiel"}, {3, 1, 0x407, 1, u"Beispiel"}}, u"", u""},
        // Mac and Unicode platform records are not read; the last English wins.
        {{{1, 0, 0, 4, u"Mac"},
          {3, 1, 0x409, 4, u"First Full"},
          {0, 3, 0x409, 4, u"Unicode"},
          {3, 10, 0x409, 4, u"Second"},
          {3, 1, 0x409, 1, u"Family"}},
         u"Second",
         u"Family"},
        // Cut at the field's 200 bytes.
        {{{3, 1, 0x409, 4, longName}}, std::u16string(100, u'x'), u""},
    };
    for (const Case& c : cases) {
        auto tables = simpleFontTables(latinFont(3));
        setTable(tables, "name", name(c.records));
        auto font = readBytes(sfnt(tables));
        EXPECT_EQ(nameField(font->parsed().names().fullName), utf16be(c.full));
        EXPECT_EQ(nameField(font->parsed().names().familyName), utf16be(c.family));
    }
}

TEST(FontNames, FaceNameIsCutAtOneHundredCharacters) {
    std::string face(150, 'F');
    // No font is read here: the constructor alone fills the field. 100 characters give 200 bytes,
    // high byte first, so byte 0 is 0 and byte 199 is the last F.
    TrueTypeFont font(face.c_str());
    ASSERT_EQ(font.parsed().faceNameField().size(), 200u);
    EXPECT_EQ(font.parsed().faceNameField()[0], 0);
    EXPECT_EQ(font.parsed().faceNameField()[199], 'F');
    EXPECT_EQ(TrueTypeFont(nullptr).parsed().faceNameField().size(), 0u);
}

// Builds the tables of one collection member. The members get different glyph counts, so the
// number of widths tells which one was read.
std::vector<Table> member(const std::u16string& fullName, int glyphCount) {
    SimpleFont font = latinFont(glyphCount);
    font.fullName = fullName;
    return simpleFontTables(font);
}

TEST(FontCollection, MemberWhoseFullNameStartsWithTheFace) {
    Bytes ttc = collection({member(u"Sample", 3), member(u"Sample Math", 5)});
    struct Case {
        const char* face;
        size_t glyphs;
        std::u16string full;
    };
    // The face is compared as a prefix of the full names: Sample fits both members and the first
    // wins, Sample Math fits just the second. A face that fits none is no error.
    const Case cases[] = {
        {"Sample", 3, u"Sample"},
        {"Sample Math", 5, u"Sample Math"},  // member 0 holds zero bytes where " Math" is asked
        {"Sam", 3, u"Sample"},
        {"Other", 3, u"Sample"},  // no match: member 0
        {"", 3, u"Sample"},
    };
    for (const Case& c : cases) {
        auto font = readBytes(ttc, c.face);
        SCOPED_TRACE(c.face);
        EXPECT_EQ(font->parsed().isCollection(), 1);
        EXPECT_EQ(font->parsed().advanceWidths().size(), c.glyphs);
        EXPECT_EQ(font->parsed().locaTable().size(), c.glyphs + 1);
        EXPECT_EQ(nameField(font->parsed().names().fullName), utf16be(c.full));
        // The bound is 428: a 12-byte header plus two directories of 13 records of 16 bytes.
        EXPECT_GT(font->parsed().glyfOffset(),
                  12u + 16u * 13 * 2);  // counted from the collection's start
    }
}

TEST(FontCollection, HeaderClaimingMillionsOfMembersIsReadBounded) {
    Bytes ttc = collection({member(u"Sample", 3), member(u"Sample Math", 5)});
    // Byte 8 is the high byte of the big-endian count. Taken at its word, the new count would ask
    // for more than 8 GB of 4-byte offsets.
    ttc[8] = 0x7F;  // numFonts 0x7F000002
    auto font = readBytes(ttc, "Sample Math");
    // The second offset is still the second member's, found within the limit.
    EXPECT_EQ(font->parsed().advanceWidths().size(), 5u);
}

}  // namespace
