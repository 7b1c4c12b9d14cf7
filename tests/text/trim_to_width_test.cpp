// The trim counts on a measure in which every character and the ellipsis are
// 10 wide.
#include "text/trim_to_width.h"

#include <gtest/gtest.h>

#include <string>

#include "fixed_width_measure.h"

namespace {

using namespace pdfbytes::text;
using pdfbytes::testing::FixedWidthMeasure;
using pdfbytes::testing::kFixedPixelsPerInch;

constexpr float kEllipsis = 10;

template <class Char>
int32_t trim(const TextCharacters<Char>& characters, int16_t mode, float maxWidth,
             float ellipsis = kEllipsis) {
    auto result =
        trimToWidth(characters, TrimOptions{mode, maxWidth, ellipsis, kFixedPixelsPerInch},
                    FixedWidthMeasure{});
    EXPECT_TRUE(result.has_value());
    return result.value_or(-99);
}

int32_t trim(const std::string& text, int16_t mode, float maxWidth, uint16_t codePage = 1252) {
    return trim(TextCharacters<char>(text, codePage), mode, maxWidth);
}

constexpr int32_t middle(int32_t head, int32_t tail) {
    return head * 100000 + tail;
}

struct TrimCase {
    std::string text;
    float maxWidth;
    int16_t mode;
    int32_t result;
};

TEST(FixedWidthTrim, CountsPerMode) {
    const TrimCase cases[] = {
        {"hello wonderful world", 105, 0, 10},
        {"hello wonderful world", 105, 1, 10},
        {"hello wonderful world", 105, 7, 10},
        {"hello wonderful world", 105, 2, 6},
        {"hello wonderful world", 105, 3, 9},
        {"hello wonderful world", 105, 4, 6},
        {"hello wonderful world", 105, 5, middle(5, 4)},
        {"abcdefghij", 65, 5, middle(3, 2)},
        {"abc", 1000, 5, -1},
        {"abc", 5, 5, 0},
        {"ab\rcdef", 1000, 5, -1},
        {"abcdefgh\rxyz", 55, 5, middle(2, 2)},
        {"\rabc", 100, 5, -1},
        {"\rabc", 10, 5, 0},
        {"", 100, 5, -1},
        {"", 5, 5, 0},
        {"abc def", 55, 2, 4},
        {"abc def", 55, 0, 5},
        {"abc\rdef", 100, 0, 4},
        {"abc\rdef", 100, 2, 4},
        {"abc\rdef", 100, 3, 4},
        // A carriage return that does not fit is left out, unless the word
        // rule counts it as the last break.
        {"abc\rdef", 35, 0, 3},
        {"abc\rdef", 35, 2, 4},
        {"", 100, 0, 0},
        {"", 100, 4, 0},
        {"abc", 100, 0, 3},
        {"abc", 100, 4, 3},
        {"abcdef", 25, 2, 0},
        {"abcdef", 25, 4, 0},
        // Modes 3 and 4 leave no room at all when the ellipsis alone fills it.
        {"abcdef", 10, 3, 0},
        {"abcdef", 10, 0, 1},
        {"ab cd ef", 75, 4, 6},
        {"ab cd ef", 65, 2, 6},
    };
    for (const TrimCase& c : cases) {
        EXPECT_EQ(trim(c.text, c.mode, c.maxWidth), c.result)
            << "'" << c.text << "' mode " << c.mode << " maxWidth " << c.maxWidth;
    }
}

// The head grows first and the two parts take turns, so their widths never
// differ by more than one character.
TEST(FixedWidthTrim, MiddleKeepsHeadAndTailBalanced) {
    const std::string text(40, 'x');
    for (float maxWidth = 25; maxWidth < 400; maxWidth += 10) {
        const int32_t result = trim(text, 5, maxWidth);
        ASSERT_GT(result, 0) << maxWidth;
        const int32_t head = result / 100000;
        const int32_t tail = result % 100000;
        EXPECT_TRUE(head == tail || head == tail + 1) << maxWidth;
        EXPECT_LT((head + tail + 1) * 10, maxWidth);
        EXPECT_GE((head + tail + 2) * 10, maxWidth);
    }
    EXPECT_EQ(trim(text, 5, 411), -1);
}

// With an ellipsis narrower than a character, placing every character does
// not mean the whole text fits: then the last fitting head and tail stand.
TEST(FixedWidthTrim, MiddleSaysAllFitsOnlyWhenItDoes) {
    const TextCharacters<char> abc("abc", 1252);
    EXPECT_EQ(trim(abc, 5, 26, 5), middle(1, 1));
    EXPECT_EQ(trim(abc, 5, 30, 5), -1);
    EXPECT_EQ(trim(abc, 5, 29.5f, 5), middle(1, 1));
    EXPECT_EQ(trim(abc, 5, 31, 5), -1);
}

TEST(FixedWidthTrim, DoubleBytePairsAreNeverCut) {
    // Three Shift-JIS characters of two bytes each.
    const std::string text = "\x82\xa0\x82\xa2\x82\xa4";
    EXPECT_EQ(trim(text, 0, 35, 932), 2);
    EXPECT_EQ(trim(text, 0, 35, 1252), 3);
    EXPECT_EQ(trim(text, 3, 55, 932), 4);
    const std::string five = text + "\x82\xa6\x82\xa8";
    EXPECT_EQ(trim(five, 5, 55, 932), middle(2, 2));
    EXPECT_EQ(trim(five, 5, 45, 932), middle(2, 0));
    EXPECT_EQ(trim(five, 5, 45, 1252), middle(2, 1));
}

TEST(FixedWidthTrim, SurrogatePairsAreNeverCut) {
    const std::u16string text = u"a\U0001F600b";
    EXPECT_EQ(trim(TextCharacters<char16_t>(text), 0, 25), 1);
    EXPECT_EQ(trim(TextCharacters<char16_t>(text), 0, 35), 3);
    const std::u16string longer = u"abcd\U0001F600e";
    EXPECT_EQ(trim(TextCharacters<char16_t>(longer), 5, 55), middle(2, 1));
    EXPECT_EQ(trim(TextCharacters<char16_t>(longer), 5, 65), middle(2, 3));
}

TEST(FixedWidthTrim, FailedMeasurementIsReported) {
    const std::string text = "abcdef";
    auto failing = [](std::string_view, int32_t&) { return false; };
    for (int16_t mode : {0, 2, 3, 4, 5}) {
        EXPECT_FALSE(trimToWidth(TextCharacters<char>(text, 1252),
                                 TrimOptions{mode, 100, kEllipsis, kFixedPixelsPerInch}, failing)
                         .has_value())
            << mode;
    }
}

}  // namespace
