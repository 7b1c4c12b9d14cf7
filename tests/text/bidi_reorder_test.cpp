/*
 * Runs formatBIDIString on hand-written byte strings and on random text, and compares the bytes it
 * writes with the expected visual order. Most cases go through the local reorder, which owns the
 * output buffer and checks the returned length and a guard byte, while hex makes non-ASCII results
 * readable on failure. The parameterised tests repeat the same patterns for 1255 and 1256, with
 * two Right letters supplied per code page. The last test has no written answers: it takes them
 * from bidi_reference::reorder.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bidi_reference.h"
#include "pdfbytes.h"

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        // Values from 0x80 up keep their bit pattern, so 0xE0 is stored as byte E0 even where char
        // is signed.
        out += static_cast<char>(v);
    }
    return out;
}

// The export on text, with a guard byte after dst to catch writes past len.
std::string reorder(const std::string& text, int codePage) {
    // The extra byte also keeps dst non-empty for empty text, so data() and back() stay valid.
    std::vector<char> dst(text.size() + 1, '\x5A');
    const int32_t n =
        formatBIDIString(text.data(), static_cast<int32_t>(text.size()), dst.data(), codePage);
    EXPECT_EQ(n, static_cast<int32_t>(text.size()));
    EXPECT_EQ(dst.back(), '\x5A');
    return std::string(dst.data(), text.size());
}

std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that c >> 4 stays within 0 to 15. A signed E0 would be negative and index
    // before the digits.
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

struct Example {
    std::string in;
    std::string out;
};

TEST(FormatBidi, HebrewExamples) {
    // The expected strings follow from how neutrals resolve. In E0 20 33 2E 31 34 20 E1 the lone
    // 2E joins its digits, so 3.14 moves as one piece; the two commas in the next case are not a
    // lone separator, so 1 and 2 trade places. In 31 32 20 E0 no strong byte precedes the digits,
    // so they take the paragraph direction, Right because of E0. In the last case the Left letter
    // x follows the neutrals after E0, which makes them Left and leaves the text unchanged.
    const Example examples[] = {
        {"plain ascii, 12:30 (x)", "plain ascii, 12:30 (x)"},
        {bytes({0xE0, 0xE1, 0xE2}), bytes({0xE2, 0xE1, 0xE0})},
        {bytes({0x61, 0x62, 0x63, 0x20, 0xE0, 0xE1, 0xE2, 0x20, 0x64, 0x65, 0x66}),
         bytes({0x61, 0x62, 0x63, 0x20, 0xE2, 0xE1, 0xE0, 0x20, 0x64, 0x65, 0x66})},
        {bytes({0xE0, 0xE1, 0x20, 0x31, 0x32, 0x33, 0x20, 0xE2}),
         bytes({0xE2, 0x20, 0x31, 0x32, 0x33, 0x20, 0xE1, 0xE0})},
        {bytes({0xE0, 0x20, 0x33, 0x2E, 0x31, 0x34, 0x20, 0xE1}),
         bytes({0xE1, 0x20, 0x33, 0x2E, 0x31, 0x34, 0x20, 0xE0})},
        {bytes({0xE0, 0x20, 0x31, 0x2C, 0x2C, 0x32, 0x20, 0xE1}),
         bytes({0xE1, 0x20, 0x32, 0x2C, 0x2C, 0x31, 0x20, 0xE0})},
        {bytes({0x31, 0x32, 0x20, 0xE0}), bytes({0xE0, 0x20, 0x31, 0x32})},
        {bytes({0xE0, 0x20, 0x28, 0xE1, 0x29, 0x20, 0xE2}),
         bytes({0xE2, 0x20, 0x28, 0xE1, 0x29, 0x20, 0xE0})},
        {bytes({0xE0, 0x20, 0x28, 0x78, 0x29, 0x20, 0xE1}),
         bytes({0xE0, 0x20, 0x28, 0x78, 0x29, 0x20, 0xE1})},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(hex(reorder(e.in, 1255)), hex(e.out)) << hex(e.in);
    }
}

TEST(FormatBidi, NothingIsWrittenForEmptyOrNegativeLength) {
    char dst[4] = {'k', 'k', 'k', 'k'};
    const char src[] = "\xE0\xE1";
    EXPECT_EQ(formatBIDIString(src, 0, dst, 1255), 0);
    EXPECT_EQ(formatBIDIString(src, -5, dst, 1255), 0);
    EXPECT_EQ(std::string(dst, 4), "kkkk");
}

TEST(FormatBidi, CodePagesWithoutTablesKeepTheText) {
    // Holds Right bytes of both supported code pages (E0 and E1 for 1255, C7 and C8 for 1256),
    // digits and a bracket, so reordering with either table would change the result.
    const std::string text = bytes({0xE0, 0xE1, 0x20, 0x31, 0x32, 0x28, 0xC7, 0xC8});
    for (int codePage : {1252, 1254, 0, 65001}) {
        EXPECT_EQ(hex(reorder(text, codePage)), hex(text)) << codePage;
    }
}

// right1 and right2 must be of class Right in codePage, and must differ, or a swap of the two
// would not show in the output.
struct CodePageLetters {
    int codePage;
    int right1;
    int right2;
};

class FormatBidiByCodePage : public ::testing::TestWithParam<CodePageLetters> {};

// Each number-neutral byte between two digits inside Right text: a
// separator makes one number of the three bytes, any other byte leaves two
// numbers that swap places.
TEST_P(FormatBidiByCodePage, NumberNeutralsBetweenDigits) {
    const auto [codePage, r1, r2] = GetParam();
    // kTables holds 1255 at index 0 and 1256 at index 1.
    const auto classes = bidi_reference::parse(bidi_reference::kTables[codePage == 1255 ? 0 : 1]);
    int separators = 0;
    for (int b = 0; b < 256; ++b) {
        if (classes.kind[b] != bidi_reference::Kind::NumberNeutral) {
            continue;
        }
        // For b = 2E the middle stays 31 2E 32. For b = 2B, number-neutral but not a separator, it
        // becomes 32 2B 31. The outer letters swap in both cases, which shows that the whole text
        // ran Right.
        const std::string in = bytes({r1, 0x20, 0x31, b, 0x32, 0x20, r2});
        const std::string joined = bytes({r2, 0x20, 0x31, b, 0x32, 0x20, r1});
        const std::string apart = bytes({r2, 0x20, 0x32, b, 0x31, 0x20, r1});
        EXPECT_EQ(hex(reorder(in, codePage)), hex(classes.separator[b] ? joined : apart))
            << std::hex << b;
        separators += classes.separator[b];
    }
    // Makes sure the joined branch was really exercised: the lists give 34 separators for 1255 and
    // 18 for 1256.
    EXPECT_GT(separators, 10);
}

TEST_P(FormatBidiByCodePage, PlainNeutralsNeverJoinNumbers) {
    const auto [codePage, r1, r2] = GetParam();
    // These five bytes are Neutral in both code pages, so even a single one between digits splits
    // them into two numbers.
    for (int b : {0x20, 0x21, 0x26, 0x3B, 0x5F}) {
        const std::string in = bytes({r1, 0x31, b, 0x32, r2});
        EXPECT_EQ(hex(reorder(in, codePage)), hex(bytes({r2, 0x32, b, 0x31, r1}))) << b;
    }
}

TEST_P(FormatBidiByCodePage, SeparatorsAtTheEnds) {
    const auto [codePage, r1, r2] = GetParam();
    // At the end of the text a neutral run is resolved as if the paragraph direction followed it.
    // With r1 present that is Right, so the trailing 2C in the second case moves to the front.
    const Example examples[] = {
        // A separator first or last has no digit on one side and stays apart.
        {bytes({0x2E, 0x35, 0x20, r1}), bytes({r1, 0x20, 0x35, 0x2E})},
        {bytes({r1, 0x20, 0x35, 0x2C}), bytes({0x2C, 0x35, 0x20, r1})},
        {bytes({0x3A, 0x31, 0x32, 0x3A, r1, r2}), bytes({r2, r1, 0x3A, 0x31, 0x32, 0x3A})},
        // Without any Right byte nothing moves.
        {bytes({0x2C, 0x31, 0x2C}), bytes({0x2C, 0x31, 0x2C})},
        // Digits and separators only, inside Right text: one number.
        {bytes({r1, 0x31, 0x2E, 0x32, 0x2E, 0x33}), bytes({0x31, 0x2E, 0x32, 0x2E, 0x33, r1})},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(hex(reorder(e.in, codePage)), hex(e.out)) << hex(e.in);
    }
}

TEST_P(FormatBidiByCodePage, BracketsMirrorOnlyInRightRuns) {
    const auto [codePage, r1, r2] = GetParam();
    // A mirrored pair looks unchanged after reversal: in r1 [ r2 ] the closing bracket comes out
    // first, as an opening one. Braces are only reversed, so the expected text starts with } r2 {.
    const Example examples[] = {
        // Inside a Right run every pair is mirrored; braces are not.
        {bytes({r1, '[', r2, ']', r1, '<', r2, '>', r1, '{', r2, '}'}),
         bytes({'}', r2, '{', r1, '<', r2, '>', r1, '[', r2, ']', r1})},
        {bytes({r1, '(', '(', r2, ')', ')'}), bytes({'(', '(', r2, ')', ')', r1})},
        // Brackets in a Left run stay as they are.
        {bytes({'a', '(', 'b', ')', '[', 'c', ']', ' ', r1}),
         bytes({'a', '(', 'b', ')', '[', 'c', ']', ' ', r1})},
        // Between a Left and a Right byte they resolve Left and stay.
        {bytes({'x', '(', r1, ')', 'y'}), bytes({'x', '(', r1, ')', 'y'})},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(hex(reorder(e.in, codePage)), hex(e.out)) << hex(e.in);
    }
}

TEST_P(FormatBidiByCodePage, NeutralsAndDigitsAloneStayInPlace) {
    const auto [codePage, r1, r2] = GetParam();
    // With no Right byte the paragraph is Left and the digits follow it, so no run is reversed.
    // The last string does the same with 80, A0 and B9, which are number-neutral in both code
    // pages.
    for (const std::string& text :
         {std::string("12 34"), std::string("  ( 1.5 ) - 3,,4 "), std::string("#12:30%"),
          bytes({0x31, 0x80, 0x32, 0xA0, 0x33, 0xB9})}) {
        EXPECT_EQ(hex(reorder(text, codePage)), hex(text));
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, FormatBidiByCodePage,
                         ::testing::Values(CodePageLetters{1255, 0xE0, 0xE1},
                                           CodePageLetters{1256, 0xC7, 0xC8}),
                         [](const auto& info) { return std::to_string(info.param.codePage); });

// Text that exercises every rule: right and left letters, digits,
// separators, brackets and any other byte.
std::string randomText(std::mt19937& random, size_t length, int codePage) {
    const std::string right = codePage == 1255 ? bytes({0xE0, 0xE5, 0xEA, 0xF9, 0xD3, 0xFE})
                                               : bytes({0xC7, 0xC8, 0xD3, 0xE1, 0xE4, 0xFF});
    const std::string pools[] = {right, "abcXYZ", "0123456789", ".,:/#$%",
                                 "+-",  "  ",     "()[]<>{}",   std::string()};
    // The weights add up to 100, so they read as percentages, in the order of pools: 30 for a
    // Right letter, 7 for the empty pool.
    const int weights[] = {30, 15, 20, 10, 3, 10, 5, 7};
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    std::string text;
    text.reserve(length);
    while (text.size() < length) {
        const std::string& pool = pools[pick(random)];
        // The empty pool stands for an arbitrary byte, which brings in control characters and
        // classes the other pools leave out.
        if (pool.empty()) {
            text += static_cast<char>(random() & 0xFF);
        } else {
            text += pool[random() % pool.size()];
        }
    }
    return text;
}

TEST_P(FormatBidiByCodePage, LongTextMatchesTheStraightforwardReordering) {
    const int codePage = GetParam().codePage;
    // A fixed seed per code page repeats the same texts on each run with a given standard library.
    std::mt19937 random(static_cast<uint32_t>(codePage));
    for (size_t length : {size_t{100000}, size_t{3}, size_t{17}, size_t{40000}}) {
        // Short lengths get 2000 rounds to vary the combinations at the edges; the long ones get
        // two, enough to carry runs and state across a large buffer.
        for (int round = 0; round < (length < 100 ? 2000 : 2); ++round) {
            const std::string text = randomText(random, length, codePage);
            const std::string got = reorder(text, codePage);
            const std::string want = bidi_reference::reorder(text, codePage);
            ASSERT_EQ(got, want) << "length " << length << ": " << (length < 100 ? hex(text) : "");
        }
    }
}

}  // namespace
