// The font processor through its exports, on both binaries: keys and their
// numbers, the characters that each code page gives, one subset file per
// font (checked against the font file by fontTools and FreeType), and the
// calls that must do nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fonts/fixture_fonts.h"
#include "fonts/font_params_support.h"
#include "fonts/font_processor.h"
#include "fonts/font_test_support.h"
#include "pdfbytes.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts::testing;
namespace support = pdfbytes::testing;
using pdfbytes::fonts::FontProcessor;

// A key is the face name, then two style characters, then six more characters, so the last eight
// are not part of the face. With NN the plain face is expected, and BI must lead to the BoldItalic
// font file.
constexpr const char* kSans = "Liberation SansNN012345";
constexpr const char* kSansBoldItalic = "Liberation SansBI012345";
constexpr const char* kSerif = "Liberation SerifNN012345";

// Gives the UTF-16 units as a set, the form in which charactersOf returns them: order and repeats
// drop out, and a surrogate pair counts as two separate members.
std::set<int32_t> unitsOf(const std::u16string& text) {
    return std::set<int32_t>(text.begin(), text.end());
}

TEST(FontProcessorKeys, NumbersByFirstAppearanceAndCollectsUnits) {
    int32_t h = _zu_fontProcessor_Init();
    ASSERT_GT(h, 0);
    EXPECT_EQ(_zu_fontProcessor_AddText(h, "Hello", 1252, kSans), 1);
    EXPECT_EQ(_zu_fontProcessor_AddText(h, "World", 1252, kSerif), 2);
    // A key seen before keeps its number: this second text for kSans gives 1 again, not 3.
    EXPECT_EQ(_zu_fontProcessor_AddText(h, "!", 1252, kSans), 1);
    EXPECT_EQ(_zu_fontProcessor_AddText(h, "", 1252, kSansBoldItalic), 3) << "empty text, new key";
    // The count is of distinct keys, not of texts: four calls on this handle leave three.
    EXPECT_EQ(_zu_fontProcessor_GetCount(h), 3);
    int32_t other = _zu_fontProcessor_Init();
    EXPECT_NE(other, h);
    // kSerif is number 2 in the first processor but 1 here, since numbering starts afresh for each
    // handle.
    EXPECT_EQ(_zu_fontProcessor_AddText(other, "x", 1252, kSerif), 1)
        << "processors are independent";
    EXPECT_EQ(_zu_fontProcessor_Destroy(other), 0);
    EXPECT_EQ(_zu_fontProcessor_Destroy(h), 0);
}

TEST(FontProcessorKeys, CharactersByCodePage) {
    struct Case {
        const char* text;
        int32_t codePage;
        std::u16string units;
    };
    // The expected units are compared as a set, so "Hello!" is written with one l. An unknown code
    // page still registers the key, with an empty set rather than a null pointer.
    const Case cases[] = {
        {"Hello!", 1252, u"Helo!"},
        {"\xc3\xa9", 65001, u"\u00E9"},                 // two bytes, one unit
        {"\xf0\x9f\x98\x80", 65001, u"\xD83D\xDE00"},   // surrogate halves apart
        {"\xcf\xf0\xe8", 1251, u"\u041F\u0440\u0438"},  // Cyrillic
        {"\x80\x93", 1252, u"\u20AC\u201C"},
        {"\x41\x61", 42, u"\xF041\xF061"},  // symbol: private use
        {"abc", 12345, u""},                // no such code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh processor for each case keeps the number at 1 and stops the units of one case
        // from leaking into the next.
        FontProcessor processor;
        EXPECT_EQ(processor.addText(c.text, c.codePage, kSans), 1);
        ASSERT_NE(processor.charactersOf(kSans), nullptr);
        EXPECT_EQ(*processor.charactersOf(kSans), unitsOf(c.units));
    }
    FontProcessor processor;
    processor.addText("ab", 1252, kSans);
    processor.addText("\xc3\xa9", 65001, kSans);  // a later text's own code page converts it
    // The set grows across texts: the units of "ab" stay, and the bytes C3 A9 add the single unit
    // E9 because they are read as UTF-8, not as two characters of 1252.
    EXPECT_EQ(*processor.charactersOf(kSans), unitsOf(u"ab\u00E9"));
}

TEST(FontProcessorKeys, HandleZeroAndDestroyedHandlesDoNothing) {
    const std::string dir = support::scratchDir() + "/";
    EXPECT_EQ(_zu_fontProcessor_AddText(0, "x", 1252, kSans), 0);
    EXPECT_EQ(_zu_fontProcessor_GetCount(0), 0);
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(0, dir.c_str()), 0);
    EXPECT_EQ(_zu_fontProcessor_Destroy(0), 0);
    // From here on the same calls are made with a handle that was valid once, had text in it and
    // is then destroyed; they must give 0 just as handle zero does.
    int32_t h = _zu_fontProcessor_Init();
    _zu_fontProcessor_AddText(h, "x", 1252, kSans);
    _zu_fontProcessor_Destroy(h);
    EXPECT_EQ(_zu_fontProcessor_AddText(h, "x", 1252, kSans), 0);
    EXPECT_EQ(_zu_fontProcessor_GetCount(h), 0);
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(h, dir.c_str()), 0);
    EXPECT_EQ(_zu_fontProcessor_Destroy(h), 0);
    EXPECT_FALSE(support::fileExists(dir + "font1.ttf"));
    // A map handle is no font processor.
    int32_t codeMap = 0, glyphMap = 0;
    _mo_MUSInit(&codeMap, &glyphMap, 0);
    EXPECT_EQ(_zu_fontProcessor_GetCount(codeMap), 0);
    EXPECT_EQ(_zu_fontProcessor_Destroy(codeMap), 0);
    EXPECT_EQ(_mo_MakeUnicodeString("a", 1, &codeMap, &glyphMap, nullptr, 0, 1252, 0, nullptr), 0);
    _mo_MUSRelease(codeMap, 0, 0);
}

// Each file is the subset of the font the key names: the characters' glyphs
// and, for a character the font lacks, the glyph of the set's smallest unit.
TEST(FontProcessorFiles, OneSubsetPerFontNamedByNumber) {
    // The slash matters, as the file name is appended directly to this text.
    const std::string dir = support::scratchDir() + "/";
    int32_t h = _zu_fontProcessor_Init();
    ASSERT_EQ(_zu_fontProcessor_AddText(h, "Hello World", 1252, kSans), 1);
    ASSERT_EQ(_zu_fontProcessor_AddText(h, "Caf\xc3\xa9 \xe4\xb8\xad", 65001, kSansBoldItalic), 2);
    ASSERT_EQ(_zu_fontProcessor_AddText(h, "Zoo", 1252, kSerif), 3);
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(h, dir.c_str()), 3);

    struct Expected {
        std::string file;
        const char* source;
        std::vector<int> characters;  // U+4E2D is not in the font: the space stands in
    };
    const Expected expected[] = {
        {"font1.ttf", kLiberationSans, {'H', 'e', 'l', 'o', ' ', 'W', 'r', 'd'}},
        {"font2.ttf",
         PDFBYTES_TEST_FONTS "/LiberationSans-BoldItalic.ttf",
         {'C', 'a', 'f', 0xE9, ' '}},
        {"font3.ttf", kLiberationSerif, {'Z', 'o'}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        ASSERT_TRUE(support::fileExists(dir + e.file));
        FontFacts facts = fontFacts(e.source, 0, e.characters);
        support::SubsetCheck check;
        check.source = e.source;
        check.subset = dir + e.file;
        check.mode = "plain";
        for (const auto& [c, glyph] : facts.glyphOf) {
            // A negative glyph has to stop the test here, because the cast below would turn it
            // into a huge unsigned glyph id.
            ASSERT_GE(glyph, 0) << c;
            check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
        }
        EXPECT_EQ(support::subsetDifferences(check), "");
    }
    EXPECT_FALSE(support::fileExists(dir + "font4.ttf"));

    // Every call rewrites every file, later texts included.
    ASSERT_EQ(_zu_fontProcessor_AddText(h, "q", 1252, kSerif), 3);
    // The sans font has gained no text since the first write, so its file coming back shows that
    // unchanged fonts are written again too.
    std::filesystem::remove(dir + "font1.ttf");
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(h, dir.c_str()), 3);
    EXPECT_TRUE(support::fileExists(dir + "font1.ttf"));
    // The serif set is now Z, o and q, so the file written earlier with only Z and o would fail
    // the comparison.
    FontFacts serif = fontFacts(kLiberationSerif, 0, {'Z', 'o', 'q'});
    support::SubsetCheck check;
    check.source = kLiberationSerif;
    check.subset = dir + "font3.ttf";
    for (const auto& [c, glyph] : serif.glyphOf) {
        check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
    }
    EXPECT_EQ(support::subsetDifferences(check), "");
    _zu_fontProcessor_Destroy(h);
}

TEST(FontProcessorFiles, FolderTextIsUsedAsItStands) {
    const std::string dir = support::scratchDir();
    int32_t h = _zu_fontProcessor_Init();
    _zu_fontProcessor_AddText(h, "a", 1252, kSans);
    // No separator is put in between: "/report-" and "font1.ttf" join to "/report-font1.ttf" in
    // the scratch folder itself.
    const std::string prefix = dir + "/report-";
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(h, prefix.c_str()), 1);
    EXPECT_TRUE(support::fileExists(dir + "/report-font1.ttf"));
    _zu_fontProcessor_Destroy(h);
}

TEST(FontProcessorFiles, FontsThatCannotBeWrittenAreCountedAndSkipped) {
    const std::string dir = support::scratchDir();
    int32_t h = _zu_fontProcessor_Init();
    _zu_fontProcessor_AddText(h, "a", 1252, kSans);
    _zu_fontProcessor_AddText(h, "b", 1252, (std::string(200, 'F') + "NN012345").c_str());
    // With five characters this key is shorter than the eight that follow a face name, yet it is
    // registered and takes number 3.
    _zu_fontProcessor_AddText(h, "c", 1252, "short");
    EXPECT_EQ(_zu_fontProcessor_GetCount(h), 3);
    // The folder was not created, but the result is still 3: it tells how many fonts the processor
    // holds, so a caller can't read success from it.
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(h, (dir + "/missing/").c_str()), 3);
    // The face part of 200 characters and the key without style characters
    // are refused; the first font is written.
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(h, (dir + "/").c_str()), 3);
    EXPECT_TRUE(support::fileExists(dir + "/font1.ttf"));
    EXPECT_FALSE(support::fileExists(dir + "/font2.ttf"));
    EXPECT_FALSE(support::fileExists(dir + "/font3.ttf"));
    // A path past 511 characters is not made.
    std::string deep = dir;
    // Pads the path to 505 or 506 characters, in parts of at most 100 to stay within file name
    // limits. With the slash and the nine characters of "font1.ttf" the full path is 515 or 516,
    // past the 511 limit.
    while (deep.size() < 505) {
        deep += "/" + std::string(std::min<size_t>(100, 505 - deep.size()), 'd');
    }
    // The folder has to exist, otherwise the missing file below could be put down to the folder
    // and not to the length of the path.
    std::filesystem::create_directories(deep);
    deep += "/";
    EXPECT_EQ(_zu_fontProcessor_WriteFontFiles(h, deep.c_str()), 3);
    EXPECT_FALSE(support::fileExists(deep + "font1.ttf"));
    _zu_fontProcessor_Destroy(h);
}

}  // namespace
