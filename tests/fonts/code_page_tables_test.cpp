// The code page tables that usage strings are looked up in. The zero entries
// are listed by hand from the code pages' definitions; the other entries are
// checked against the platform's own converter (Windows' tables under Wine).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "fonts/code_page_tables.h"
#include "platform/platform.h"

namespace {

using pdfbytes::fonts::codePageUnicode;
using pdfbytes::fonts::hasOwnCodePageTable;
using pdfbytes::fonts::symbolCode;

// Both ends are included; a single byte has first equal to last.
struct ByteRange {
    int first;
    int last;
};

struct ZeroEntries {
    int codePage;
    std::vector<ByteRange> bytes;
};

// Zero is the tables' mark for a byte without a character, so 0x00 belongs in each list, and 0x7F
// is in all eight as well. A table changed in one of these bytes needs its list changed too.
const ZeroEntries kZeroEntries[] = {
    {1250,
     {{0x00, 0x00},
      {0x7F, 0x7F},
      {0x81, 0x81},
      {0x83, 0x83},
      {0x88, 0x88},
      {0x90, 0x90},
      {0x98, 0x98}}},
    {1251, {{0x00, 0x00}, {0x7F, 0x7F}, {0x98, 0x98}}},
    {1252, {{0x00, 0x00}, {0x7F, 0x7F}, {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x90}, {0x9D, 0x9D}}},
    {1253,
     {{0x00, 0x00},
      {0x7F, 0x7F},
      {0x81, 0x81},
      {0x88, 0x88},
      {0x8A, 0x8A},
      {0x8C, 0x90},
      {0x98, 0x98},
      {0x9A, 0x9A},
      {0x9C, 0x9F},
      {0xAA, 0xAA},
      {0xD2, 0xD2},
      {0xFF, 0xFF}}},
    {1254, {{0x00, 0x00}, {0x7F, 0x7F}, {0x81, 0x81}, {0x8D, 0x90}, {0x9D, 0x9E}}},
    {1255,
     {{0x00, 0x00},
      {0x7F, 0x7F},
      {0x81, 0x81},
      {0x8A, 0x8A},
      {0x8C, 0x90},
      {0x9A, 0x9A},
      {0x9C, 0x9F},
      {0xCA, 0xCA},
      {0xD9, 0xDF},
      {0xFB, 0xFC},
      {0xFF, 0xFF}}},
    {1256, {{0x00, 0x00}, {0x7F, 0x7F}}},
    {1257,
     {{0x00, 0x00},
      {0x7F, 0x7F},
      {0x81, 0x81},
      {0x83, 0x83},
      {0x88, 0x88},
      {0x8A, 0x8A},
      {0x8C, 0x8C},
      {0x90, 0x90},
      {0x98, 0x98},
      {0x9A, 0x9A},
      {0x9C, 0x9C},
      {0x9F, 0x9F},
      {0xA1, 0xA1},
      {0xA5, 0xA5}}},
};

// Expands the ranges into single bytes: {0x8C, 0x90} gives the five bytes 0x8C, 0x8D, 0x8E, 0x8F
// and 0x90.
std::set<int> zeroBytesOf(const ZeroEntries& entry) {
    std::set<int> bytes;
    for (const ByteRange& range : entry.bytes) {
        // The counter is an int because some ranges end at 0xFF, where an 8-bit counter would wrap
        // to 0 and never pass the end.
        for (int b = range.first; b <= range.last; ++b) {
            bytes.insert(b);
        }
    }
    return bytes;
}

// Compares in both directions over all 256 bytes: a zero that is not listed fails just as a listed
// byte with a character does.
TEST(CodePageTables, ZeroEntriesAreExactlyTheUndefinedBytes) {
    for (const ZeroEntries& entry : kZeroEntries) {
        const std::set<int> expected = zeroBytesOf(entry);
        for (int b = 0; b < 256; ++b) {
            const bool isZero = codePageUnicode(entry.codePage, static_cast<uint8_t>(b)) == 0;
            EXPECT_EQ(isZero, expected.count(b) == 1)
                << "code page " << entry.codePage << " byte 0x" << std::hex << b;
        }
    }
}

// Every defined entry is the character the platform converter gives for the
// byte; on the Windows build that is Windows' own table.
TEST(CodePageTables, DefinedEntriesAgreeWithThePlatformConverter) {
    for (int codePage = 1250; codePage <= 1257; ++codePage) {
        for (int b = 1; b < 256; ++b) {
            const uint16_t unicode = codePageUnicode(codePage, static_cast<uint8_t>(b));
            // Zero entries were settled by the test above, so the converter is not asked about
            // them.
            if (unicode == 0) {
                continue;
            }
            const char byte = static_cast<char>(b);
            // One unit is enough, since these code pages use one byte per character and each
            // character fits in 16 bits.
            char16_t unit = 0;
            const int count = pdfbytes::platform::multiByteToWideChar(
                static_cast<uint32_t>(codePage), pdfbytes::platform::kPrecomposed,
                std::span<const char>(&byte, 1), std::span<char16_t>(&unit, 1));
            // Stops the test here, because without exactly one converted unit the comparison below
            // would mean nothing.
            ASSERT_EQ(count, 1) << "code page " << codePage << " byte " << b;
            EXPECT_EQ(unicode, static_cast<uint16_t>(unit))
                << "code page " << codePage << " byte 0x" << std::hex << b;
        }
    }
}

struct KnownValue {
    int codePage;
    uint8_t byte;
    uint16_t unicode;
};

// Fixed values that do not rely on the converter. Bytes repeated across pages would show swapped
// tables: 0xFF is 0x02D9 in 1250, 0x044F in 1251 and 0x06D2 in 1256.
TEST(CodePageTables, KnownValues) {
    const KnownValue cases[] = {
        {1250, 0x8A, 0x0160}, {1250, 0xB9, 0x0105}, {1250, 0xFF, 0x02D9}, {1251, 0xC0, 0x0410},
        {1251, 0xFF, 0x044F}, {1251, 0x88, 0x20AC}, {1252, 0x80, 0x20AC}, {1252, 0x9F, 0x0178},
        {1252, 0xE9, 0x00E9}, {1253, 0xC1, 0x0391}, {1253, 0xA2, 0x0386}, {1253, 0xFE, 0x03CE},
        {1254, 0xD0, 0x011E}, {1254, 0xFE, 0x015F}, {1254, 0xDD, 0x0130}, {1255, 0xE0, 0x05D0},
        {1255, 0xFA, 0x05EA}, {1255, 0xA4, 0x20AA}, {1256, 0xC7, 0x0627}, {1256, 0x81, 0x067E},
        {1256, 0xFF, 0x06D2}, {1257, 0xC0, 0x0104}, {1257, 0xE6, 0x0119}, {1257, 0xFF, 0x02D9},
    };
    for (const KnownValue& c : cases) {
        // The message widens the byte to int, as a uint8_t would be printed as a character instead
        // of a number.
        EXPECT_EQ(codePageUnicode(c.codePage, c.byte), c.unicode)
            << "code page " << c.codePage << " byte 0x" << std::hex << int{c.byte};
    }
}

TEST(CodePageTables, AsciiIsTheSameInEveryTable) {
    for (int codePage = 1250; codePage <= 1257; ++codePage) {
        // Ends at 0x7E, because 0x7F is a zero entry in each table.
        for (int b = 1; b < 0x7F; ++b) {
            EXPECT_EQ(codePageUnicode(codePage, static_cast<uint8_t>(b)), b) << codePage;
        }
    }
}

TEST(CodePageTables, OtherCodePagesUseTheWesternTable) {
    // Includes 1249 and 1258, the direct neighbours of the range, as well as multi-byte pages and
    // a negative number. Zero entries must match those of 1252 too.
    for (int codePage : {0, 874, 932, 1249, 1258, 65001, -1}) {
        EXPECT_FALSE(hasOwnCodePageTable(codePage)) << codePage;
        for (int b = 0; b < 256; ++b) {
            EXPECT_EQ(codePageUnicode(codePage, static_cast<uint8_t>(b)),
                      codePageUnicode(1252, static_cast<uint8_t>(b)))
                << "code page " << codePage << " byte " << b;
        }
    }
    // 1252 counts as having its own table although it also serves as the fallback.
    for (int codePage = 1250; codePage <= 1257; ++codePage) {
        EXPECT_TRUE(hasOwnCodePageTable(codePage)) << codePage;
    }
}

// The byte is added to 0xF000, so 0x20 gives 0xF020 and the last code is 0xF0FF. Byte 0x00 has a
// code here, unlike in the tables above.
TEST(CodePageTables, SymbolCodesLieInThePrivateUseArea) {
    EXPECT_EQ(symbolCode(0x00), 0xF000u);
    EXPECT_EQ(symbolCode(0x20), 0xF020u);
    EXPECT_EQ(symbolCode(0xFF), 0xF0FFu);
}

}  // namespace
