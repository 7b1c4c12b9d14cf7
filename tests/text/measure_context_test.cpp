/*
 * Checks the steps that come before any text is measured: filling a font description, turning code
 * page text into UTF-16, and opening a session that joins a device context with a font. The font
 * tests open a device context first, because the height depends on its resolution, and then
 * compare the filled fields with fixed values. The string tests cover both byte orders of UTF-16
 * and the conversion through a code page. The last test measures real text through an open
 * session.
 */
#include "text/measure_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

using pdfbytes::platform::DeviceCap;
using pdfbytes::platform::LogFont;
using namespace pdfbytes::text;

struct CharSetCase {
    uint16_t codePage;
    uint8_t charSet;
};

TEST(BuildLogFont, CharacterSetFollowsTheCodePage) {
    // The last six pages, among them the Unicode ones, have no character set of their own and get
    // 1, the default set.
    const CharSetCase cases[] = {
        {42, 2},     {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
        {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177},
        {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130}, {65001, 1},  {1200, 1},
        {1201, 1},   {0, 1},      {437, 1},    {65535, 1},
    };
    auto dc = openMeasureDC();
    ASSERT_TRUE(dc);
    for (const auto& c : cases) {
        LogFont lf;
        buildLogFont(*dc, lf, "Arial", 10, 0, 0, c.codePage);
        EXPECT_EQ(lf.charSet, c.charSet) << c.codePage;
    }
}

TEST(BuildLogFont, HeightIsNegativePixelsOfTheSize) {
    auto dc = openMeasureDC();
    ASSERT_TRUE(dc);
    // The vertical resolution, as a height is being computed.
    int32_t dpi = dc->deviceCaps(DeviceCap::LogPixelsY);
    for (int16_t size : {1, 8, 10, 12, 100, 120, 1000}) {
        LogFont lf;
        buildLogFont(*dc, lf, "Arial", size, 0, 0, 1252);
        // The size counts as points, 72 to the inch. Multiplying before the one division keeps the
        // fraction until the end: at 96 dpi, size 10 gives 9600 / 720 = 13.3, cut to 13.
        EXPECT_EQ(lf.height, -(dpi * size * 10 / 720)) << size;
    }
    if (dpi == 96) {
        LogFont lf;
        buildLogFont(*dc, lf, "Arial", 100, 0, 0, 1252);
        EXPECT_EQ(lf.height, -133);
    }
}

TEST(BuildLogFont, WeightItalicAndFaceName) {
    auto dc = openMeasureDC();
    ASSERT_TRUE(dc);
    LogFont lf;
    buildLogFont(*dc, lf, "Times New Roman", 10, 1, 1, 1252);
    EXPECT_EQ(lf.weight, 700);
    EXPECT_EQ(lf.italic, 1);
    EXPECT_STREQ(lf.faceName, "Times New Roman");

    LogFont plain;
    // Only the low byte of the italic argument is kept, so 256 (0x100) comes out as 0 and 0x1ff as
    // 0xff. For bold, any non-zero value tried here gives 700 and zero gives 100.
    buildLogFont(*dc, plain, "Arial", 10, 256, 0, 1252);
    EXPECT_EQ(plain.weight, 100);
    EXPECT_EQ(plain.italic, 0);
    LogFont lowByte;
    buildLogFont(*dc, lowByte, "Arial", 10, 0x1ff, 2, 1252);
    EXPECT_EQ(lowByte.italic, 0xff);
    EXPECT_EQ(lowByte.weight, 700);

    std::string longName(40, 'F');
    LogFont cut;
    buildLogFont(*dc, cut, longName.c_str(), 10, 0, 0, 1252);
    // The face name field holds 32 characters with its terminator, so 31 of the 40 remain.
    EXPECT_EQ(std::string(cut.faceName), longName.substr(0, 31));
    EXPECT_EQ(cut.width, 0);
    EXPECT_EQ(cut.underline, 0);
    EXPECT_EQ(cut.pitchAndFamily, 0);
}

TEST(ToWideString, Utf16LittleAndBigEndianCopyUpToTheZeroUnit) {
    // The C after the zero unit must not appear in the result: the text ends at the first zero
    // unit, not at the first zero byte.
    const char le[] = {'A', 0, 'B', 0, 0, 0, 'C', 0};
    auto little = toWideString(le, 1200);
    ASSERT_TRUE(little);
    EXPECT_EQ(*little, u"AB");

    const char be[] = {0, 0x41, 0, 0x42, 0, 0};
    auto big = toWideString(be, 1201);
    ASSERT_TRUE(big);
    EXPECT_EQ(*big, u"AB");

    const char empty[] = {0, 0};
    auto none = toWideString(empty, 1200);
    ASSERT_TRUE(none);  // allocated, holding only the terminator
    EXPECT_TRUE(none->empty());
}

TEST(ToWideString, EmptyByteTextHasNoString) {
    // Unlike empty UTF-16 text, empty byte text gives no string at all, so a caller has to test
    // the result before using it.
    EXPECT_FALSE(toWideString("", 1252));
    EXPECT_FALSE(toWideString("", 65001));
}

TEST(ToWideString, ConvertsThroughTheCodePage) {
    auto utf8 = toWideString("\xc3\xa9t\xc3\xa9", 65001);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, u"\u00e9t\u00e9");
    auto ansi = toWideString("\x80\x41", 1252);
    ASSERT_TRUE(ansi);
    EXPECT_EQ(*ansi, u"\u20acA");
    auto hebrew = toWideString("\xe0", 1255);
    ASSERT_TRUE(hebrew);
    EXPECT_EQ(*hebrew, u"\u05d0");
}

TEST(ToWideString, UnsupportedCodePageFallsBackToAnsi) {
    // Byte 80 is the euro sign in code page 1252, so the expected text shows which page took over.
    auto text = toWideString("\x80x", 12345);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, u"\u20acx");
}

TEST(MeasureSession, OpensWithAnInstalledAndAMissingFace) {
    for (const char* face : {"Arial", "DejaVu Sans", "No Such Face Anywhere"}) {
        auto session = MeasureSession::open(face, 100, 0, 0, 1252);
        ASSERT_TRUE(session) << face;
        pdfbytes::platform::TextMetrics tm;
        ASSERT_TRUE(session->font().textMetrics(tm)) << face;
        EXPECT_GT(tm.height, 0) << face;
        // The second run adds one character to the first, so a greater width shows that the extent
        // follows the text given. The spans leave out the terminating zero.
        int32_t narrow = 0, wide = 0;
        ASSERT_TRUE(session->font().textExtent(std::span<const char>("i", 1), narrow));
        ASSERT_TRUE(session->font().textExtent(std::span<const char>("iW", 2), wide));
        EXPECT_GT(wide, narrow) << face;
    }
}

}  // namespace
