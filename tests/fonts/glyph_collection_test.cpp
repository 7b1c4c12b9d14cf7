// Collecting glyphs from usage strings, code maps and character sets, the
// replacement glyphs and the missing codes.
#include <gtest/gtest.h>

#include "fixture_fonts.h"
#include "fonts/font_test_support.h"
#include "fonts/joining_forms.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::fixture;
using namespace pdfbytes::fonts::testing;

// Feeds usage strings, code maps and character sets to small fonts with known glyph numbers and
// checks which glyphs are collected and which codes are reported missing. A usage string marks
// position c with '!' when code c is used, while a code map pairs a UTF-16 unit with its output
// code. Results are kept in the font object, so each case reads a fresh font. Where the font has a
// space, its glyph replaces a missing code, and finishMissingCodes runs after collecting to
// complete the list. The Arabic cases check joining forms taken from a GSUB table.
std::string usageOf(std::initializer_list<int> codes, size_t length = 256) {
    std::string usage(length, '.');
    for (int c : codes) {
        usage[static_cast<size_t>(c)] = '!';
    }
    return usage;
}

// Glyph g for code g + 0x40 ('A' is 1), space 0x20 is glyph 10, the euro
// sign glyph 11; glyphs 12.. for the symbol codes F041.. of a symbol font.
std::unique_ptr<TrueTypeFont> latin(bool withSpace = true) {
    SimpleFont font = latinFont(14);
    // This map leaves 0x43, 0x44 and 0x5A out, which the tests use as missing codes.
    font.codeToGlyph = {{0x41, 1}, {0x42, 2}, {0xE9, 3}, {0x20AC, 11}, {0x0627, 4}};
    if (withSpace) {
        font.codeToGlyph.push_back({0x20, 10});
    }
    return readBytes(simpleFont(font));
}

std::unique_ptr<TrueTypeFont> symbol() {
    SimpleFont font = latinFont(14);
    font.codeToGlyph = {{0xF020, 10}, {0xF041, 12}, {0xF627, 13}};
    auto tables = simpleFontTables(font);
    // Platform 3, encoding 0 is the Windows symbol encoding; this one subtable takes the place of
    // the ordinary cmap.
    setTable(tables, "cmap", cmap({{3, 0, format4(font.codeToGlyph)}}));
    Os2Fields fields;
    fields.codePageRange1 = 0x80000000u;
    fields.firstChar = 0xF020;
    setTable(tables, "OS/2", os2(fields));
    auto out = readBytes(sfnt(tables));
    EXPECT_EQ(out->parsed().symbolFont(), 1);
    return out;
}

TEST(AnsiCollection, CodePageLookupAndSpaceReplacement) {
    struct Case {
        const char* name;
        std::string usage;
        int32_t codePage;
        std::vector<int32_t> used;
        std::vector<int32_t> missing;
    };
    // Used glyphs come in byte order: for 0x80 and 0x41 the letter's glyph 1 precedes the euro's
    // 11. Byte 0x80 is U+20AC in 1252 but U+0402 in 1251, which the font lacks, so glyph 10 is
    // used and the byte, not its Unicode value, is listed as missing.
    const Case cases[] = {
        {"position 2 alone", usageOf({2}, 3), 1252, {10}, {2}},
        {"euro at 0x80", usageOf({0x80, 0x41}), 1252, {1, 11}, {}},
        {"0x80 in 1251 is not the euro", usageOf({0x80}), 1251, {10}, {0x80}},
        {"unknown code pages use 1252", usageOf({0xE9, 0x80}), 65001, {11, 3}, {}},
        {"1253 0xAA is undefined: code 0", usageOf({0xAA}), 1253, {10}, {0xAA}},
        {"positions past 255 are no codes", usageOf({0x41, 300}, 400), 1252, {1}, {}},
    };
    for (const Case& c : cases) {
        auto font = latin();
        font->collectAnsiGlyphs(c.usage, c.codePage);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font->usedGlyphs(), c.used);
        EXPECT_EQ(font->missingCodes(), c.missing);
    }
}

TEST(AnsiCollection, SymbolFontsAskForPrivateUseCodes) {
    auto font = symbol();
    font->collectAnsiGlyphs(usageOf({0x10, 0x41, 0x42}), 1252);
    // 0x10 lies below 32 and is not looked at; 0x42 falls back on F020.
    EXPECT_EQ(font->usedGlyphs(), (std::vector<int32_t>{12, 10}));
    EXPECT_EQ(font->missingCodes(), (std::vector<int32_t>{0x42}));
    // glyphCodes leads from a glyph back to its byte code, without the F000 offset. The
    // replacement glyph is recorded under 32, not under the 0x42 that asked for it.
    EXPECT_EQ(font->glyphCodes().at(12), 0x41);
    EXPECT_EQ(font->glyphCodes().at(10), 32);
}

TEST(AnsiCollection, FontWithoutSpaceAddsNothingForMissingCodes) {
    auto font = latin(false);
    font->collectAnsiGlyphs(usageOf({0x43, 0x41}), 1252);
    // With no space glyph there is nothing to put in place of 0x43, which is still reported
    // missing.
    EXPECT_EQ(font->usedGlyphs(), (std::vector<int32_t>{1}));
    EXPECT_EQ(font->missingCodes(), (std::vector<int32_t>{0x43}));
}

TEST(MissingCodes, CompletedWithTheCodePagesUndefinedBytes) {
    auto font = latin();
    font->collectAnsiGlyphs(usageOf({0x81, 0x43}), 1252);
    // The return value is the length of the completed list. 1252 leaves 0x81, 0x8D, 0x8F, 0x90 and
    // 0x9D undefined; with 0x00, 0x7F and the missing 0x43 that makes 8, as 0x81 is not listed
    // twice.
    EXPECT_EQ(font->finishMissingCodes(1252), 8);
    EXPECT_EQ(font->missingCodes(),
              (std::vector<int32_t>{0x00, 0x43, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}));

    auto japanese = latin();
    japanese->collectAnsiGlyphs(usageOf({0x44, 0x43}), 932);
    EXPECT_EQ(japanese->finishMissingCodes(932), 2);
    EXPECT_EQ(japanese->missingCodes(), (std::vector<int32_t>{0x43, 0x44}));
}

pdfbytes::text::CodeMap codeMap(std::initializer_list<std::pair<uint16_t, uint16_t>> entries) {
    pdfbytes::text::CodeMap map(pdfbytes::text::kUnicodeMapInitialBuckets);
    for (auto [unit, code] : entries) {
        map.emplace(unit, code);
    }
    return map;
}

TEST(UnicodeCollection, RecordsCharacterMapAndWidths) {
    auto font = latin();
    auto map = codeMap({{0x41, 1}, {0x42, 2}, {0x43, 3}});
    std::vector<uint16_t> widths(12, 0xAAAA);
    font->collectUnicodeMap(map, widths);
    // 0x43 is missing: the space replaces it.
    EXPECT_EQ(font->characterMap(), (std::map<int32_t, int32_t>{{1, 1}, {2, 2}, {3, 10}}));
    // For code maps the list holds the UTF-16 unit 0x43, not its output code 3.
    EXPECT_EQ(font->missingCodes(), (std::vector<int32_t>{0x43}));
    ASSERT_EQ(font->unicodeRecords().size(), 3u);
    // Goes by code and not by position, so the check does not depend on the order in which the map
    // is walked.
    for (const auto& record : font->unicodeRecords()) {
        EXPECT_EQ(record.glyph, font->characterMap().at(record.code));
    }
    // 0, n, the widths of codes 1..n (hmtx gives 100 + 10 g, em 1000), then
    // entry n + 3 untouched and nothing more without glyph ids.
    EXPECT_EQ(widths, (std::vector<uint16_t>{0, 3, 110, 110, 120, 200, 0xAAAA, 0xAAAA, 0xAAAA,
                                             0xAAAA, 0xAAAA, 0xAAAA}));

    auto ids = latin();
    ids->setGlyphIdOutput(1);
    // With glyph ids the layout takes 2 * n + 4 entries, here 10. The width of code c is at c + 2
    // and its glyph id at n + 3 + c: code 3 has 100 + 10 * 10 = 200 at index 5 and glyph 10 at
    // index 9.
    std::vector<uint16_t> withIds(10, 0xAAAA);
    ids->collectUnicodeMap(map, withIds);
    EXPECT_EQ(withIds, (std::vector<uint16_t>{0, 3, 110, 110, 120, 200, 0xAAAA, 1, 2, 10}));
}

TEST(UnicodeCollection, EmptyMapAndShortBuffers) {
    auto font = latin();
    std::vector<uint16_t> widths(4, 0xAAAA);
    font->collectUnicodeMap(codeMap({}), widths);
    // Three entries are written even for an empty map.
    EXPECT_EQ(widths, (std::vector<uint16_t>{0, 0, 0, 0xAAAA}));
    // A buffer too short for the codes is filled as far as it goes.
    auto shortBuffer = latin();
    std::vector<uint16_t> two(2, 0xAAAA);
    shortBuffer->collectUnicodeMap(codeMap({{0x41, 1}, {0x42, 2}}), two);
    EXPECT_EQ(two, (std::vector<uint16_t>{0, 2}));
}

TEST(UnicodeCollection, SymbolFontsTryThePrivateUseArea) {
    auto font = symbol();
    font->setUnicodeMode(1);
    std::vector<uint16_t> widths(8);
    // 0x0627 itself is not in the font; with 0xF000 added it is F627, glyph 13, and the record
    // keeps that private use value.
    font->collectUnicodeMap(codeMap({{0x0627, 5}}), widths);
    ASSERT_EQ(font->unicodeRecords().size(), 1u);
    EXPECT_EQ(font->unicodeRecords()[0].glyph, 13);
    EXPECT_EQ(font->unicodeRecords()[0].unicode, 0xF627);
    EXPECT_EQ(font->unicodeRecords()[0].code, 5);
    EXPECT_TRUE(font->missingCodes().empty());

    // Without the Unicode mode the second lookup is not made.
    auto notUnicodeMode = symbol();
    notUnicodeMode->collectUnicodeMap(codeMap({{0x0627, 5}}), widths);
    EXPECT_EQ(notUnicodeMode->missingCodes(), (std::vector<int32_t>{0x0627}));
}

TEST(UnicodeCollection, CodesSharingALowByteKeepTheFirstMet) {
    auto font = latin();
    std::vector<uint16_t> widths(2 * 256 + 4);
    // Both codes end in byte 5 and compete for one map entry, while each keeps its record. Which
    // is met first depends on how the map is walked, hence the comparison with record 0.
    font->collectUnicodeMap(codeMap({{0x41, 0x0105}, {0x42, 0x0005}}), widths);
    ASSERT_EQ(font->unicodeRecords().size(), 2u);
    EXPECT_EQ(font->characterMap(),
              (std::map<int32_t, int32_t>{{5, font->unicodeRecords()[0].glyph}}));
    EXPECT_EQ(widths[1], 1);

    pdfbytes::text::CodeMap many(pdfbytes::text::kUnicodeMapInitialBuckets);
    for (uint16_t code = 1; code <= 300; ++code) {
        many.emplace(static_cast<uint16_t>(0x1000 + code), code);
    }
    auto wide = latin();
    // Codes 1 to 255 fill their own bytes, 256 falls on byte 0, and 257 to 300 fall on 1 to 44
    // again.
    wide->collectUnicodeMap(many, widths);
    EXPECT_EQ(wide->unicodeRecords().size(), 300u);
    EXPECT_EQ(wide->characterMap().size(), 256u);  // byte 0 from code 256 included
    EXPECT_TRUE(wide->characterMap().count(0));
}

// Glyphs of arabic_gsub.ttf (font_builder.py): the letters' forms come from
// its own substitutions where it maps no presentation form.
constexpr int32_t kBeh = 10, kQaf = 14, kAlef = 19, kTeh = 21;

std::unique_ptr<TrueTypeFont> arabicFixture() {
    return readBytes(pdfbytes::testing::readFile(pdfbytes::testing::fixtureFont("arabic_gsub.ttf")),
                     "Fixture Arabic");
}

TEST(UnicodeCollection, PresentationFormsComeFromTheFacesOwnSubstitutions) {
    struct Case {
        const char* name;
        uint16_t form;
        int32_t glyph;
        uint16_t unicode;  // the record's: the letter when the form came from it
    };
    const Case cases[] = {
        {"mapped form wins over the table", 0xFE91, 2, 0xFE91},
        {"init, format 2 single", 0xFED7, kQaf + 1, 0x0642},
        {"medi, delta single", 0xFE92, kBeh + 2, 0x0628},
        {"fina behind an extension", 0xFED6, kQaf + 3, 0x0642},
        {"fina of a two-form letter", 0xFE8E, kAlef + 1, 0x0627},
        {"isol, one-glyph sequence; arab before DFLT", 0xFED5, kQaf + 4, 0x0642},
        {"isol as two glyphs stays nominal", 0xFE8F, kBeh, 0x0628},
        {"isol not covered stays nominal", 0xFE8D, kAlef, 0x0627},
        {"init to a glyph the face lacks stays nominal", 0xFE97, kTeh, 0x062A},
    };
    // A form the face maps is taken directly. Otherwise the letter behind it is looked up, 0xFED7
    // leading to 0x0642 and glyph 14, and the init substitution turns 14 into 15. Without a usable
    // substitution the nominal glyph stays, which does not count as missing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = arabicFixture();
        font->setUnicodeMode(1);
        std::vector<uint16_t> widths(6, 0xAAAA);
        font->collectUnicodeMap(codeMap({{c.form, 1}}), widths);
        EXPECT_TRUE(font->missingCodes().empty());
        ASSERT_EQ(font->unicodeRecords().size(), 1u);
        EXPECT_EQ(font->unicodeRecords()[0].glyph, c.glyph);
        EXPECT_EQ(font->unicodeRecords()[0].unicode, c.unicode);
        EXPECT_EQ(font->characterMap().at(1), c.glyph);
        EXPECT_EQ(font->usedGlyphs(), std::vector<int32_t>{c.glyph});
        // Code 1 has its width at index 1 + 2.
        EXPECT_EQ(widths[3], font->glyphWidth(static_cast<uint32_t>(c.glyph)));
    }
}

TEST(UnicodeCollection, FormsOfLettersTheFaceLacksStayMissing) {
    auto font = arabicFixture();
    std::vector<uint16_t> widths(8);
    // lam initial (no lam in the face) and a lam-alef ligature (no one letter)
    font->collectUnicodeMap(codeMap({{0xFEDF, 1}, {0xFEFB, 2}}), widths);
    EXPECT_EQ(font->finishMissingCodes(0), 2);
    // The list names the forms asked for, not their letters; both output codes fall back to glyph
    // 1.
    EXPECT_EQ(font->missingCodes(), (std::vector<int32_t>{0xFEDF, 0xFEFB}));
    EXPECT_EQ(font->characterMap(), (std::map<int32_t, int32_t>{{1, 1}, {2, 1}}));
}

// Every cut of the table either still gives the substitution or leaves the
// nominal glyph; none reads outside it.
TEST(JoiningForms, DamagedTablesGiveTheNominalGlyphOrTheSubstitution) {
    std::vector<uint8_t> font =
        pdfbytes::testing::readFile(pdfbytes::testing::fixtureFont("arabic_gsub.ttf"));
    std::vector<uint8_t> gsub = tableOf(font, "GSUB");
    ASSERT_FALSE(gsub.empty());
    for (size_t cut = 0; cut <= gsub.size(); ++cut) {
        // A separate copy, so the bytes behind the cut are not in the buffer the reader is given.
        std::vector<uint8_t> part(gsub.begin(), gsub.begin() + static_cast<ptrdiff_t>(cut));
        JoiningForms forms(part);
        uint16_t fina = forms.substitute(JoiningForm::Final, kQaf);
        EXPECT_TRUE(fina == kQaf || fina == kQaf + 3) << cut;
        uint16_t medi = forms.substitute(JoiningForm::Medial, kBeh);
        EXPECT_TRUE(medi == kBeh || medi == kBeh + 2) << cut;
    }
    JoiningForms whole(gsub);
    // The loop also accepts the nominal glyph, so a reader that never substitutes would pass
    // without this check.
    EXPECT_EQ(whole.substitute(JoiningForm::Initial, kQaf), kQaf + 1);
}

TEST(CharacterSetCollection, MissingUnitsTakeTheSmallestUnitsGlyph) {
    auto font = latin();
    font->collectCharacterSet({0x20, 0x41, 0x5A});
    // One entry per unit, repeats included: 0x5A is missing and takes glyph 10 of the smallest
    // unit 0x20. Unlike the other two ways of collecting, this one does not list it as missing.
    EXPECT_EQ(font->usedGlyphs(), (std::vector<int32_t>{10, 1, 10}));
    EXPECT_TRUE(font->missingCodes().empty());

    auto noSmallest = latin();
    // The smallest unit 0x19 is missing itself, so it has no glyph to offer and adds nothing.
    noSmallest->collectCharacterSet({0x19, 0x42});
    EXPECT_EQ(noSmallest->usedGlyphs(), (std::vector<int32_t>{2}));
}

}  // namespace
