/*
 * Runs convertFormatString over number pictures and compares the output, the returned length and
 * the bytes behind the output. A 9 or # turns into 0 directly before the first point and anywhere
 * after it, and into # elsewhere.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdfbytes.h"

namespace {

struct PictureCase {
    std::string picture;
    std::string expected;
};

TEST(FormatPicture, DigitPlaceholdersBecomeNumberFormatDigits) {
    const PictureCase cases[] = {
        {"999,999.99", "###,##0.00"},
        {"#.##", "0.00"},
        {"9999", "####"},
        {".99", ".00"},
        {"$#,##9.99", "$#,##0.00"},
        {"9.9.9", "0.0.0"},  // a second point changes nothing before it
        {"99..99", "#0..00"},
        {"9 .9", "# .0"},  // only a placeholder just before the point
        {"abc", "abc"},    // no digits at all
        {"...", "..."},
        {"EUR -9.999,99", "EUR -0.000,00"},
        {".", "."},
        {"#", "#"},
        {std::string("9\0.9", 4), std::string("#\0.0", 4)},  // bytes, not text
        {"\xA4 9.9", "\xA4 0.0"},
    };
    for (const PictureCase& c : cases) {
        // Four stars follow the picture's length, so a terminator or other write past the returned
        // length shows up in the comparison.
        std::string out(c.picture.size() + 4, '*');
        EXPECT_EQ(convertFormatString(c.picture.data(), static_cast<int32_t>(c.picture.size()),
                                      out.data()),
                  static_cast<int32_t>(c.picture.size()));
        EXPECT_EQ(out, c.expected + "****") << c.picture;
    }
}

TEST(FormatPicture, NothingForAnEmptyOrNegativeLength) {
    char out[4] = {'*', '*', '*', '*'};
    EXPECT_EQ(convertFormatString("9.9", 0, out), 0);
    EXPECT_EQ(convertFormatString("9.9", -2, out), 0);
    // A null pointer with a positive length counts as nothing to convert.
    EXPECT_EQ(convertFormatString(nullptr, 3, out), 0);
    EXPECT_EQ(convertFormatString("9.9", 3, nullptr), 0);
    EXPECT_EQ(std::string(out, 4), "****");
}

}  // namespace
