// The line-breaking scan on a measure in which every character is 10 wide.
#include "text/word_wrap.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "fixed_width_measure.h"

namespace {

using namespace pdfbytes::text;
using pdfbytes::testing::FixedWidthMeasure;
using pdfbytes::testing::kFixedPixelsPerInch;

struct Line {
    int32_t first;
    int32_t last;
    int32_t width;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& line) {
    return os << "(" << line.first << ", " << line.last << ", " << line.width << ")";
}

template <class Char>
std::vector<Line> wrap(const TextCharacters<Char>& characters, float maxWidth, bool rescan) {
    std::vector<int32_t> room(LineRecords::roomFor(characters.text().size()), -7);
    LineRecords records(room);
    WrapOptions options{maxWidth, rescan, kFixedPixelsPerInch};
    EXPECT_TRUE(wrapLines(characters, options, FixedWidthMeasure{}, records));
    EXPECT_FALSE(records.overflowed());
    std::vector<Line> lines;
    for (size_t k = 0; k < records.count(); ++k) {
        lines.push_back({room[3 * k], room[3 * k + 1], room[3 * k + 2]});
    }
    return lines;
}

std::vector<Line> wrap(const std::string& text, float maxWidth, bool rescan,
                       uint16_t codePage = 1252) {
    return wrap(TextCharacters<char>(text, codePage), maxWidth, rescan);
}

struct WrapCase {
    const char* name;
    std::string text;
    float maxWidth;
    bool rescan;
    std::vector<Line> lines;
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class FixedWidthWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(FixedWidthWrap, GivesTheLineRecords) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap(c.text, c.maxWidth, c.rescan), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FixedWidthWrap,
    ::testing::Values(
        WrapCase{"WordsAtSpaces",
                 "hello world foo bar",
                 60,
                 false,
                 {{1, 5, 50}, {6, 11, 60}, {12, 15, 40}, {16, 19, 40}}},
        WrapCase{"WordsAtSpacesRescan",
                 "hello world foo bar",
                 60,
                 true,
                 {{1, 5, 50}, {6, 11, 60}, {12, 15, 40}, {16, 19, 40}}},
        WrapCase{"LongWordCutBetweenCharacters",
                 "hello worldwideweb",
                 60,
                 false,
                 {{1, 5, 50}, {6, 11, 60}, {12, 17, 60}, {18, 18, 10}}},
        WrapCase{"EmptyText", "", 60, false, {}},
        WrapCase{"SpacesOnly", "    ", 60, false, {{1, 4, 0}}},
        WrapCase{"SpacesOnlyRescan", "    ", 60, true, {{1, 4, 0}}},
        WrapCase{"TwoCarriageReturns", "\r\r", 60, false, {{1, 0, 0}, {2, 1, 0}}},
        WrapCase{"ZeroWidth", "abc", 0, false, {{1, 0, 0}, {1, 1, 10}, {2, 2, 10}, {3, 3, 10}}},
        WrapCase{
            "ZeroWidthRescan", "abc", 0, true, {{1, 0, 0}, {1, 1, 10}, {2, 2, 10}, {3, 3, 10}}},
        WrapCase{"TwoSpacesAtBreak", "a  b", 15, false, {{1, 1, 10}, {2, 4, 30}}},
        WrapCase{"TwoSpacesAtBreakRescan", "a  b", 15, true, {{1, 1, 10}, {3, 3, 10}, {4, 4, 10}}},
        // Without rescan the line opened at the run holds the overflowing
        // character unmeasured until the next one comes.
        WrapCase{"ThreeSpacesAtBreak", "ab   cd", 30, false, {{1, 2, 20}, {3, 6, 40}, {7, 7, 10}}},
        WrapCase{
            "ThreeSpacesAtBreakRescan", "ab   cd", 30, true, {{1, 2, 20}, {4, 6, 30}, {7, 7, 10}}},
        // The line feed of CR LF begins the next line and is measured.
        WrapCase{"CarriageReturnLineFeed", "ab\r\ncd", 60, false, {{1, 2, 20}, {4, 6, 30}}},
        WrapCase{"CarriageReturnEndsText", "ab\r", 60, false, {{1, 2, 20}}},
        WrapCase{"TrailingSpacesInRangeNotWidth", "ab  ", 60, false, {{1, 4, 20}}},
        WrapCase{"CarriageReturnAfterSpaces", "ab  \rc", 60, false, {{1, 4, 20}, {6, 6, 10}}},
        WrapCase{"RunOpensTheLine", " abcdef", 40, false, {{1, 4, 40}, {5, 7, 30}}},
        WrapCase{"RunOpensTheLineRescan", " abcdef", 40, true, {{1, 4, 40}, {5, 7, 30}}},
        WrapCase{"FitsExactly", "abc def", 70, false, {{1, 7, 70}}},
        // After a break inside a word the cut-off character opens the next
        // line; a space right after it must not push the start past it.
        WrapCase{"SpaceAfterCutCharacterRescan",
                 "abc d",
                 25,
                 true,
                 {{1, 2, 20}, {3, 3, 10}, {4, 5, 20}}},
        // The same after a break where the only run opened the line.
        WrapCase{"SpaceAfterOverflowAtRunStartRescan",
                 "ab cd e",
                 25,
                 true,
                 {{1, 2, 20}, {3, 4, 20}, {5, 5, 10}, {6, 7, 20}}},
        WrapCase{
            "SpaceAfterCutCharacter", "abc d", 25, false, {{1, 2, 20}, {3, 3, 10}, {4, 5, 20}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every character of the text lies in one record at most, in order; left
// out are only the carriage returns and, in rescan mode, the first space of
// a run at a break. With rescan every line of two or more characters fits.
TEST(FixedWidthWrap, RecordsCoverTheTextInOrder) {
    const std::string text =
        "The quick brown fox  jumps over\r\nthe lazy dog; averyveryverylongword at the end   ";
    for (bool rescan : {false, true}) {
        for (float maxWidth : {0.0f, 15.0f, 55.0f, 100.0f, 1000.0f}) {
            SCOPED_TRACE(::testing::Message() << "rescan " << rescan << " maxWidth " << maxWidth);
            const auto lines = wrap(text, maxWidth, rescan);
            ASSERT_LE(lines.size(), text.size() + 1);
            size_t next = 1;
            for (const Line& line : lines) {
                const auto first = static_cast<size_t>(line.first);
                if (first == next + 1) {
                    const char skipped = text[next - 1];
                    EXPECT_TRUE(skipped == '\r' || (rescan && skipped == ' ')) << line;
                    next = first;
                }
                EXPECT_EQ(first, next) << line;
                EXPECT_GE(line.last, line.first - 1) << line;
                next = static_cast<size_t>(line.last) + 1;
                size_t measuredEnd = next - 1;
                while (measuredEnd > first - 1 && text[measuredEnd - 1] == ' ') {
                    --measuredEnd;
                }
                if (rescan && measuredEnd > first) {
                    EXPECT_LE(line.width, maxWidth) << line;
                }
            }
            EXPECT_EQ(next, text.size() + 1);
        }
    }
}

TEST(FixedWidthWrap, DoubleBytePairsStayTogether) {
    // Three Shift-JIS characters of two bytes each: a width of 30 holds one
    // and a half, and the line ends before the pair instead of inside it.
    const std::string text = "\x82\xa0\x82\xa2\x82\xa4";
    EXPECT_EQ(wrap(text, 30, false, 932), (std::vector<Line>{{1, 2, 20}, {3, 4, 20}, {5, 6, 20}}));
    // Read as single bytes the same text is cut in the middle of a pair.
    EXPECT_EQ(wrap(text, 30, false, 1252), (std::vector<Line>{{1, 3, 30}, {4, 6, 30}}));
    // A lead byte before a space or at the end stays a character of its own.
    EXPECT_EQ(wrap("\x82 \x82", 1000, false, 932), (std::vector<Line>{{1, 3, 30}}));
}

TEST(FixedWidthWrap, DoubleBytePairsInEveryDoubleByteCodePage) {
    struct PairCase {
        uint16_t codePage;
        uint8_t lead;
    };
    for (const PairCase& c : {PairCase{932, 0x88}, PairCase{936, 0xb0}, PairCase{949, 0xb0},
                              PairCase{950, 0xa4}, PairCase{1361, 0x88}}) {
        std::string text;
        for (int k = 0; k < 3; ++k) {
            text += static_cast<char>(c.lead);
            text += static_cast<char>(0x61 + k);
        }
        EXPECT_EQ(wrap(text, 30, false, c.codePage),
                  (std::vector<Line>{{1, 2, 20}, {3, 4, 20}, {5, 6, 20}}))
            << c.codePage;
    }
}

TEST(FixedWidthWrap, SurrogatePairsStayTogether) {
    const std::u16string text = u"a\U0001F600b";
    EXPECT_EQ(wrap(TextCharacters<char16_t>(text), 20, false),
              (std::vector<Line>{{1, 1, 10}, {2, 3, 20}, {4, 4, 10}}));
}

// A measurement that fails stops the scan and says so.
TEST(FixedWidthWrap, FailedMeasurementIsReported) {
    std::vector<int32_t> room(LineRecords::roomFor(5));
    LineRecords records(room);
    const std::string text = "ab cd";
    int calls = 0;
    auto failing = [&](std::string_view, int32_t& cx) {
        cx = 10;
        return ++calls < 3;
    };
    EXPECT_FALSE(wrapLines(TextCharacters<char>(text, 1252), WrapOptions{100, false, 100}, failing,
                           records));
}

TEST(LineRecords, NeverWritesPastTheRoom) {
    std::vector<int32_t> room(7, -1);
    LineRecords records(std::span<int32_t>(room.data(), 6));
    records.add(1, 2, 3);
    records.add(4, 5, 6);
    records.add(7, 8, 9);
    EXPECT_EQ(records.count(), 2u);
    EXPECT_TRUE(records.overflowed());
    EXPECT_EQ(room[6], -1);
}

// The scan compares extents with the largest one that fits; it must sit
// exactly on the edge of the rounding the width takes, wherever the limit is.
TEST(LargestFitting, SitsOnTheEdgeOfTheRounding) {
    const float limits[] = {0.0f, 0.5f, 1.0f, 104.1f, 1500.0f, 6500.0f, 123456.7f, 1e9f, -3.0f};
    for (int32_t ppi : {72, 96, 120, 144}) {
        for (float limit : limits) {
            const auto width = [&](int32_t cx) { return wrapWidth(cx, ppi); };
            const int64_t edge = largestFitting(width, limit, ppi);
            ASSERT_GT(edge, INT32_MIN) << limit << " at " << ppi;
            ASSERT_LT(edge, INT32_MAX) << limit << " at " << ppi;
            EXPECT_LE(width(static_cast<int32_t>(edge)), limit) << limit << " at " << ppi;
            EXPECT_GT(width(static_cast<int32_t>(edge + 1)), limit) << limit << " at " << ppi;
        }
    }
    const auto width = [](int32_t cx) { return wrapWidth(cx, 96); };
    EXPECT_EQ(largestFitting(width, std::numeric_limits<float>::quiet_NaN(), 96), INT64_MIN);
    EXPECT_EQ(largestFitting(width, -std::numeric_limits<float>::infinity(), 96), INT64_MIN);
    EXPECT_EQ(largestFitting(width, std::numeric_limits<float>::infinity(), 96), INT32_MAX);
}

}  // namespace
