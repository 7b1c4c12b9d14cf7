// Compact subsets (the opt-in for PDF viewers): what fontTools and FreeType
// read from them (compact_oracle.py), the same results as the ordinary
// subset, and, in PDFs, the same pixels as the ordinary subset in pdftoppm
// and mutool.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>

#include "fixture_fonts.h"
#include "fonts/font_params_support.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::testing;
namespace support = pdfbytes::testing;

// Gives the oracle's list form, so {0x41, 0xC0} becomes "0x41,0xc0". The prefix is written by hand
// because std::hex alone adds none, and an empty list gives an empty string.
std::string hexList(const std::vector<int>& values) {
    std::ostringstream out;
    for (size_t i = 0; i < values.size(); ++i) {
        out << (i ? "," : "") << "0x" << std::hex << values[i];
    }
    return out.str();
}

// Each case is built twice from the same source, ordinary and then compact. The two runs must
// agree on widths and missing codes, and the compact file alone then goes to the oracle. In the
// first case 0xE9 is in the usage but not in oracleChars, since it is the code without a glyph.
TEST(CompactSubset, FixturesInEveryModeKeepTheirResults) {
    struct Case {
        const char* name;
        const char* fixture;
        SubsetMode mode;
        bool glyphIds;
        std::string usage;             // Ansi
        std::set<int32_t> characters;  // Plain
        std::vector<int> oracleChars;  // what the cmap must map (Ansi, Plain)
    };
    const Case cases[] = {
        {"ansi, a code without glyph",
         "basic.ttf",
         SubsetMode::Ansi,
         false,
         usageOf("AC E\xe9"),
         {},
         {0x41, 0x43, 0x20, 0x45}},
        {"ansi without cmap", "basic.ttf", SubsetMode::Ansi, true, usageOf("B"), {}, {}},
        {"ansi, symbol map",
         "symbol_f020.ttf",
         SubsetMode::Ansi,
         false,
         usageOf("AZ"),
         {},
         {0xF041, 0xF020}},
        {"plain, composites",
         "composites.ttf",
         SubsetMode::Plain,
         false,
         "",
         {0x41, 0xC0},
         {0x41, 0xC0}},
        {"plain, long loca",
         "loca_long.ttf",
         SubsetMode::Plain,
         false,
         "",
         {0x20, 0x42},
         {0x20, 0x42}},
        {"plain, segments out of order, glyph id array",
         "cmap_format4_unsorted.ttf",
         SubsetMode::Plain,
         false,
         "",
         {0x20, 0x41, 0x43, 0x61},
         {0x20, 0x41, 0x43, 0x61}},
        {"unicode", "composites.ttf", SubsetMode::Unicode, false, "", {}, {}},
    };
    const std::string dir = support::scratchDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = support::fixtureFont(c.fixture);
        std::vector<std::vector<uint8_t>> subsets;
        std::vector<std::vector<uint16_t>> widths;
        std::vector<std::vector<int32_t>> missing;
        // The order fixes the indexes used below: entry 0 of subsets, widths and missing is the
        // ordinary run, entry 1 the compact one.
        for (bool compact : {false, true}) {
            // Set before reading: the compact subset reads loca, hmtx and the
            // cmap on demand, and must give the values of the full reading.
            auto font = std::make_unique<TrueTypeFont>("Fixture Sans");
            font->setCompactSubset(compact);
            font->useFontBytes(support::readFile(source));
            font->readFont();
            font->setGlyphIdOutput(c.glyphIds ? 1 : 0);
            font->setUnicodeMode(c.mode == SubsetMode::Unicode ? 1 : 0);
            // The fill value makes a slot that only one of the two runs writes show up when the
            // widths are compared.
            widths.emplace_back(520, 0xAAAA);
            // Ansi needs no collecting step, because its characters arrive in the usage string
            // given to buildSubsetFont. The other two modes must name theirs before the subset is
            // built.
            if (c.mode == SubsetMode::Plain) {
                font->collectCharacterSet(c.characters);
            } else if (c.mode == SubsetMode::Unicode) {
                pdfbytes::text::CodeMap map(pdfbytes::text::kUnicodeMapInitialBuckets);
                map.emplace(uint16_t{0xC1}, uint16_t{1});
                map.emplace(uint16_t{0x42}, uint16_t{2});
                font->collectUnicodeMap(map, widths.back());
            }
            subsets.push_back(font->buildSubsetFont(c.usage, 1252, c.mode, widths.back()));
            // Comes after the build and before missingCodes() is read, in both runs alike, so that
            // the two lists are compared at the same stage.
            font->finishMissingCodes(1252);
            missing.push_back(font->missingCodes());
        }
        EXPECT_EQ(widths[0], widths[1]);
        EXPECT_EQ(missing[0], missing[1]);
        // The mode and the ".ids" part keep apart the two Ansi cases that share basic.ttf; with
        // the fixture name alone the later one would overwrite the earlier.
        const std::string path = dir + "/" + c.fixture + "." + std::to_string(int(c.mode)) +
                                 (c.glyphIds ? ".ids" : "") + ".ttf";
        support::writeFile(path, subsets[1]);
        std::vector<std::string> options;
        // Tested before the mode, because the glyph id case is an Ansi case too and would
        // otherwise pass an empty character list. Without a cmap the glyph has to be named by its
        // number.
        if (c.glyphIds) {
            options = {"--glyph-ids", "--glyphs=3"};
        } else if (c.mode == SubsetMode::Unicode) {
            options = {"--format6"};
        } else {
            options = {"--chars=" + hexList(c.oracleChars)};
        }
        EXPECT_EQ(compactDifferences(source, path, options), "");
    }
}

// One font line of pdf_font_check.py for a subset getFParam wrote.
std::string fontLine(const std::string& name, const std::string& kind, const FParam& p,
                     int32_t length, int first, int last) {
    // The descriptor values come from a call of their own with mode word 20 on the same face; p
    // supplies only the face, the stream path and the widths.
    FParam descriptor;
    descriptor.face = p.face;
    descriptor.modeWord = 20;
    EXPECT_EQ(descriptor.call(), 0);
    const auto& d = descriptor.out;
    std::ostringstream out;
    out << "font\t" << name << "\t" << kind << "\t" << p.streamPath << "\t" << length << "\t"
        << first << "\t" << (kind == "ansi" ? 32 : 4) << "\t" << d[23] << "\t" << -d[24] << "\t"
        << d[29] << " " << d[30] << " " << d[31] << " " << d[32] << "\t";
    // The width of code c stands at index c + 2, so code 32 is read from widths[34] and code 1
    // from widths[3]. The ansi range 32 to 255 writes 224 widths.
    for (int c = first; c <= last; ++c) {
        out << p.widths[static_cast<size_t>(c + 2)] << " ";
    }
    return out.str() + "\n";
}

// The loop variable must be unsigned: a negative char would be widened to an int with leading F
// digits and cut to "FF" by the three-byte buffer. As it stands, the byte 0xE9 gives "E9".
std::string hexBytes(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        out += digits;
    }
    return out;
}

// One face with the text and modes to try on it. Mode 8 is treated as the one-byte kind and any
// other as the code-map kind. An entry kept out of the PDF still has its two subsets compared and
// its compact one checked by the oracle.
struct InstalledFace {
    const char* name;
    std::string file;
    int member;
    const char* text;  // UTF-8, for the code map
    std::vector<int16_t> modes;
    // CFF fonts under codes of a code map are not set in the PDF: a simple
    // font with CFF outlines draws by its own encoding, and a CID-keyed one
    // is no simple font.
    bool inPdf = true;
};

// Each face's ordinary and compact subsets of one text, the one-byte kind and
// the code-map kind, set in one PDF: each compact page must render as its
// ordinary page in both viewers, every compact subset must pass the oracle,
// and both calls must give the host the same values.
void expectCompactRendersAsOrdinary(const std::vector<InstalledFace>& faces) {
    // The last two bytes are U+00E9 and U+20AC in this code page, which is why the oracle's
    // character list for mode 8 below ends in 0xe9 and 0x20ac.
    const std::string latin = "Hello World \xe9\x80";  // code page 1252
    const std::string dir = support::scratchDir();
    std::string layout, pages;
    int page = 0;
    for (const InstalledFace& face : faces) {
        SCOPED_TRACE(face.name);
        int32_t codeMap = 0, none = 0, counter = 0;
        ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
        // Four hex digits per UTF-8 byte are room enough even for 16-bit codes, since a UTF-8 text
        // never has more UTF-16 units than bytes. Only the first two digits per counted code are
        // used afterwards.
        std::string digits(4 * std::strlen(face.text), '\0');
        const int32_t count =
            _mo_MakeUnicodeString(face.text, static_cast<int32_t>(std::strlen(face.text)), &codeMap,
                                  &counter, digits.data(), 0, 65001, 0, nullptr);
        ASSERT_GT(count, 0);
        const std::string codes = digits.substr(0, 2 * static_cast<size_t>(count));
        // Files are named by the position in the list, not by the face, because a face may be
        // listed more than once. The compact subset of the first face in mode 8 ends in
        // "0-8-1.ttf".
        const std::string base = dir + "/" + std::to_string(&face - faces.data());
        for (int16_t mode : face.modes) {
            FParam calls[2];
            for (int compact = 0; compact < 2; ++compact) {
                FParam& p = calls[compact];
                p.face = face.name;
                // The two calls differ only in this bit and in their file paths, so a difference
                // in the returned values comes from the compact subset.
                p.modeWord =
                    static_cast<int16_t>(mode | (compact ? PDFBYTES_FPARAM_COMPACT_SUBSET : 0));
                p.usage = usageOf(latin);
                p.mapHandle = codeMap;
                p.fontPath =
                    base + "-" + std::to_string(mode) + "-" + std::to_string(compact) + ".ttf";
                p.streamPath = p.fontPath + ".stream";
                const int32_t length = p.call();
                ASSERT_GT(length, 0) << "mode " << mode;
                // Fonts are numbered from 0 and pages from 1: the first pair is F0 and F1 on pages
                // 1 and 2, the next F2 and F3 on pages 3 and 4. The counter moves on by two only
                // after both calls, and only for faces set in the PDF.
                const std::string name = "F" + std::to_string(page + compact);
                const bool ansi = mode == 8;
                if (face.inPdf) {
                    // For the code-map kind widths[1] gives the last code, so the line covers
                    // codes 1 up to that one.
                    layout += fontLine(name, ansi ? "ansi" : "codes", p, length, ansi ? 32 : 1,
                                       ansi ? 255 : p.widths[1]);
                    pages += "page\t" + name + "\t" + (ansi ? hexBytes(latin) : codes) + "\t-\n";
                }
            }
            EXPECT_EQ(calls[0].out, calls[1].out) << "mode " << mode;
            EXPECT_EQ(calls[0].widths, calls[1].widths) << "mode " << mode;
            // Equal values alone would also pass if the bit were ignored; the strictly smaller
            // file shows that it took effect.
            EXPECT_LT(support::readFile(calls[1].fontPath).size(),
                      support::readFile(calls[0].fontPath).size());
            if (face.inPdf) {
                pages +=
                    "same\t" + std::to_string(page + 1) + "\t" + std::to_string(page + 2) + "\n";
                page += 2;
            }
            std::vector<std::string> options{"--format6"};
            if (mode == 8) {
                options = {"--chars=0x48,0x65,0x6c,0x6f,0x20,0x57,0x72,0x64,0xe9,0x20ac"};
            }
            options.push_back("--member=" + std::to_string(face.member));
            EXPECT_EQ(compactDifferences(face.file, calls[1].fontPath, options), "")
                << "mode " << mode;
        }
        _mo_MUSRelease(codeMap, 0, 0);
    }
    // One PDF holds the pages of all the faces. Font lines are gathered apart from page lines so
    // that every font stands in the layout before the first page that uses it.
    support::writeFile(dir + "/layout.txt", layout + pages);
    const std::string report = dir + "/report.txt";
    EXPECT_EQ(support::runPython({support::testScriptPath("fonts/pdf_font_check.py"),
                                  dir + "/layout.txt", dir + "/fonts.pdf"},
                                 report, report),
              0)
        << support::readText(report);
}

// The texts here feed the code map only; mode 8 sets the same Latin line for each face that has
// it.
TEST(CompactSubset, InstalledFacesRenderAsTheirOrdinarySubsets) {
    expectCompactRendersAsOrdinary({
        {"Liberation Sans", kLiberationSans, 0, "Compact \xc3\xa9t\xc3\xa9 \xe2\x82\xac", {8, 10}},
        {"DejaVu Sans", kDejaVuSans, 0, "Compact \xd0\x96\xd0\xb8 \xe2\x82\xac", {8, 10}},
        {"WenQuanYi Zen Hei", kZenHei, 0, "\xe4\xb8\xad\xe6\x96\x87 Ab \xe5\xad\x97", {8, 10}},
        {"Droid Sans Fallback",
         kDroidFallback,
         0,
         "\xe4\xb8\xad\xe6\x96\x87 \xe5\xad\x97\xe4\xbd\x93",
         {10}},  // no Latin letters
    });
}

// CFF outlines keep their glyph slots; the other tables are cut as for glyf.
// Runs on the cff font set.
TEST(CompactCff, InstalledCffFacesRenderAsTheirOrdinarySubsets) {
    // Nimbus Sans is listed twice because inPdf holds for a whole entry: its mode 8 subsets are
    // rendered, its mode 10 subsets only compared and given to the oracle.
    expectCompactRendersAsOrdinary({
        {"Nimbus Sans", cffTestFont(kNimbusSans), 0, "Compact \xc3\xa9t\xc3\xa9", {8}},
        {"Nimbus Sans", cffTestFont(kNimbusSans), 0, "Compact \xc3\xa9t\xc3\xa9", {10}, false},
        {"Noto Sans CJK SC",
         cffTestFont(kNotoSansCjk),
         kNotoSansCjkScMember,
         "\xe4\xb8\xad\xe6\x96\x87 Ab \xe5\xad\x97",
         {10},
         false},
    });
}

// Two processors get the same text and only one is switched to compact, after the text was added.
// Handle 0 is tried before either exists and must return 0, where a live handle returns 1.
TEST(CompactSubset, FontProcessorWritesThemWhenAsked) {
    const std::string dir = support::scratchDir() + "/";
    EXPECT_EQ(_zu_fontProcessor_SetCompact(0, 1), 0);
    const int32_t ordinary = _zu_fontProcessor_Init();
    const int32_t compact = _zu_fontProcessor_Init();
    for (int32_t h : {ordinary, compact}) {
        ASSERT_EQ(_zu_fontProcessor_AddText(h, "Hello World", 1252, "Liberation Sans--------"), 1);
    }
    EXPECT_EQ(_zu_fontProcessor_SetCompact(compact, 1), 1);
    ASSERT_EQ(_zu_fontProcessor_WriteFontFiles(ordinary, (dir + "o").c_str()), 1);
    ASSERT_EQ(_zu_fontProcessor_WriteFontFiles(compact, (dir + "c").c_str()), 1);
    EXPECT_EQ(compactDifferences(kLiberationSans, dir + "cfont1.ttf",
                                 {"--chars=0x48,0x65,0x6c,0x6f,0x20,0x57,0x72,0x64"}),
              "");
    // Asked back, the processor writes the ordinary subset again.
    EXPECT_EQ(_zu_fontProcessor_SetCompact(compact, 0), 1);
    // Overwrites cfont1.ttf, so the oracle has to read the compact version before this call.
    ASSERT_EQ(_zu_fontProcessor_WriteFontFiles(compact, (dir + "c").c_str()), 1);
    EXPECT_EQ(support::readFile(dir + "cfont1.ttf"), support::readFile(dir + "ofont1.ttf"));
    _zu_fontProcessor_Destroy(ordinary);
    _zu_fontProcessor_Destroy(compact);
}

}  // namespace
