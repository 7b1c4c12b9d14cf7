// How the report tool names a character no installed font has: its code,
// and its Unicode name where the code alone gives it.
#include <gtest/gtest.h>

#include "missing_characters.h"

namespace {

// Checks codePointName against a table of code points, and expects reportMissingCharacters in
// strict mode to throw with the names joined by commas, or to return when the list is empty.
TEST(MissingCharacters, CodeAndDerivedName) {
    struct Case {
        uint32_t codePoint;
        const char* name;
    };
    // A Hangul name follows from arithmetic: 0xD55C - 0xAC00 = 10588 = 18 * 588 + 0 * 28 + 4,
    // which selects H, A and N. 0xD7A3 is the last syllable, so 0xD7A4 gets its code alone.
    const Case cases[] = {
        {0x0E01, "U+0E01"},
        {0x1F600, "U+1F600"},
        {0x4E2D, "U+4E2D CJK UNIFIED IDEOGRAPH-4E2D"},
        {0x3400, "U+3400 CJK UNIFIED IDEOGRAPH-3400"},
        {0x20000, "U+20000 CJK UNIFIED IDEOGRAPH-20000"},
        {0xF900, "U+F900 CJK COMPATIBILITY IDEOGRAPH-F900"},
        {0xAC00, "U+AC00 HANGUL SYLLABLE GA"},
        {0xD55C, "U+D55C HANGUL SYLLABLE HAN"},
        {0xAD6D, "U+AD6D HANGUL SYLLABLE GUG"},
        {0xC544, "U+C544 HANGUL SYLLABLE A"},
        {0xD7A3, "U+D7A3 HANGUL SYLLABLE HIH"},
        {0xD7A4, "U+D7A4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report::codePointName(c.codePoint), c.name);
    }
}

TEST(MissingCharacters, StrictNamesEveryOneInTheError) {
    EXPECT_NO_THROW(report::reportMissingCharacters({}, true));
    try {
        report::reportMissingCharacters({0x0E01, 0xAC00}, true);
        FAIL() << "--strict accepted a missing character";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "no installed font has U+0E01, U+AC00 HANGUL SYLLABLE GA (--strict)");
    }
}

}  // namespace
