// The report tool's bidirectional ordering: the direction of each line of a
// cell from its first strong character, and the order its runs are drawn in.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include "bidi_levels.h"

namespace {

// The line as drawn from left to right: right-to-left runs reversed.
std::u16string drawn(std::u16string_view line, bool rightToLeft) {
    std::u16string out;
    for (const report::VisualRun& run : report::visualRuns(report::lineLevels(line, rightToLeft))) {
        std::u16string part(line.substr(run.first, run.count));
        if (run.rightToLeft) {
            part.assign(part.rbegin(), part.rend());
        }
        out += part;
    }
    return out;
}

TEST(BidiParagraph, FirstStrongCharacterGivesTheDirection) {
    struct Case {
        const char* name;
        std::u16string text;
        bool rightToLeft;
    };
    const Case cases[] = {
        {"Latin first", u"Total \u05E9\u05DC\u05D5\u05DD", false},
        {"Arabic first", u"\u0645\u0631\u062D\u0628\u0627 Total", true},
        {"Hebrew first", u"\u05E9\u05DC\u05D5\u05DD 12 abc", true},
        {"digits first, then Hebrew", u"2024 - \u05E9\u05DC\u05D5\u05DD abc", true},
        {"digits first, then Latin", u"42 abc \u05E9", false},
        {"neutral only", u"(12) - 3.5 % \u2026", false},
        {"empty", u"", false},
        {"punctuation, then Arabic", u"\u00AB! \u0646\u0635", true},
        {"an isolate is skipped", u"\u2067\u05E9\u2069 abc \u05E9", false},
        {"an unclosed isolate hides the rest", u"\u2066abc \u05E9", false},
        {"right-to-left mark", u"\u200F 12 abc", true},
        {"Hebrew presentation form", u"\uFB2A abc", true},
        {"Greek and ideographs are left to right", u"\u03A9 \u4E2D \u05E9", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report::runsRightToLeft(c.text), c.rightToLeft) << c.name;
    }
}

TEST(BidiParagraph, RunsAreDrawnInVisualOrder) {
    struct Case {
        const char* name;
        std::u16string line;
        bool rightToLeft;
        std::u16string drawn;
    };
    // Hebrew: a b g = U+05D0 U+05D1 U+05D2; Arabic: U+0627 U+0628 U+062C.
    const Case cases[] = {
        {"Hebrew inside Latin", u"ab \u05D0\u05D1\u05D2 cd", false, u"ab \u05D2\u05D1\u05D0 cd"},
        {"a number joins two Hebrew words in Latin text", u"ab \u05D0\u05D1 12 \u05D2 cd", false,
         u"ab \u05D2 12 \u05D1\u05D0 cd"},
        {"Latin inside Hebrew", u"\u05D0\u05D1 ab cd \u05D2", true, u"\u05D2 ab cd \u05D1\u05D0"},
        {"a number inside Hebrew keeps its order", u"\u05D0 12.5 \u05D1", true,
         u"\u05D1 12.5 \u05D0"},
        {"a number after Latin in Hebrew goes with the Latin", u"\u05D0 ab 12 \u05D1", true,
         u"\u05D1 ab 12 \u05D0"},
        {"Arabic numbers", u"\u0627 12 \u0628\u062C", true, u"\u062C\u0628 12 \u0627"},
        {"a currency sign goes with its number", u"\u05D0 \u20AC12 \u05D1", true,
         u"\u05D1 \u20AC12 \u05D0"},
        {"a neutral between directions takes the paragraph's", u"ab - \u05D0\u05D1", true,
         u"\u05D1\u05D0 - ab"},
        {"spaces at the end stay at the end", u"ab \u05D0\u05D1  ", false, u"ab \u05D1\u05D0  "},
        {"a Hebrew point stays on its letter", u"\u05D0\u05B8\u05D1 ab", false,
         u"\u05D1\u05B8\u05D0 ab"},
        {"left to right only", u"abc 12", false, u"abc 12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drawn(c.line, c.rightToLeft), c.drawn) << c.name;
    }
}

#ifndef _WIN32
// GNU FriBidi as the oracle (its levels without bracket pairs, which the
// tool resolves as other neutrals) on random lines of every type the tool's
// cells hold: letters of both directions, both kinds of digits, separators,
// terminators, marks and spaces. Only the Linux build can load it; the
// ordering is the same code in both binaries.
TEST(BidiParagraph, LevelsAgreeWithFribidi) {
    void* library = dlopen("libfribidi.so.0", RTLD_NOW);
    ASSERT_NE(library, nullptr) << "libfribidi0 (scripts/setup.sh) is not installed";
    using GetTypes = void (*)(const uint32_t*, int, uint32_t*);
    using GetLevels = int8_t (*)(const uint32_t*, const void*, int, uint32_t*, int8_t*);
    auto getTypes = reinterpret_cast<GetTypes>(dlsym(library, "fribidi_get_bidi_types"));
    auto getLevels =
        reinterpret_cast<GetLevels>(dlsym(library, "fribidi_get_par_embedding_levels_ex"));
    ASSERT_TRUE(getTypes && getLevels);
    constexpr uint32_t kParagraphByFirstStrong = 0x40;  // FRIBIDI_PAR_ON
    constexpr uint32_t kRightToLeft = 0x111;            // FRIBIDI_PAR_RTL
    const std::u16string alphabet =
        u"abXY\u05D0\u05D1\u05D2\u0627\u0628\u062C0123\u0661\u0662\u06F1   ,.-+$%:/"
        u"\u20AC\u00A0\u05B8\u064B\u2026()!\u00AB\u4E2D";
    std::mt19937 random(21);
    for (int round = 0; round < 5000; ++round) {
        std::u16string line(1 + random() % 14, u' ');
        for (char16_t& unit : line) {
            unit = alphabet[random() % alphabet.size()];
        }
        std::vector<uint32_t> codes(line.begin(), line.end());
        std::vector<uint32_t> types(codes.size());
        std::vector<int8_t> expected(codes.size());
        getTypes(codes.data(), static_cast<int>(codes.size()), types.data());
        uint32_t direction = kParagraphByFirstStrong;
        ASSERT_GT(getLevels(types.data(), nullptr, static_cast<int>(codes.size()), &direction,
                            expected.data()),
                  0);
        bool rightToLeft = report::runsRightToLeft(line);
        ASSERT_EQ(rightToLeft, direction == kRightToLeft) << round;
        std::vector<uint8_t> levels = report::lineLevels(line, rightToLeft);
        ASSERT_EQ(std::vector<int8_t>(levels.begin(), levels.end()), expected) << round;
    }
    dlclose(library);
}
#endif

}  // namespace
