/*
 * Draws boxes, colours and formatted numbers into a PDF content buffer and compares the text byte
 * for byte. Each case makes its own ContentText, passes its handle to the exported functions and
 * reads the collected text back, so cases share no buffer. A box is a chain of pieces: q, dash
 * pattern, fill colour, border colour, rectangle, line width with h, painting operator and Q,
 * where unneeded pieces are left out.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "content_test_support.h"
#include "pdfbytes.h"

namespace {

using pdfbytes::testing::ContentText;

struct Example {
    const char* name;
    std::function<void(intptr_t)> draw;
    std::string expected;
};

// The fixed texts of the drawing operators, byte for byte.
const std::vector<Example>& examples() {
    // The box arguments are left edge, top edge, width, height, line thickness, fill flag, three
    // fill components, border style, three border components and the flag that leaves out the
    // rectangle. PDF wants the lower edge, so top 100 and height 20 give 80.00. Thickness is
    // scaled by 0.72, so 2 gives 1.44, while 0 gives 0.12. A red of -1 picks white for the fill
    // and black for the border.
    static const std::vector<Example> list = {
        {"filled box",
         [](intptr_t h) { _zuFSO_PDF_AddBox(h, 10, 100, 50, 20, 1, 1, 255, 0, 0, 0, 0, 0, 0, 0); },
         "q 1.00 0.00 0.00 rg 10.00 80.00 50.00 20.00 re  0.72 w h f Q "},
        {"dashed border, default colour, thinnest line",
         [](intptr_t h) { _zuFSO_PDF_AddBox(h, 10, 100, 50, 20, 0, 0, 0, 0, 0, 2, -1, 0, 0, 0); },
         "q [11 4] 0 d  0.0 0.0 0.0 RG 10.00 80.00 50.00 20.00 re  0.12 w h S Q "},
        {"fill and border",
         [](intptr_t h) {
             _zuFSO_PDF_AddBox(h, 72, 720, 144.5f, 36, 2, 1, -1, 0, 0, 1, 0, 128, 255, 0);
         },
         "q [2.2] 0 d  1.0 1.0 1.0 rg  0.00 0.50 1.00 RG 72.00 684.00 144.50 36.00 re  1.44 w "
         "h B Q "},
        {"fill and border, no rectangle",
         [](intptr_t h) {
             _zuFSO_PDF_AddBox(h, 72, 720, 144.5f, 36, 2, 1, -1, 0, 0, 1, 0, 128, 255, 1);
         },
         "q [2.2] 0 d  1.0 1.0 1.0 rg  0.00 0.50 1.00 RG  1.44 w h B Q "},
        {"stroke colour", [](intptr_t h) { _zuFSO_SetColor(h, "S", 128, 64, 0); },
         " 0.50 0.25 0.00 RG "},
        {"fill colour", [](intptr_t h) { _zuFSO_SetColor(h, "rg", 0, 0, 255); },
         " 0.00 0.00 1.00 rg "},
        {"n without colour", [](intptr_t h) { _zuFSO_SetColor(h, "n", -1, 0, 0); },
         " 0.0 0.0 0.0 rg "},
        {"format", [](intptr_t h) { _zuFSO_FormatString4Float(h, "%5.2f w h ", 1, 2, 3, 4); },
         " 1.00 w h "},
        {"four values",
         [](intptr_t h) {
             _zuFSO_FormatString4Float(h, "%.3f %g %e %a", 0.5f, -1234.5f, 1e-7f, 1.5f);
         },
         "0.500 -1234.5 1.000000e-07 0x1.8p+0"},
    };
    return list;
}

void expectExamples() {
    for (const Example& example : examples()) {
        ContentText content;
        example.draw(content.handle());
        EXPECT_EQ(content.text(), example.expected) << example.name;
    }
}

TEST(DrawingOperators, ExactTexts) {
    expectExamples();
}

TEST(DrawingOperators, ExactTextsUnderADecimalCommaLocale) {
    // Number formatting that follows the locale would write 0,72 here, which PDF does not read as
    // a number. The returned object stays in a local so that it lives until the examples have run.
    auto locale = pdfbytes::testing::decimalCommaLocale();
    ASSERT_NE(locale, nullptr) << "no decimal-comma locale on this platform";
    expectExamples();
}

struct StyleCase {
    int32_t borderStyle;
    const char* dash;
};

// Styles 1 to 4 have a dash pattern; the others here have none but still stroke a plain border.
// Style 0 means no border and has its own tests below.
const StyleCase kStyles[] = {{1, " [2.2] 0 d "},
                             {2, " [11 4] 0 d "},
                             {3, " [5 4 2 4] 0 d "},
                             {4, " [5 2 2 2 2 2] 0 d "},
                             {5, ""},
                             {7, ""},
                             {-1, ""},
                             {INT32_MAX, ""}};

// Every border style with and without fill and rectangle: the pieces in
// their order, the painting operator chosen by fill and border.
TEST(DrawingOperators, BoxForEveryBorderStyle) {
    // Top 1.5 minus height 4 gives the lower edge -2.50. Fields are five wide, so 3.00 gets a
    // leading blank and -2.50 fills its field.
    const std::string rectangle = " 1.50 -2.50  3.00  4.00 re ";
    for (const StyleCase& style : kStyles) {
        // A fill of -3 counts like 1, whereas noRectangle has to be above 0: at -1 the rectangle
        // is still written.
        for (int32_t fill : {0, 1, -3}) {
            for (int32_t noRectangle : {0, 1, -1}) {
                ContentText content;
                EXPECT_EQ(_zuFSO_PDF_AddBox(content.handle(), 1.5f, 1.5f, 3, 4, 10, fill, 51, 102,
                                            153, style.borderStyle, 255, 255, 255, noRectangle),
                          0);
                std::string expected = std::string("q") + style.dash;
                if (fill != 0) {
                    expected += " 0.20 0.40 0.60 rg ";
                }
                expected += " 1.00 1.00 1.00 RG ";
                if (noRectangle <= 0) {
                    expected += rectangle;
                }
                expected += " 7.20 w h ";
                expected += fill != 0 ? "B " : "S ";
                expected += "Q ";
                EXPECT_EQ(content.text(), expected) << "style " << style.borderStyle << " fill "
                                                    << fill << " noRectangle " << noRectangle;
            }
        }
    }
}

// With style 0 the border colour 10, 20, 30 is not written and the box ends with f. The thickness
// still is: 0.5 gives 0.36.
TEST(DrawingOperators, FillWithoutBorder) {
    for (int32_t noRectangle : {0, 1}) {
        ContentText content;
        _zuFSO_PDF_AddBox(content.handle(), 0, 0, 0, 0, 0.5f, 1, -1, 9, 9, 0, 10, 20, 30,
                          noRectangle);
        std::string expected = "q 1.0 1.0 1.0 rg ";
        if (noRectangle == 0) {
            expected += " 0.00  0.00  0.00  0.00 re ";
        }
        expected += " 0.36 w h f Q ";
        EXPECT_EQ(content.text(), expected);
    }
}

// With nothing to paint, not even q and Q are written, and the buffer's pointer is still 0.
TEST(DrawingOperators, NoFillAndNoBorderAppendsNothing) {
    ContentText content;
    EXPECT_EQ(_zuFSO_PDF_AddBox(content.handle(), 1, 2, 3, 4, 5, 0, 1, 2, 3, 0, 1, 2, 3, 0), 0);
    EXPECT_EQ(_zuFSO_GetLength(content.handle()), 0);
    EXPECT_EQ(_zuFSO_GetMemoryPointer(content.handle()), 0);
}

// 16777217 does not fit a float and becomes 16777216, so 1e7 minus it gives -6777216.00. Thickness
// -1 is scaled to -0.72.
TEST(DrawingOperators, NumbersKeepTheirSingleFieldWidth) {
    ContentText content;
    // Wide values overflow the field; negative ones carry their sign; the
    // bottom edge is computed in single precision.
    _zuFSO_PDF_AddBox(content.handle(), -12345.678f, 1e7f, 0.004f, 16777217.0f, -1, 0, 0, 0, 0, 9,
                      -1, 0, 0, 0);
    EXPECT_EQ(content.text(),
              "q 0.0 0.0 0.0 RG -12345.68 -6777216.00  0.00 16777216.00 re -0.72 w h S Q ");
}

struct ColorCase {
    const char* operatorText;
    int32_t red, green, blue;
    const char* expected;
};

TEST(DrawingOperators, ColourTexts) {
    // INT32_MAX becomes 2147483648 as a float; divided by 255 that is about 8421504.502, and
    // floats of this size are whole numbers, so 8421505.00 results. A red of -1 gives black for S,
    // SC and n, white for f and an empty text.
    const ColorCase cases[] = {
        {"S", -1, 7, 7, " 0.0 0.0 0.0 RG "},
        {"SC", 255, 255, 255, " 1.00 1.00 1.00 RG "},
        {"n", -1, 0, 0, " 0.0 0.0 0.0 rg "},
        {"f", -1, 0, 0, " 1.0 1.0 1.0 rg "},
        {"", -1, 0, 0, " 1.0 1.0 1.0 rg "},
        {"s", 0, 0, 0, " 0.00 0.00 0.00 rg "},  // only "S" strokes
        // Only red is compared with -1; out-of-range components are used as
        // they come.
        {"S", 0, 510, -1, " 0.00 2.00 -0.00 RG "},
        {"rg", -2, -255, 1000, " -0.01 -1.00 3.92 rg "},
        {"S", 1, 2, 3, " 0.00 0.01 0.01 RG "},
        {"S", INT32_MAX, INT32_MIN, 127, " 8421505.00 -8421505.00 0.50 RG "},
    };
    for (const ColorCase& c : cases) {
        ContentText content;
        int32_t expectedResult = 2 * static_cast<int32_t>(std::string(c.expected).size());
        EXPECT_EQ(_zuFSO_SetColor(content.handle(), c.operatorText, c.red, c.green, c.blue),
                  expectedResult)
            << c.expected;
        EXPECT_EQ(content.text(), c.expected);
    }
}

TEST(DrawingOperators, ColourWithoutOperatorTextIsRefused) {
    ContentText content;
    EXPECT_EQ(_zuFSO_SetColor(content.handle(), nullptr, 1, 2, 3), -1);
    EXPECT_EQ(_zuFSO_GetLength(content.handle()), 0);
}

TEST(DrawingOperators, OperatorsAppendToWhatIsThere) {
    ContentText content;
    uint8_t start[] = {'B', 'T'};
    _zuFSO_Append(content.handle(), start, 2);
    // The result is the new length plus the characters just added: 10 + 8 = 18. The next call adds
    // 16, giving 26 + 16 = 42.
    EXPECT_EQ(_zuFSO_FormatString4Float(content.handle(), " %.1f Tf", 12, 0, 0, 0), 2 + 2 * 8);
    EXPECT_EQ(_zuFSO_SetColor(content.handle(), "S", -1, 0, 0), 10 + 2 * 16);
    EXPECT_EQ(content.text(), "BT 12.0 Tf 0.0 0.0 0.0 RG ");
}

}  // namespace
