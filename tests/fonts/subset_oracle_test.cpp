// Subsets of the fixture fonts and of installed fonts, each checked against
// its source by fontTools and FreeType (subset_oracle.py): the tables kept,
// the copied bytes, loca and glyf, the format 6 map and every kept glyph's
// outline.
#include <gtest/gtest.h>

#include "fonts/fixture_fonts.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"
#include "util/file.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::testing;
using pdfbytes::fonts::fixture::Bytes;
namespace support = pdfbytes::testing;

std::string fixture(const std::string& name) {
    return support::fixtureFont(name);
}

// One subset to make and check. The requests further down are written as positional initializer
// lists, so the order of these fields matters: a trailing "1, 1251" sets glyphIdOutput and
// codePage.
struct Request {
    std::string source;
    std::string face;
    // Read only by the oracle; the font under test gets no index, just the face. For a collection
    // the two must therefore name the same member, or the subset is compared with the wrong
    // source.
    int member = 0;
    SubsetMode mode = SubsetMode::Plain;
    std::string usage;             // Ansi
    std::set<int32_t> characters;  // Plain and Unicode (the code map's units, codes 1..n)
    int32_t glyphIdOutput = 0;
    // Used in Ansi mode only; the other two modes pass 0 to the writer.
    int32_t codePage = 1252;
};

// These strings tell the oracle which checks to apply, so they have to stay in step with the mode
// names it accepts.
const char* modeName(SubsetMode mode) {
    return mode == SubsetMode::Ansi ? "ansi" : mode == SubsetMode::Unicode ? "unicode" : "plain";
}

// Reads the font from its file, collects, writes the subset and asks the
// oracle; the oracle's findings are the failure message.
void checkSubset(const Request& r) {
    // A failed ASSERT below leaves just this function, so the caller's loop goes on to its next
    // request; the trace shows which source and mode failed.
    SCOPED_TRACE(r.source + " " + modeName(r.mode));
    auto file = pdfbytes::util::File::open(r.source.c_str(), "rb");
    ASSERT_TRUE(file);
    TrueTypeFont font(r.face.c_str());
    // Glyph id output and Unicode mode are both set before readFont runs, so the font is read with
    // them in place.
    font.setGlyphIdOutput(r.glyphIdOutput);
    font.setUnicodeMode(r.mode == SubsetMode::Unicode ? 1 : 0);
    font.useFontFile(file);
    font.readFont();

    std::string dir = support::scratchDir();
    std::string subset = dir + "/subset.ttf";
    std::vector<uint16_t> widths(2 * 256 + 4 + 258);
    int32_t written = 0;
    std::vector<int32_t> kept;
    if (r.mode == SubsetMode::Ansi) {
        font.collectAnsiGlyphs(r.usage, r.codePage);
        // Copied between collecting and writing, in each branch, so the oracle is given the glyphs
        // as collected, whatever the writer does to the font's own list afterwards.
        kept = font.usedGlyphs();
        written = font.writeSubsetFont({}, r.codePage, subset.c_str(), SubsetMode::Ansi, widths);
    } else if (r.mode == SubsetMode::Unicode) {
        pdfbytes::text::CodeMap codeMap(pdfbytes::text::kUnicodeMapInitialBuckets);
        uint16_t code = 1;
        // The set iterates in ascending order, so the smallest unit gets code 1. For the units
        // 0x20, 0x41, 0x42, 0x45, 0x5A, 0xC1 and 0x4E01 the codes are 1 to 7 in that order.
        for (int32_t unit : r.characters) {
            codeMap.emplace(static_cast<uint16_t>(unit), code++);
        }
        // The same widths buffer goes to the collecting call and then to the writer, so the two
        // calls belong together in this order.
        font.collectUnicodeMap(codeMap, widths);
        kept = font.usedGlyphs();
        written = font.writeSubsetFont({}, 0, subset.c_str(), SubsetMode::Unicode, widths);
    } else {
        font.collectCharacterSet(r.characters);
        kept = font.usedGlyphs();
        written = font.writeSubsetFont({}, 0, subset.c_str(), SubsetMode::Plain, {});
    }
    ASSERT_GT(written, 0);
    // The returned count has to be the size of the file on disk, which catches a short write as
    // well as a wrong count.
    ASSERT_EQ(static_cast<size_t>(written), support::readFile(subset).size());

    support::SubsetCheck check;
    check.source = r.source;
    check.member = r.member;
    check.subset = subset;
    for (int32_t glyph : kept) {
        check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
    }
    check.mode = modeName(r.mode);
    check.glyphIds = r.glyphIdOutput != 0;
    if (r.mode == SubsetMode::Unicode) {
        // Rebuilds the expected format 6 map from the font's own character map, whose keys are the
        // codes counted from 1, not the Unicode values. A code without an entry is expected to
        // lead to glyph 0.
        for (size_t k = 1; k <= font.characterMap().size(); ++k) {
            auto found = font.characterMap().find(static_cast<int32_t>(k));
            check.format6.push_back(
                {static_cast<int>(k), found == font.characterMap().end() ? 0 : found->second});
        }
    }
    EXPECT_EQ(support::subsetDifferences(check), "");
}

std::string usageOf(const std::string& used) {
    std::string usage(256, '.');
    // The loop variable is unsigned because a byte such as 0xE9 would be negative in a signed char
    // and turn into an index far outside the 256 flags. "AB" marks positions 65 and 66.
    for (unsigned char c : used) {
        usage[c] = '!';
    }
    return usage;
}

// Works on UTF-16 units, not code points: a character above U+FFFF would enter as its two
// surrogates. Repeated characters collapse into one entry.
std::set<int32_t> unitsOf(const std::u16string& text) {
    return std::set<int32_t>(text.begin(), text.end());
}

TEST(SubsetOracle, FixtureFontsInEveryMode) {
    const std::string latin = " ABCDH";
    const std::set<int32_t> units = unitsOf(u" ABEZ\u00C1\u4E01");
    struct Case {
        const char* fixture;
        const char* face;
        int member;
    };
    // Each row runs in three modes, with and without glyph ids: 14 rows make 84 subsets.
    const Case cases[] = {
        {"basic.ttf", "", 0},
        {"extra_tables.ttf", "", 0},
        {"loca_short.ttf", "", 0},
        {"loca_long.ttf", "", 0},
        {"loca_short_large.ttf", "", 0},
        {"glyph0_offset.ttf", "", 0},
        {"symbol_f020.ttf", "", 0},
        {"cmap_format4.ttf", "", 0},
        {"collection.ttc", "Fixture Sans Bold", 1},
        {"collection_unnamed_first.ttc", "Fixture Mono", 1},
        {"no_glyf.otf", "", 0},
        {"cff_subrs.otf", "", 0},
        {"cff_cid.otf", "", 0},
        {"cff_cid_fdselect0.otf", "", 0},
    };
    for (const Case& c : cases) {
        for (SubsetMode mode : {SubsetMode::Plain, SubsetMode::Ansi, SubsetMode::Unicode}) {
            for (int32_t ids : {0, 1}) {
                Request r;
                r.source = fixture(c.fixture);
                r.face = c.face;
                r.member = c.member;
                r.mode = mode;
                // The usage string and the character set are both filled whatever the mode;
                // checkSubset reads the one its mode needs.
                r.usage = usageOf(latin);
                r.characters = units;
                r.glyphIdOutput = ids;
                checkSubset(r);
            }
        }
    }
}

TEST(SubsetOracle, CompositesAndDamagedFonts) {
    // U+00C0 alone is three composite levels deep; a composite that names
    // itself and a cmap of 65535 codes still give subsets both readers accept.
    struct Case {
        const char* fixture;
        std::u16string text;
    };
    const Case cases[] = {
        {"composites.ttf", u"\u00C0"},
        {"composites.ttf", u" AB\u00C0\u00C1\u00C2"},
        {"damaged_composite_loop.ttf", u" AB\u00C0\u00C1\u00C2\u00C3"},
        {"damaged_cmap_full.ttf", u" AB\u00C0\u4E00"},
    };
    for (const Case& c : cases) {
        // The fields left alone keep their defaults, so these subsets are made in Plain mode
        // without glyph ids.
        Request r;
        r.source = fixture(c.fixture);
        r.characters = unitsOf(c.text);
        checkSubset(r);
    }
}

// Parses the font from bytes in memory, whereas checkSubset has it read through an open file.
std::unique_ptr<TrueTypeFont> readFixture(const std::string& name, const char* face = "") {
    return readBytes(support::readFile(fixture(name)), face);
}

// Damaged sources that the oracle's readers refuse: the subset is checked
// here for what makes it a font.
TEST(SubsetOracle, DamagedSourcesTheOracleCannotRead) {
    auto numTables = readFixture("damaged_num_tables.ttf");
    EXPECT_EQ(numTables->parsed().tables().size(), 13u);  // the records that lie inside the file
    // The intact collection serves as the reference: had the damaged count led the reader to
    // another member, the widths or the full name would differ.
    auto count = readFixture("damaged_collection_count.ttc", "Fixture Sans Bold");
    auto bold = readFixture("collection.ttc", "Fixture Sans Bold");
    EXPECT_EQ(count->parsed().advanceWidths(), bold->parsed().advanceWidths());
    EXPECT_EQ(count->parsed().names().fullName, bold->parsed().names().fullName);

    auto loca = readFixture("damaged_loca.ttf");
    // A loca table has one entry more than there are glyphs, the last marking the end of the last
    // glyph.
    size_t glyphCount = loca->parsed().locaTable().size() - 1;
    // Every glyph is requested, so no damaged loca entry escapes the subset.
    for (size_t g = 0; g < glyphCount; ++g) {
        loca->addGlyphs({static_cast<int32_t>(g)});
    }
    Bytes subset = loca->buildSubsetFont({}, 0, SubsetMode::Plain, {});
    ASSERT_FALSE(subset.empty());
    // Taken together, the three checks place each glyph's range inside the new glyf table: offsets
    // begin at 0, never go down and end at its length. Equal neighbours are allowed and mean a
    // glyph without an outline.
    EXPECT_EQ(loca->subsetLoca().front(), 0u);
    EXPECT_TRUE(std::is_sorted(loca->subsetLoca().begin(), loca->subsetLoca().end()));
    EXPECT_EQ(loca->subsetLoca().back(), tableOf(subset, "glyf").size());
}

bool installed(const char* path) {
    return support::fileExists(path);
}

std::set<int32_t> cjkCharacters(size_t count) {
    std::set<int32_t> out;
    for (size_t i = 0; i < count; ++i) {
        // Steps of 40 spread the characters over the CJK ideographs block. With a count of 500 the
        // last is 0x4E00 + 40 × 499 = 0x9BF8, still below the block's end at 0x9FFF.
        out.insert(static_cast<int32_t>(0x4E00 + 40 * i));
    }
    return out;
}

TEST(SubsetOracle, InstalledFonts) {
    for (const char* path :
         {kDejaVuSans, kLiberationSans, kLiberationSerif, kZenHei, kDroidFallback}) {
        // A font missing from the machine fails the test rather than skipping its requests.
        ASSERT_TRUE(installed(path)) << path;
    }
    std::string allBytes(256, '!');
    std::u16string mixed =
        u"Hello, World! \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u00E9\u20AC";
    std::vector<Request> requests;
    requests.push_back({kDejaVuSans, "DejaVu Sans", 0, SubsetMode::Plain, "", unitsOf(mixed)});
    requests.push_back({kDejaVuSans, "DejaVu Sans", 0, SubsetMode::Unicode, "", unitsOf(mixed)});
    requests.push_back({kLiberationSans, "Liberation Sans", 0, SubsetMode::Ansi, allBytes, {}});
    // Same 256 bytes as the request before, but read as Cyrillic code page 1251 and with glyph ids
    // on.
    requests.push_back(
        {kLiberationSerif, "Liberation Serif", 0, SubsetMode::Ansi, allBytes, {}, 1, 1251});
    requests.push_back({kLiberationSerif, "Liberation Serif", 0, SubsetMode::Unicode, "",
                        unitsOf(u"Quick \u0416\u0436 \u03A9"), 1});
    requests.push_back({kZenHei, "WenQuanYi Zen Hei Mono", 1, SubsetMode::Plain, "",
                        unitsOf(u"\u4E2D\u6587\u5B57 ABC")});
    requests.push_back(
        {kDroidFallback, "Droid Sans Fallback", 0, SubsetMode::Plain, "", cjkCharacters(500)});
    for (const Request& r : requests) {
        checkSubset(r);
    }
}

}  // namespace

namespace {

// OpenType fonts with CFF outlines: Latin faces with subroutines, and a
// CID-keyed collection member of 65535 glyphs in 18 font DICTs.
TEST(SubsetOracle, InstalledCffFonts) {
    const std::string sans = cffTestFont(kNimbusSans);
    const std::string roman = cffTestFont(kNimbusRoman);
    const std::string cjk = cffTestFont(kNotoSansCjk);
    for (const std::string& path : {sans, roman, cjk}) {
        ASSERT_TRUE(installed(path.c_str())) << path;
    }
    std::string ascii(256, '.');
    // Marks the 95 printable ASCII bytes, 0x20 to 0x7E; 127 is left out.
    for (int c = 32; c < 127; ++c) {
        ascii[static_cast<size_t>(c)] = '!';
    }
    std::string allBytes(256, '!');
    std::set<int32_t> cjkText = cjkCharacters(500);
    // Space, A and the ideographic full stop lie below U+4E00, so none repeats a generated
    // character and the set grows to 503.
    cjkText.insert({0x20, 0x41, 0x3002});
    std::vector<Request> requests;
    requests.push_back({sans, "Nimbus Sans", 0, SubsetMode::Ansi, ascii, {}});
    requests.push_back({sans, "Nimbus Sans", 0, SubsetMode::Ansi, allBytes, {}, 1, 1250});
    requests.push_back({roman, "Nimbus Roman", 0, SubsetMode::Unicode, "",
                        unitsOf(u"Caf\u00E9 \u00C5ngstr\u00F6m \u0141\u00F3d\u017A \u20AC")});
    requests.push_back({roman, "Nimbus Roman", 0, SubsetMode::Plain, "", unitsOf(u"Quick fox")});
    requests.push_back(
        {cjk, "Noto Sans CJK SC", kNotoSansCjkScMember, SubsetMode::Plain, "", cjkText});
    requests.push_back({cjk, "Noto Sans CJK SC", kNotoSansCjkScMember, SubsetMode::Unicode, "",
                        unitsOf(u"\u4E2D\u6587\u5B57\u4F53 ABC"), 1});
    for (const Request& r : requests) {
        checkSubset(r);
    }
}

}  // namespace
