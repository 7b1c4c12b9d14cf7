/*
 * Checks how text is turned into hex digits, either as codes handed out in order of first
 * appearance or as glyph numbers, and how code page text becomes big-endian UTF-16. The first
 * cases call the encoder on maps they own, the fixture goes through map handles, and the last ones
 * use the exported functions. The code map and the counter carry over from call to call, so the
 * expected digits depend on the calls made before. Output buffers are filled with a marker
 * beforehand, which shows where writing stopped.
 */
#include "text/mus_string.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pdfbytes.h"
#include "platform/platform.h"

namespace {

using namespace pdfbytes::text;

// Codes and counter are taken by reference and updated, so a second call with the same pair goes
// on where the first stopped.
std::string encode(const std::u16string& units, CodeMap& codes, uint16_t& counter, CodeWidth width,
                   const GlyphMap* glyphs = nullptr, int32_t* result = nullptr) {
    // A unit takes at most four digits, so the last byte must stay untouched. The tilde is no hex
    // digit, so the first one left marks the end of the output.
    std::string out(4 * units.size() + 1, '~');
    const int32_t n = encodeFontCodes(units, {codes, counter, glyphs}, width, out.data());
    if (result) {
        *result = n;
    }
    EXPECT_EQ(out.back(), '~');
    return out.substr(0, out.find('~'));
}

TEST(FontCodes, EachUnitKeepsTheCodeItFirstGot) {
    CodeMap codes(kUnicodeMapInitialBuckets);
    uint16_t counter = 1;
    int32_t n = 0;
    EXPECT_EQ(encode(u"abca", codes, counter, CodeWidth::OneByte, nullptr, &n), "01020301");
    // The result counts pairs of digits, that is bytes of the encoded string, not characters:
    // eight digits give 4 here, and two glyph numbers of four digits also give 4.
    EXPECT_EQ(n, 4);
    EXPECT_EQ(counter, 4);
    // Only d is new and gets 4; c, b and a repeat 3, 2 and 1, so the counter moves by one to 5.
    EXPECT_EQ(encode(u"dcba", codes, counter, CodeWidth::OneByte, nullptr, &n), "04030201");
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(codes.size(), 4u);
}

TEST(FontCodes, CountingGoesOnFromWhatTheHostPassesIn) {
    CodeMap codes(kUnicodeMapInitialBuckets);
    uint16_t counter = 0xFD;
    EXPECT_EQ(encode(u"xyz", codes, counter, CodeWidth::OneByte), "FDFEFF");
    EXPECT_EQ(counter, 0x100);
    // Past FF a code keeps its low byte: two digits, never more.
    EXPECT_EQ(encode(u"uvx", codes, counter, CodeWidth::OneByte), "0001FD");
    // u took 0x100 and v 0x101, written as 00 and 01, while x kept FD and used up no number.
    EXPECT_EQ(counter, 0x102);
}

TEST(FontCodes, WideModeWritesGlyphNumbersAndStillCounts) {
    GlyphMap glyphs(kUnicodeMapInitialBuckets);
    glyphs[0x61] = 36;
    glyphs[0x62] = 37;
    glyphs[0xFE91] = 0xABCD;
    glyphs[0x63] = 0x12345;  // only the low 16 bits fit four digits
    CodeMap codes(kUnicodeMapInitialBuckets);
    uint16_t counter = 1;
    int32_t n = 0;
    EXPECT_EQ(encode(u"ab", codes, counter, CodeWidth::GlyphNumber, &glyphs, &n), "00240025");
    EXPECT_EQ(n, 4);
    // U+FE91 gives ABCD, c the low half 2345 of 0x12345, q has no glyph and gives 0000, and a
    // gives 0024.
    EXPECT_EQ(encode(u"\uFE91cqa", codes, counter, CodeWidth::GlyphNumber, &glyphs, &n),
              "ABCD234500000024");
    EXPECT_EQ(n, 8);
    // Codes are handed out even though glyph numbers are written: a and b took 1 and 2, then
    // U+FE91, c and q took 3, 4 and 5.
    EXPECT_EQ(counter, 6);
    EXPECT_EQ(codes.at(u'q'), 5);
    // Without a glyph map each unit still takes four digits, all zero.
    EXPECT_EQ(encode(u"ab", codes, counter, CodeWidth::GlyphNumber, nullptr), "00000000");
}

// Whether the platform converts code page text: both platforms do, so a
// converter that does not is a failure of the cases that need it.
bool platformConverts() {
    char16_t unit = 0;
    return pdfbytes::platform::multiByteToWideChar(1252, pdfbytes::platform::kPrecomposed,
                                                   std::span<const char>("a", 1),
                                                   std::span<char16_t>(&unit, 1)) == 1;
}

class MakeUnicodeString : public ::testing::Test {
  protected:
    // The assertion comes before the maps are made. If it fails, the test body is skipped but
    // TearDown still runs, with both handles still 0.
    void SetUp() override {
        ASSERT_TRUE(platformConverts()) << "the platform's code page converter does not work";
        createFontMaps(&codes_, &glyphs_, 1);
    }
    // The last argument matches the one given to createFontMaps, so the glyph map is released
    // along with the code map.
    void TearDown() override { releaseFontMaps(codes_, glyphs_, 1); }

    // The export on text; out has a guard byte after the 4 per text byte.
    std::string make(const std::string& text, int32_t codePage, int32_t wide, int32_t* result) {
        std::string out(4 * text.size() + 1, '~');
        *result = makeUnicodeString(text, codes_, counter_, out.data(), codePage, wide, glyphs_);
        EXPECT_EQ(out.back(), '~');
        return out.substr(0, out.find('~'));
    }

    int32_t codes_ = 0;
    int32_t glyphs_ = 0;
    // Starts at 0, which the first call turns into 1, so the first character gets code 01.
    int32_t counter_ = 0;
};

TEST_F(MakeUnicodeString, OneByteCodes) {
    int32_t n = 0;
    EXPECT_EQ(make("abca", 1252, 0, &n), "01020301");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(counter_, 4);
    EXPECT_EQ(make("cab", 1252, 0, &n), "030102");
    EXPECT_EQ(counter_, 4);
}

TEST_F(MakeUnicodeString, GlyphNumbersFromTheGlyphMap) {
    // The handle leads to the live map itself, so entries put in here are the ones the next call
    // looks up.
    GlyphMap* glyphs = findGlyphMap(glyphs_);
    ASSERT_NE(glyphs, nullptr);
    (*glyphs)[0x61] = 36;
    (*glyphs)[0x62] = 37;
    int32_t n = 0;
    EXPECT_EQ(make("ab", 1252, 1, &n), "00240025");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(counter_, 3);
    // Any other non-zero wide value has no glyph map.
    EXPECT_EQ(make("ab", 1252, 2, &n), "00000000");
    EXPECT_EQ(n, 4);
}

TEST_F(MakeUnicodeString, ArabicIsShapedAsTextStoredReversed) {
    GlyphMap* glyphs = findGlyphMap(glyphs_);
    (*glyphs)[0xFEFC] = 0x100;
    (*glyphs)[0xFE91] = 0x200;
    // Alef, lam, beh in visual order: beh lam alef read right to left.
    int32_t n = 0;
    EXPECT_EQ(make("\xC7\xE1\xC8", 1256, 1, &n), "01000200");
    EXPECT_EQ(n, 4);
    // Codes go to the shaped characters: lam and alef join into U+FEFC and beh becomes U+FE91, so
    // three bytes of text use two codes.
    EXPECT_EQ(counter_, 3);
}

TEST_F(MakeUnicodeString, FailedConversionChangesNothing) {
    // Starts at a value no case here expects, so the 0 below must come from the call.
    int32_t n = 7;
    EXPECT_EQ(make("abc", 12345, 0, &n), "");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(counter_, 1);  // 0 still becomes 1
    EXPECT_TRUE(findCodeMap(codes_)->empty());
    EXPECT_EQ(make("", 1252, 0, &n), "");
    EXPECT_EQ(n, 0);
}

TEST_F(MakeUnicodeString, AHandleWithoutALiveMapWritesNothing) {
    char out[8] = "~~~~~~~";
    int32_t released = 0;
    createFontMaps(&released, nullptr, 0);
    releaseFontMaps(released, 0, 0);
    // The third handle is live but belongs to a glyph map, so it must not be accepted as a code
    // map. The second was valid until its release.
    for (int32_t handle : {0, released, glyphs_, -1}) {
        int32_t counter = 9;
        EXPECT_EQ(makeUnicodeString(std::string_view("ab"), handle, counter, out, 1252, 0, glyphs_),
                  0);
        // Unlike a failed conversion, which still turns a counter of 0 into 1, a bad handle is
        // refused with the counter left as it was.
        EXPECT_EQ(counter, 9);
    }
    EXPECT_EQ(std::string(out), "~~~~~~~");
}

// The example through the export, with maps of the exported library.
TEST(MusExports, MakeUnicodeStringExample) {
    ASSERT_TRUE(platformConverts()) << "the platform's code page converter does not work";
    int32_t codes = 0;
    int32_t glyphs = 0;
    _mo_MUSInit(&codes, &glyphs, 1);
    int32_t counter = 0;
    // Sixteen markers and a terminator. The eight left after the digits show that the export adds
    // no terminating zero of its own.
    char out[17] = "~~~~~~~~~~~~~~~~";
    EXPECT_EQ(_mo_MakeUnicodeString("abca", 4, &codes, &counter, out, 0, 1252, 0, &glyphs), 4);
    EXPECT_EQ(std::string(out), "01020301~~~~~~~~");
    EXPECT_EQ(counter, 4);
    EXPECT_EQ(_mo_MakeUnicodeString("ab", 2, &codes, &counter, out, 0, 1252, 1, &glyphs), 4);
    EXPECT_EQ(std::string(out), "00000000~~~~~~~~");  // nothing in the glyph map yet
    // Both letters already have codes from the first call, so the counter stands still.
    EXPECT_EQ(counter, 4);
    _mo_MUSRelease(codes, glyphs, 1);
    // Release takes the handles by value, so codes still holds the old number, which no longer
    // finds a map.
    EXPECT_EQ(_mo_MakeUnicodeString("ab", 2, &codes, &counter, out, 0, 1252, 0, &glyphs), 0);
    EXPECT_EQ(_mo_MakeUnicodeString("ab", 2, nullptr, &counter, out, 0, 1252, 0, nullptr), 0);
    EXPECT_EQ(std::string(out), "00000000~~~~~~~~");
}

// A map of code points takes a surrogate pair as one character: one code, and
// in wide mode the glyph of the code point; a map without the bit keeps the
// contract's two units. UTF-8 text reaches both as UTF-16 with its pairs.
TEST(MusExports, MapsOfCodePointsTakeSurrogatePairsWhole) {
    ASSERT_TRUE(platformConverts()) << "the platform's code page converter does not work";
    // U+1D400, 'a', U+1D400 again, U+1F600.
    const std::string text =
        "\xF0\x9D\x90\x80"
        "a"
        "\xF0\x9D\x90\x80"
        "\xF0\x9F\x98\x80";
    struct Case {
        const char* why;
        int32_t initWide;
        int32_t wide;
        const char* digits;
        int32_t result;
        int32_t counter;
    };
    // The 13 bytes make seven UTF-16 units. As units, D835 and DC00 get 1 and 2, a gets 3, the
    // repeated pair reuses 1 and 2, and the last pair gets 4 and 5. As code points there are four
    // characters, three of them distinct, so the counter ends at 4.
    const Case cases[] = {
        {"units, as the contract has it", 0, 0, "01020301020405", 7, 6},
        {"code points", PDFBYTES_MUS_CODE_POINTS, 0, "01020103", 4, 4},
        {"code points, glyph numbers", 1 | PDFBYTES_MUS_CODE_POINTS, 1, "012300000123ABCD", 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int32_t codes = 0;
        int32_t glyphs = 0;
        _mo_MUSInit(&codes, &glyphs, c.initWide);
        ASSERT_NE(codes, 0);
        // Only the glyph number case fills a glyph map; a is left out of it on purpose, hence the
        // 0000 in its digits.
        if (c.wide == 1) {
            GlyphMap* map = findGlyphMap(glyphs);
            ASSERT_NE(map, nullptr);
            (*map)[0x1D400] = 0x123;
            (*map)[0x1F600] = 0xABCD;
            (*map)[0xD835] = 0x7777;  // a unit of the pair is never looked up
        }
        int32_t counter = 0;
        std::string out(4 * text.size(), '~');
        int32_t n = _mo_MakeUnicodeString(text.data(), static_cast<int32_t>(text.size()), &codes,
                                          &counter, out.data(), 0, 65001, c.wide, &glyphs);
        EXPECT_EQ(out.substr(0, out.find('~')), c.digits);
        EXPECT_EQ(n, c.result);
        EXPECT_EQ(counter, c.counter);
        // Release gets the same value as init, code point bit included, and must still see that a
        // glyph map is to be freed.
        _mo_MUSRelease(codes, glyphs, c.initWide);
        EXPECT_EQ(findGlyphMap(glyphs), nullptr) << "the bit kept the glyph map alive";
    }
}

TEST(FontCodes, ALoneSurrogateInAMapOfCodePointsIsAUnitOfItsOwn) {
    CodeMap codes(kUnicodeMapInitialBuckets);
    codes.codePoints = true;
    uint16_t counter = 1;
    int32_t n = 0;
    // The high surrogate is followed by a letter and the low one by another high one, so nothing
    // pairs up. The last unit repeats the first and reuses code 1.
    const std::u16string units{0xD835, u'a', 0xDC00, 0xD835};
    EXPECT_EQ(encode(units, codes, counter, CodeWidth::OneByte, nullptr, &n), "01020301");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(codes.at(0xD835), 1);
}

struct ToUnicodeCase {
    int32_t codePage;
    std::string text;
    // The expected bytes, two per UTF-16 unit with the high byte first, so half the size is the
    // expected return value.
    std::vector<uint8_t> bigEndian;
};

TEST(ToUnicode, SingleAndDoubleByteCodePages) {
    ASSERT_TRUE(platformConverts()) << "the platform's code page converter does not work";
    const ToUnicodeCase cases[] = {
        {1252, "AB", {0x00, 0x41, 0x00, 0x42}},
        {1252, "\x80\xE9", {0x20, 0xAC, 0x00, 0xE9}},
        {1255, "\xE0\xFA", {0x05, 0xD0, 0x05, 0xEA}},
        {1256, "\xC7\xE1", {0x06, 0x27, 0x06, 0x44}},
        {932, "A\x82\xA0", {0x00, 0x41, 0x30, 0x42}},
        {936, "\xC4\xE3z", {0x4F, 0x60, 0x00, 0x7A}},
        {65001, "\xE2\x82\xAC!", {0x20, 0xAC, 0x00, 0x21}},
    };
    for (const auto& c : cases) {
        // A text byte yields at most one unit, so two bytes each are enough. Double-byte text uses
        // less: the three bytes for page 932 give two units, four of the six bytes of room.
        std::vector<uint8_t> out(2 * c.text.size() + 1, 0xEE);
        const int32_t n = _mo_ToUnicode(c.text.data(), static_cast<int32_t>(c.text.size()),
                                        out.data(), c.codePage);
        EXPECT_EQ(n, static_cast<int32_t>(c.bigEndian.size() / 2)) << c.codePage;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.bigEndian.size()), c.bigEndian)
            << c.codePage;
        EXPECT_EQ(out.back(), 0xEE);
    }
}

TEST(ToUnicode, FailuresWriteNothing) {
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // Three ways to get 0: a code page the platform does not know, a length of zero, and a null
    // text with a non-zero length.
    EXPECT_EQ(_mo_ToUnicode("AB", 2, out, 12345), 0);
    EXPECT_EQ(_mo_ToUnicode("AB", 0, out, 1252), 0);
    EXPECT_EQ(_mo_ToUnicode(nullptr, 2, out, 1252), 0);
    EXPECT_EQ(out[0], 0xEE);
}

}  // namespace
