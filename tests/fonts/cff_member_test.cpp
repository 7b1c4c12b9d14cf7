// getFParam on a member of a collection with CFF outlines (Noto Sans CJK SC:
// a CID-keyed face of 65535 glyphs in 18 font DICTs whose CFF table the
// collection's members share), as a host asks for its fonts: each subset,
// ordinary and compact, read back by fontTools and FreeType against that
// member, every kept glyph with the member's outline and advance; the compact
// subsets are the smaller. Runs on the font set "cff".
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fonts/fixture_fonts.h"
#include "fonts/font_params_support.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts::testing;
namespace support = pdfbytes::testing;

constexpr const char* kFace = "Noto Sans CJK SC";

std::string utf8(char32_t c) {
    std::string out;
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
    return out;
}

std::string glyphList(const std::set<uint32_t>& glyphs) {
    std::string out;
    for (uint32_t glyph : glyphs) {
        out += (out.empty() ? "" : ",") + std::to_string(glyph);
    }
    return out;
}

std::string charsOption(const std::string& text) {
    std::string out;
    for (unsigned char c : std::set<unsigned char>(text.begin(), text.end())) {
        out += (out.empty() ? "" : ",") + std::to_string(c);
    }
    return "--chars=" + out;
}

// The subset file and its stream file agree: the stream inflates to the file
// and announces the FontFile3 form.
void expectOpenTypeStream(const FParam& p, int32_t result) {
    StreamFile stream = readStreamFile(p.streamPath);
    ASSERT_EQ(stream.headerLines.size(), 4u);
    EXPECT_EQ(stream.headerLines[1], "/Subtype /OpenType");
    EXPECT_TRUE(stream.inflatedWhole);
    EXPECT_TRUE(stream.inflated == support::readFile(p.fontPath));
    EXPECT_EQ(result, static_cast<int32_t>(stream.compressed.size()));
}

TEST(FontParamsCff, CollectionMemberSubsetsDrawTheMembersGlyphs) {
    const std::string source = cffTestFont(kNotoSansCjk);
    ASSERT_TRUE(support::fileExists(source)) << source;
    const std::string dir = support::scratchDir();

    const std::string latin = "Hello World 1234";
    std::string cjk;
    std::vector<int> chars(latin.begin(), latin.end());
    for (char32_t c = 0x4E00, k = 0; k < 500; ++k, c += 41) {
        cjk += utf8(c);
        chars.push_back(static_cast<int>(c));
    }
    const FontFacts facts = fontFacts(source, kNotoSansCjkScMember, chars);
    ASSERT_FALSE(facts.glyphOf.empty());
    const std::string member = "--member=" + std::to_string(kNotoSansCjkScMember);

    // One-byte subsets of Latin text.
    size_t sizes[2] = {};
    for (int compact = 0; compact < 2; ++compact) {
        SCOPED_TRACE(compact ? "mode 8, compact" : "mode 8");
        FParam p;
        p.face = kFace;
        p.modeWord = static_cast<int16_t>(8 | (compact ? PDFBYTES_FPARAM_COMPACT_SUBSET : 0));
        p.usage = usageOf(latin);
        p.fontPath = dir + "/ansi" + std::to_string(compact) + ".otf";
        p.streamPath = p.fontPath + ".stream";
        const int32_t result = p.call();
        ASSERT_GT(result, 0);
        expectOpenTypeStream(p, result);
        support::SubsetCheck check;
        check.source = source;
        check.member = kNotoSansCjkScMember;
        check.subset = p.fontPath;
        check.mode = "ansi";
        for (unsigned char c : std::set<unsigned char>(latin.begin(), latin.end())) {
            const int64_t glyph = facts.glyphOf.at(c);
            check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
            EXPECT_EQ(p.widths[size_t{c} + 2], facts.width(glyph)) << c;
        }
        EXPECT_EQ(compact ? compactDifferences(source, p.fontPath, {member, charsOption(latin)})
                          : support::subsetDifferences(check),
                  "");
        sizes[compact] = support::readFile(p.fontPath).size();
    }
    EXPECT_LT(sizes[1], sizes[0]);

    // Glyph-id subsets of 500 ideographs, the Type0 font of CJK text: codes
    // from the glyph map of mode 21.
    int32_t codeMap = 0, glyphMap = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &glyphMap, 1), 0);
    FParam fill;
    fill.face = kFace;
    fill.modeWord = 21;
    fill.mapHandle = glyphMap;
    ASSERT_EQ(fill.call(), 0);
    std::string digits(4 * cjk.size(), '\0');
    ASSERT_EQ(_mo_MakeUnicodeString(cjk.data(), static_cast<int32_t>(cjk.size()), &codeMap,
                                    &counter, digits.data(), 0, 65001, 1, &glyphMap),
              2 * 500);
    for (int compact = 0; compact < 2; ++compact) {
        SCOPED_TRACE(compact ? "mode 10, compact" : "mode 10");
        FParam p;
        p.face = kFace;
        p.modeWord = static_cast<int16_t>(10 | PDFBYTES_FPARAM_GLYPH_IDS |
                                          (compact ? PDFBYTES_FPARAM_COMPACT_SUBSET : 0));
        p.mapHandle = codeMap;
        p.codePage = 65001;
        p.fontPath = dir + "/cjk" + std::to_string(compact) + ".otf";
        p.streamPath = p.fontPath + ".stream";
        const int32_t result = p.call();
        ASSERT_GT(result, 0);
        expectOpenTypeStream(p, result);
        ASSERT_EQ(p.out[0], 0) << "no character missing";
        ASSERT_EQ(p.out[1], 500) << "one record per character";
        std::set<uint32_t> glyphs;
        for (size_t j = 0; j < 500; ++j) {
            const int32_t glyph = p.out[2 + 2 * j];
            EXPECT_EQ(glyph, facts.glyphOf.at(p.out[3 + 2 * j])) << p.out[3 + 2 * j];
            glyphs.insert(static_cast<uint32_t>(glyph));
        }
        const size_t n = p.widths[1];
        for (size_t k = 1; k <= n; ++k) {
            EXPECT_EQ(p.widths[k + 2], facts.width(p.widths[n + 3 + k])) << k;
        }
        support::SubsetCheck check;
        check.source = source;
        check.member = kNotoSansCjkScMember;
        check.subset = p.fontPath;
        check.mode = "unicode";
        check.glyphIds = true;
        check.keptGlyphs.assign(glyphs.begin(), glyphs.end());
        EXPECT_EQ(compact
                      ? compactDifferences(source, p.fontPath,
                                           {member, "--glyph-ids", "--glyphs=" + glyphList(glyphs)})
                      : support::subsetDifferences(check),
                  "");
        sizes[compact] = support::readFile(p.fontPath).size();
    }
    EXPECT_LT(sizes[1], sizes[0]);
    _mo_MUSRelease(codeMap, glyphMap, 1);

    // The whole font: the platform delivers a member's tables at their
    // places in the collection file, which is no font file of its own.
    for (int compact = 0; compact < 2; ++compact) {
        FParam whole;
        whole.face = kFace;
        whole.modeWord = static_cast<int16_t>(9 | (compact ? PDFBYTES_FPARAM_COMPACT_SUBSET : 0));
        whole.fontPath = dir + "/whole.otf";
        whole.streamPath = dir + "/whole.stream";
        EXPECT_EQ(whole.call(), -666);
        EXPECT_FALSE(support::fileExists(whole.fontPath));
        EXPECT_FALSE(support::fileExists(whole.streamPath));
    }
}

}  // namespace
