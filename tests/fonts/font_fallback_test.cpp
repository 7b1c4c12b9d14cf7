// findFallbackFont on both binaries. The cases run as the font_fallback
// test, which sees only these installed faces through a fontconfig file of
// its own (tests/CMakeLists.txt), so that the choice does not depend on the
// machine: Liberation Sans and DejaVu Sans regular and bold, Droid Sans
// Fallback and the WenQuanYi Zen Hei collection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pdfbytes.h"

namespace {

constexpr const char* kFontConfigVariable = "FONTCONFIG_FILE";

// The answers below hold for the faces of the fallback font set only.
bool onFallbackFonts() {
    const char* config = std::getenv(kFontConfigVariable);
    return config && std::strstr(config, "test-fonts/fallback/");
}

struct Answer {
    int32_t result = 0;
    std::string face;
    int32_t missing = -9;
    std::string marks;  // one digit per unit
};

Answer fallback(const char* face, const std::u16string& text, int16_t bold = 0,
                int16_t italic = 0) {
    Answer out;
    char name[PDFBYTES_FACE_NAME_ROOM];
    std::memset(name, 'x', sizeof name);
    std::string marks(text.size(), '\x7f');
    out.result =
        findFallbackFont(face, italic, bold, reinterpret_cast<const uint16_t*>(text.data()),
                         static_cast<int32_t>(text.size()), name, sizeof name, &out.missing,
                         reinterpret_cast<uint8_t*>(marks.data()));
    out.face.assign(name, strnlen(name, sizeof name));
    for (char mark : marks) {
        out.marks += static_cast<char>('0' + mark);
    }
    return out;
}

TEST(FontFallback, ChoosesByCoverageThenName) {
    ASSERT_TRUE(onFallbackFonts()) << "run as the font_fallback test";
    struct Case {
        const char* why;
        const char* face;
        std::u16string text;
        int16_t bold;
        int32_t result;
        const char* chosen;
        int32_t missing;
        const char* marks;
    };
    const Case cases[] = {
        {"the face has it all", "Liberation Sans", u"Caf\u00e9 \u041f\u0440\u0438", 0, 0, "", 0,
         "00000000"},
        {"a tie goes to the first name", "Liberation Sans", u"\u4e2d\u6587 x", 0, 2,
         "Droid Sans Fallback", 2, "1100"},
        {"most characters before the name", "Liberation Sans", u"\u4e2d\ud55c\uad6d", 0, 3,
         "WenQuanYi Zen Hei", 3, "111"},
        {"shaped Arabic forms", "Liberation Sans", u"\ufe8d\ufe91\ufef5", 1, 3, "DejaVu Sans", 3,
         "111"},
        {"repeats count once", "Liberation Sans", u"\u4e2d\u4e2d\u4e2d", 0, 1,
         "Droid Sans Fallback", 1, "111"},
        {"from the fallback on", "Droid Sans Fallback", u"\u4e2d\ud55c", 0, 1, "WenQuanYi Zen Hei",
         1, "01"},
        {"a face not installed is replaced first", "No Such Face", u"a\u4e2d", 0, 1,
         "Droid Sans Fallback", 1, "01"},
        {"every kind of mark", "Liberation Sans", u"a\u4e2d\u0e01\n", 0, 1, "Droid Sans Fallback",
         2, "0123"},
        {"no face has it", "Liberation Sans", u"\u0e01\u0e02", 0, PDFBYTES_FALLBACK_NONE, "", 2,
         "22"},
        {"controls and beyond U+FFFF are not looked up", "Liberation Sans",
         u"\n\t\u0085\U0001F600\xd800", 0, 0, "", 0, "333333"},
        {"empty text", "Liberation Sans", u"", 0, 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Answer got = fallback(c.face, c.text, c.bold);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.face, c.chosen);
        EXPECT_EQ(got.missing, c.missing);
        EXPECT_EQ(got.marks, c.marks);
    }
}

// With the bit, a surrogate pair is the character it spells, looked up in
// the faces' format 12 maps (DejaVu Sans alone has U+1F600 here) under the
// same rule; both of its units take its mark.
TEST(FontFallback, CharactersBeyondTheBasicPlaneWhenAskedFor) {
    ASSERT_TRUE(onFallbackFonts()) << "run as the font_fallback test";
    struct Case {
        const char* why;
        std::u16string text;
        int32_t result;
        const char* chosen;
        int32_t missing;
        const char* marks;
    };
    const Case cases[] = {
        {"a face that has it", u"a\U0001F600", 1, "DejaVu Sans", 1, "011"},
        {"repeats count once", u"\U0001F600\U0001F600", 1, "DejaVu Sans", 1, "1111"},
        {"a tie between planes goes to the first name", u"\u4e2d\U0001F600", 1, "DejaVu Sans", 2,
         "211"},
        {"no face has it", u"\U0001F9E0", PDFBYTES_FALLBACK_NONE, "", 1, "22"},
        {"a lone surrogate is still not looked up", std::u16string{0xD83D, u'a'}, 0, "", 0, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Answer got = fallback("Liberation Sans", c.text, 0, PDFBYTES_FALLBACK_CODE_POINTS);
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.face, c.chosen);
        EXPECT_EQ(got.missing, c.missing);
        EXPECT_EQ(got.marks, c.marks);
    }
    // The face that has it, asked from: nothing missing.
    EXPECT_EQ(fallback("DejaVu Sans", u"\U0001F600", 0, PDFBYTES_FALLBACK_CODE_POINTS).result,
              PDFBYTES_FALLBACK_COMPLETE);
}

TEST(FontFallback, RefusesAndWritesNothing) {
    ASSERT_TRUE(onFallbackFonts()) << "run as the font_fallback test";
    const uint16_t text[] = {0x4e2d};
    struct Case {
        const char* why;
        const char* face;
        const uint16_t* text;
        int32_t length;
        int32_t room;
        int32_t result;
    };
    const Case cases[] = {
        {"no face", nullptr, text, 1, 8, PDFBYTES_FALLBACK_REFUSED},
        {"no text with a length", "Liberation Sans", nullptr, 1, 8, PDFBYTES_FALLBACK_REFUSED},
        {"negative length", "Liberation Sans", text, -1, 8, PDFBYTES_FALLBACK_REFUSED},
        {"no room", "Liberation Sans", text, 1, 0, PDFBYTES_FALLBACK_REFUSED},
        {"name longer than the room", "Liberation Sans", text, 1, 19,
         PDFBYTES_FALLBACK_ROOM_TOO_SMALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        char name[8] = "keep";
        std::string area(64, 'k');
        int32_t missing = -9;
        char* out = c.room > static_cast<int32_t>(sizeof name) ? area.data() : name;
        uint8_t mark = 9;
        EXPECT_EQ(findFallbackFont(c.face, 0, 0, c.text, c.length, out, c.room, &missing, &mark),
                  c.result);
        EXPECT_EQ(mark, 9);
        EXPECT_EQ(missing, -9);
        EXPECT_TRUE(out == name ? std::strcmp(name, "keep") == 0 : area == std::string(64, 'k'));
    }
    char name[PDFBYTES_FACE_NAME_ROOM];
    EXPECT_EQ(
        findFallbackFont("Liberation Sans", 0, 0, nullptr, 0, name, sizeof name, nullptr, nullptr),
        PDFBYTES_FALLBACK_COMPLETE);
    EXPECT_STREQ(name, "");
}

}  // namespace

// Faces with CFF outlines are candidates as TrueType faces are, on both
// binaries: the CFF font set holds Nimbus Sans and Nimbus Roman (Latin only)
// and the Noto Sans CJK collection, whose members all have these characters.
TEST(FontFallbackCff, FacesWithCffOutlinesAreCandidates) {
    const char* config = std::getenv(kFontConfigVariable);
    ASSERT_TRUE(config && std::strstr(config, "test-fonts/cff/")) << "run as the cff_fonts test";
    Answer got = fallback("Nimbus Sans", u"a\u4e2d\ud55c");
    EXPECT_EQ(got.result, 2);
    EXPECT_EQ(got.face, "Noto Sans CJK HK");
    EXPECT_EQ(got.missing, 2);
    EXPECT_EQ(got.marks, "011");
}
