// The bytes of subset files cut from fonts made for each case: offset table,
// directory, rebuilt glyf and loca, the format 6 map, the width buffer.
#include <gtest/gtest.h>

#include "fonts/fixture_fonts.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::fixture;
using namespace pdfbytes::fonts::testing;

// Decodes a loca table of four-byte entries into byte offsets: one start per glyph, then the end
// of the last glyph. Trailing bytes too few to fill an entry are ignored, and an empty table gives
// an empty list.
std::vector<uint32_t> longLoca(const std::vector<uint8_t>& table) {
    std::vector<uint32_t> out;
    for (size_t at = 0; at + 4 <= table.size(); at += 4) {
        out.push_back(u32At(table, at));
    }
    return out;
}

// Glyph data of exact lengths (numberOfContours 0 and a box, then filler).
Bytes rawGlyph(size_t length, uint8_t fill) {
    Bytes glyph(length, fill);
    // The min keeps the loop inside a glyph shorter than its ten-byte header, which then comes out
    // all zeros whatever the fill: rawGlyph(6, 0x77) is six zero bytes. The zero contour count
    // also keeps the glyph from being taken for a composite, which has a negative one.
    for (size_t i = 0; i < std::min<size_t>(length, 10); ++i) {
        glyph[i] = 0;
    }
    return glyph;
}

// The oracle's verdict on a subset of a font made here (both written to the
// test's scratch folder).
std::string oracleDifferences(const Bytes& source, const Bytes& subset,
                              const std::vector<int32_t>& kept, const char* mode,
                              bool glyphIds = false) {
    std::string dir = pdfbytes::testing::scratchDir();
    pdfbytes::testing::SubsetCheck check;
    check.source = dir + "/source.ttf";
    check.subset = dir + "/subset.ttf";
    pdfbytes::testing::writeFile(check.source, source);
    pdfbytes::testing::writeFile(check.subset, subset);
    for (int32_t glyph : kept) {
        check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
    }
    check.mode = mode;
    check.glyphIds = glyphIds;
    // An empty string means that no difference was found, so callers compare the result with "".
    return pdfbytes::testing::subsetDifferences(check);
}

TEST(SubsetLayout, OffsetTableAndDirectory) {
    auto tables = simpleFontTables(latinFont(6));
    removeTable(tables, "prep");  // 12 tables, post among them
    Bytes source = sfnt(tables);
    auto font = readBytes(source);
    font->addGlyphs({2});
    Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});

    EXPECT_EQ(u32At(subset, 0), 0x00010000u);
    EXPECT_EQ(u16At(subset, 4), 11);
    // Search fields for 11 tables: the largest power of two not above 11 is 8, so searchRange is 8
    // * 16 = 128, entrySelector is log2(8) = 3 and rangeShift is 11 * 16 - 128 = 48.
    EXPECT_EQ(u16At(subset, 6), 128);
    EXPECT_EQ(u16At(subset, 8), 3);
    EXPECT_EQ(u16At(subset, 10), 48);
    auto directory = directoryOf(subset);
    auto sourceDirectory = directoryOf(source);
    ASSERT_EQ(directory.size(), 11u);
    // The first table follows the 12-byte offset table and 11 directory records of 16 bytes: 12 +
    // 176 = 188.
    EXPECT_EQ(directory[0].offset, 188u);
    uint32_t expectedOffset = 188;
    size_t s = 0;
    for (const auto& entry : directory) {
        // Both directories list their tables in the same order, so one index can walk the source
        // alongside the subset. The assertion ends the test when a table other than post would be
        // skipped.
        while (sourceDirectory[s].tag != entry.tag) {
            ASSERT_EQ(sourceDirectory[s].tag, "post");  // the only one left out
            ++s;
        }
        SCOPED_TRACE(entry.tag);
        EXPECT_EQ(entry.offset, expectedOffset);
        EXPECT_EQ(entry.checkSum, sourceDirectory[s].checkSum);  // copied, even for glyf and loca
        if (entry.tag != "glyf") {
            EXPECT_EQ(entry.length, sourceDirectory[s].length);
        }
        if (entry.tag != "glyf" && entry.tag != "loca") {
            EXPECT_EQ(tableOf(subset, entry.tag), tableOf(source, entry.tag));  // head included
        }
        // Tables start on four-byte boundaries while the directory keeps the unpadded length: the
        // 14 bytes of a short loca for six glyphs take up 16. The last table is padded too, or the
        // file size would not match.
        expectedOffset += (entry.length + 3) & ~3u;
        ++s;
    }
    EXPECT_EQ(subset.size(), expectedOffset);
}

TEST(SubsetLayout, TablesEachModeKeeps) {
    struct Case {
        SubsetMode mode;
        int32_t glyphIdOutput;
        std::vector<std::string> tags;
    };
    // Unicode mode drops the hinting tables cvt, fpgm and prep, which the other two modes keep.
    // cmap is missing in both cases that turn glyph id output on, and post in all four.
    const Case cases[] = {
        {SubsetMode::Plain,
         0,
         {"OS/2", "cmap", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name",
          "prep"}},
        {SubsetMode::Ansi,
         1,
         {"OS/2", "cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "prep"}},
        {SubsetMode::Unicode,
         0,
         {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name"}},
        {SubsetMode::Unicode, 1, {"OS/2", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name"}},
    };
    for (const Case& c : cases) {
        Bytes source = simpleFont(latinFont(6));
        // Each case reads its own font, because the added glyphs and the glyph id setting stay
        // with the font object and would carry over.
        auto font = readBytes(source);
        font->setGlyphIdOutput(c.glyphIdOutput);
        font->addGlyphs({1, 3});
        Bytes subset = font->buildSubsetFont({}, 1252, c.mode, {});
        EXPECT_EQ(tagsOf(subset), c.tags) << static_cast<int>(c.mode) << c.glyphIdOutput;
        const char* mode = c.mode == SubsetMode::Ansi      ? "ansi"
                           : c.mode == SubsetMode::Unicode ? "unicode"
                                                           : "plain";
        EXPECT_EQ(oracleDifferences(source, subset, {1, 3}, mode, c.glyphIdOutput == 1), "");
    }
}

// The writer drops records and rewrites offsets in its own copies: the font
// it cut from still describes the source, so what is asked of it after the
// subset (descriptor, widths, glyph map) is what the source holds.
TEST(SubsetLayout, WritingLeavesTheParsedFontAsRead) {
    Bytes source = simpleFont(latinFont(6));
    auto fresh = readBytes(source);
    auto font = readBytes(source);
    font->setGlyphIdOutput(true);
    font->addGlyphs({3});
    // Unicode mode with glyph id output leaves out several tables, so a writer working on the
    // parsed list itself would shorten it. The assertion makes sure a subset was really produced;
    // without one, an unchanged font would prove nothing.
    ASSERT_FALSE(font->buildSubsetFont({}, 0, SubsetMode::Unicode, {}).empty());
    EXPECT_EQ(font->parsed().tables().size(), fresh->parsed().tables().size());
    EXPECT_EQ(font->parsed().locaTable(), fresh->parsed().locaTable());
    EXPECT_NE(font->subsetLoca(), fresh->parsed().locaTable());
}

TEST(SubsetGlyphs, KeptGlyphsCopiedPaddedOthersEmpty) {
    SimpleFont plan = latinFont(10);
    plan.longLoca = true;
    plan.glyphs[3] = rawGlyph(10, 0x33);
    plan.glyphs[7] = rawGlyph(6, 0x77);
    auto font = readBytes(simpleFont(plan));
    font->addGlyphs({7, 3, 3});
    Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});

    // Glyph g spans entries g to g + 1, and equal entries mean an empty glyph. Glyph 3's ten bytes
    // are padded to 12 and run from 0 to 12; glyph 7's six are padded to 8 and run from 12 to 20.
    // Data follows glyph id order, not the order of adding, and the repeated 3 is stored once.
    EXPECT_EQ(longLoca(tableOf(subset, "loca")),
              (std::vector<uint32_t>{0, 0, 0, 0, 12, 12, 12, 12, 20, 20, 20}));
    Bytes expected = rawGlyph(10, 0x33);
    expected.resize(12, 0);
    Bytes seven = rawGlyph(6, 0x77);
    seven.resize(8, 0);
    expected.insert(expected.end(), seven.begin(), seven.end());
    EXPECT_EQ(tableOf(subset, "glyf"), expected);
}

TEST(SubsetGlyphs, ShortLocaIsHalvedAndPadded) {
    auto font = readBytes(simpleFont(latinFont(10)));
    font->addGlyphs({4});
    Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});
    auto loca = tableOf(subset, "loca");
    ASSERT_EQ(loca.size(), 22u);
    // tableOf stops at the directory's length of 22, so the two padding bytes have to be read from
    // the file itself, at the table's offset.
    size_t locaOffset = 0;
    for (const auto& entry : directoryOf(subset)) {
        if (entry.tag == "loca") {
            locaOffset = entry.offset;
        }
    }
    EXPECT_EQ(subset[locaOffset + 22], 0);
    EXPECT_EQ(subset[locaOffset + 23], 0);
    // Entry 5, at byte 10, is the end of glyph 4. Short entries store half the byte offset, hence
    // the doubling before the comparison with the size of glyf.
    uint16_t glyphFourEnd = u16At(loca, 10);
    EXPECT_EQ(2u * glyphFourEnd, tableOf(subset, "glyf").size());
    for (size_t g = 0; g <= 10; ++g) {
        EXPECT_EQ(u16At(loca, 2 * g), g <= 4 ? 0 : glyphFourEnd) << g;
    }
}

TEST(SubsetGlyphs, ShortOffsetsNeverWrap) {
    // 128 glyphs of 1022 bytes fill 130816 bytes of glyf; padded to four
    // they would need 131072, past what short offsets reach.
    SimpleFont plan = latinFont(2);
    plan.glyphs.assign(128, rawGlyph(1022, 0x5A));
    Bytes source = simpleFont(plan);
    auto font = readBytes(source);
    ASSERT_EQ(font->parsed().head().indexToLocFormat, 0);
    for (int32_t g = 0; g < 128; ++g) {
        font->addGlyphs({g});
    }
    Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});
    // Short entries reach 2 * 65535 = 131070 bytes, two less than padding would need. The glyphs
    // are therefore packed at 1022 bytes, an even length whose offsets can still be halved, and
    // with every glyph kept both tables equal the source's.
    EXPECT_EQ(tableOf(subset, "loca"), tableOf(source, "loca"));
    EXPECT_EQ(tableOf(subset, "glyf"), tableOf(source, "glyf"));

    // Below the limit the four-byte padding stays.
    auto fewer = readBytes(source);
    fewer->addGlyphs({0, 1});
    Bytes small = fewer->buildSubsetFont({}, 0, SubsetMode::Plain, {});
    EXPECT_EQ(tableOf(small, "glyf").size(), 2u * 1024);
}

TEST(SubsetGlyphs, EntryZeroStartsTheTableWhenGlyphZeroIsLeftOut) {
    // Glyph 0 starts 6 bytes into glyf: left as it was, entry 0 would lie
    // past entry 1 and the subset's loca would decrease.
    for (bool longOffsets : {false, true}) {
        SimpleFont plan = latinFont(5);
        plan.longLoca = longOffsets;
        plan.lead = 6;
        Bytes source = simpleFont(plan);
        auto font = readBytes(source);
        // The parsed loca is in bytes for both formats: the short table stores 3 here, which reads
        // back as 6.
        ASSERT_EQ(font->parsed().locaTable()[0], 6u);
        font->addGlyphs({2});
        Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});
        EXPECT_EQ(oracleDifferences(source, subset, {2}, "plain"), "");
        auto loca = tableOf(subset, "loca");
        uint32_t entry0 = longOffsets ? u32At(loca, 0) : 2u * u16At(loca, 0);
        uint32_t entry1 = longOffsets ? u32At(loca, 4) : 2u * u16At(loca, 2);
        EXPECT_EQ(entry0, 0u);
        EXPECT_EQ(entry1, 0u);
        EXPECT_EQ(font->subsetLoca()[3], tableOf(subset, "glyf").size());
    }
}

TEST(SubsetGlyphs, CompositesClosedToAnyDepth) {
    // 6 -> 5 -> 4 -> {3, 1}, 3 -> 2: three levels below the kept glyph. 7
    // refers to itself and to 8; 9 to a glyph the font does not have.
    SimpleFont plan = latinFont(12);
    plan.glyphs[6] = compositeGlyph({5});
    plan.glyphs[5] = compositeGlyph({4});
    plan.glyphs[4] = compositeGlyph({3, 1});
    plan.glyphs[3] = compositeGlyph({2});
    plan.glyphs[7] = compositeGlyph({7, 8});
    plan.glyphs[9] = compositeGlyph({4000});
    Bytes source = simpleFont(plan);
    auto font = readBytes(source);
    font->addGlyphs({6, 7, 9});
    Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});
    // fontTools cannot read glyph 9's component, so the oracle sees a subset
    // without it.
    auto readable = readBytes(source);
    readable->addGlyphs({6, 7});
    EXPECT_EQ(oracleDifferences(source, readable->buildSubsetFont({}, 0, SubsetMode::Plain, {}),
                                {6, 7}, "plain"),
              "");
    // From 6, 7 and 9 the closure reaches 5, 4, 3, 1 and 2 through glyph 6, and 8 through glyph 7,
    // whose reference to itself must not make it loop. Id 4000 is listed although the font has
    // only 12 glyphs, so an id from this list needs a range check before it indexes loca.
    EXPECT_EQ(font->usedGlyphs(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 4000}));
    EXPECT_EQ(tableOf(subset, "glyf").size() > 0, true);
    for (uint32_t g : {10u, 11u}) {
        EXPECT_EQ(font->subsetLoca()[g], font->subsetLoca()[g + 1]);
    }
    EXPECT_EQ(font->subsetLoca()[0], font->subsetLoca()[1]);  // glyph 0 left out
}

TEST(SubsetGlyphs, DamagedLocaGivesEmptyGlyphsNotOverlongCopies) {
    SimpleFont plan = latinFont(6);
    plan.longLoca = true;
    auto tables = simpleFontTables(plan);
    // Glyph 1 runs backwards, glyph 2 would repeat part of glyph 0's data,
    // glyph 4 runs past glyf's end and glyph 5 backwards again.
    auto glyfSize = static_cast<uint32_t>(glyfLoca(plan.glyphs, true).glyf.size());
    std::vector<uint32_t> entries = {0, 40, 20, 40, 80, glyfSize + 100, glyfSize};
    pdfbytes::util::BigEndianWriter loca;
    for (uint32_t e : entries) {
        loca.u32(e);
    }
    setTable(tables, "loca", loca.bytes());
    auto font = readBytes(sfnt(tables));
    font->addGlyphs({0, 1, 2, 3, 4, 5});
    Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});
    // Glyphs 0 and 3 keep their data.
    EXPECT_EQ(tableOf(subset, "glyf").size(), 40u + 40u);
    // A rejected glyph becomes empty by repeating the offset reached so far, which keeps the
    // subset's loca from decreasing: glyphs 1 and 2 stay at 40, glyphs 4 and 5 at 80.
    EXPECT_EQ(longLoca(tableOf(subset, "loca")),
              (std::vector<uint32_t>{0, 40, 40, 40, 80, 80, 80}));
}

// A font drawn by a CFF table that cannot be read, or by CFF2, gives no
// subset at all rather than one without outlines.
TEST(SubsetGlyphs, UnreadableOrVariableCffOutlinesGiveNoSubset) {
    for (const char* tag : {"CFF ", "CFF2"}) {
        SCOPED_TRACE(tag);
        auto tables = simpleFontTables(latinFont(4));
        removeTable(tables, "glyf");
        removeTable(tables, "loca");
        setTable(tables, tag, Bytes(40, 0xCF));
        auto font = readBytes(sfnt(tables));
        // The buffer has 258 values: the first code, the last code, then one width for each of 256
        // codes. The 0xAAAA fill shows whether the call wrote to it. In the usage string, '.'
        // leaves a code out and '!' marks it as used.
        std::vector<uint16_t> widths(258, 0xAAAA);
        std::string usage(256, '.');
        usage['A'] = '!';
        Bytes subset = font->buildSubsetFont(usage, 1252, SubsetMode::Ansi, widths);
        EXPECT_TRUE(subset.empty());
        EXPECT_EQ(widths[0], 0xAAAA);
    }
}

TEST(SubsetCmap, Format6FromTheCharacterMap) {
    auto font = readBytes(simpleFont(latinFont(50)));
    font->mapOneByteCodes({{1, 40}, {3, 41}, {4, 42}});
    Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Unicode, {});
    Bytes cmapTable = tableOf(subset, "cmap");
    // The subtable follows 12 bytes of cmap header, for platform 1 and encoding 0. Its length of
    // 16 is a ten-byte format 6 header plus three two-byte entries. The first code is 1, and code
    // 2, which has no mapping, gets glyph 0 between 40 and 41.
    EXPECT_EQ(cmapTable, (Bytes{0, 0,  0, 1, 0, 1, 0, 0, 0, 0,  0, 12, 0, 6,
                                0, 16, 0, 0, 0, 1, 0, 3, 0, 40, 0, 0,  0, 41}));

    auto missing = readBytes(simpleFont(latinFont(50)));
    missing->mapOneByteCodes({{1, -1}});
    Bytes noSpace = missing->buildSubsetFont({}, 0, SubsetMode::Unicode, {});
    Bytes table = tableOf(noSpace, "cmap");
    // A single entry gives 12 + 10 + 2 = 24 bytes and lies at offset 22. Glyph -1 is stored there
    // as its low 16 bits, 0xFFFF.
    ASSERT_EQ(table.size(), 24u);
    EXPECT_EQ(u16At(table, 22), 0xFFFF);
}

TEST(SubsetWidths, AnsiBufferFromTheFirstCodeOfEachGlyph) {
    SimpleFont plan = latinFont(8);
    plan.unitsPerEm = 2048;
    plan.codeToGlyph = {{0x20, 1}, {0x41, 2}, {0x42, 3}, {0xC0, 3}};
    auto font = readBytes(simpleFont(plan));
    std::string usage(256, '.');
    for (int c : {0x41, 0x42, 0x43, 0xC0}) {
        usage[static_cast<size_t>(c)] = '!';
    }
    std::vector<uint16_t> widths(258, 0xAAAA);
    font->buildSubsetFont(usage, 1252, SubsetMode::Ansi, widths);
    // Expected widths start from an advance of 100 + 10 * glyph, scaled to 1000 units per em and
    // truncated: glyph 2 gives 120 * 1000 / 2048 = 58.59, so 58, and glyph 7, the last, gives 83.
    auto width = [](int glyph) { return static_cast<uint16_t>((100 + 10 * glyph) * 1000 / 2048); };
    EXPECT_EQ(widths[0], 1);
    EXPECT_EQ(widths[1], 255);
    EXPECT_EQ(widths[2 + 0x41], width(2));
    EXPECT_EQ(widths[2 + 0x42], width(3));
    EXPECT_EQ(widths[2 + 0x20], width(1));  // the space that replaced 0x43
    // 0xC0 shares glyph 3 with 0x42 and keeps the default (last metric).
    EXPECT_EQ(widths[2 + 0xC0], width(7));
    EXPECT_EQ(widths[2 + 0x43], width(7));
    EXPECT_EQ(font->missingCodes(), (std::vector<int32_t>{0x43}));
}

TEST(SubsetFile, WrittenOnceAndRefusedWhereItCannotBeCreated) {
    std::string dir = pdfbytes::testing::scratchDir();
    auto font = readBytes(simpleFont(latinFont(6)));
    std::vector<uint16_t> widths(258);
    std::string usage(128, '!');
    std::string path = dir + "/subset.ttf";
    int32_t written = font->writeSubsetFont(usage, 1252, path.c_str(), SubsetMode::Ansi, widths);
    // A second font read from the same bytes builds the subset in memory, so the file is compared
    // with a result that owes nothing to the first call's state.
    auto again = readBytes(simpleFont(latinFont(6)));
    std::vector<uint16_t> widthsAgain(258);
    EXPECT_EQ(pdfbytes::testing::readFile(path),
              again->buildSubsetFont(usage, 1252, SubsetMode::Ansi, widthsAgain));
    EXPECT_EQ(written, static_cast<int32_t>(pdfbytes::testing::readFile(path).size()));

    // The parent folder does not exist, so the file cannot be created. The call then returns 0 and
    // leaves the start of the width buffer as it was.
    std::string nowhere = dir + "/no such folder/subset.ttf";
    auto refused = readBytes(simpleFont(latinFont(6)));
    std::vector<uint16_t> untouched(258, 0xAAAA);
    EXPECT_EQ(refused->writeSubsetFont(usage, 1252, nowhere.c_str(), SubsetMode::Ansi, untouched),
              0);
    EXPECT_FALSE(pdfbytes::testing::fileExists(nowhere));
    EXPECT_EQ(untouched[0], 0xAAAA);
}

TEST(SubsetFile, CollectingEntryPointsWriteTheSubset) {
    std::string dir = pdfbytes::testing::scratchDir();
    const std::set<int32_t> characters = {0x20, 0x41, 0x43, 0x7A};
    pdfbytes::text::CodeMap codeMap(pdfbytes::text::kUnicodeMapInitialBuckets);
    codeMap.emplace(0x41, 1);
    codeMap.emplace(0x7A, 2);

    std::string plainPath = dir + "/plain.ttf";
    auto plain = readBytes(simpleFont(latinFont(6)));
    // Collects the glyphs and writes the file in one call, returning the byte count. The result
    // must match collectCharacterSet followed by a Plain build on a fresh font.
    int32_t plainBytes = plain->collectCharacterSetGlyphs(characters, plainPath.c_str());
    auto plainAgain = readBytes(simpleFont(latinFont(6)));
    plainAgain->collectCharacterSet(characters);
    EXPECT_EQ(pdfbytes::testing::readFile(plainPath),
              plainAgain->buildSubsetFont({}, 0, SubsetMode::Plain, {}));
    EXPECT_EQ(static_cast<size_t>(plainBytes), pdfbytes::testing::readFile(plainPath).size());

    std::string unicodePath = dir + "/unicode.ttf";
    std::vector<uint16_t> widths(8), widthsAgain(8);
    auto unicode = readBytes(simpleFont(latinFont(6)));
    // The same for a code map, which goes with Unicode mode and also fills the widths. The
    // two-step path gets its own buffer, so the widths can be compared as well as the bytes.
    int32_t unicodeBytes = unicode->collectUnicodeMapGlyphs(codeMap, unicodePath.c_str(), widths);
    auto unicodeAgain = readBytes(simpleFont(latinFont(6)));
    unicodeAgain->collectUnicodeMap(codeMap, widthsAgain);
    EXPECT_EQ(pdfbytes::testing::readFile(unicodePath),
              unicodeAgain->buildSubsetFont({}, 0, SubsetMode::Unicode, {}));
    EXPECT_EQ(static_cast<size_t>(unicodeBytes), pdfbytes::testing::readFile(unicodePath).size());
    EXPECT_EQ(widths, widthsAgain);
}

}  // namespace
