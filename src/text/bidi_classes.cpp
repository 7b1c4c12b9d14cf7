/*
 * Builds the byte class tables that line reordering reads for the Hebrew and Arabic code pages.
 * Each code page is described by four lists of byte ranges, which makeTables expands into two
 * 256-entry arrays, one for the class and one for separators that join numbers; the digit range is
 * shared. The tables are compile-time constants and bidiTablesFor hands out pointers to them, so
 * callers neither free nor change them.
 */
#include "text/bidi_classes.h"

#include <span>

namespace pdfbytes::text {
namespace {

// Both ends are included, so a single byte is a range with equal ends.
struct ByteRange {
    uint8_t first;
    uint8_t last;
};

struct ClassRanges {
    std::span<const ByteRange> left;
    std::span<const ByteRange> right;
    std::span<const ByteRange> numberNeutral;
    std::span<const ByteRange> separators;
};

constexpr ByteRange kDigits[] = {{0x30, 0x39}};

constexpr ByteRange kHebrewLeft[] = {
    {0x41, 0x5A}, {0x61, 0x7A}, {0x83, 0x83}, {0xB5, 0xB5}, {0xFD, 0xFD}};
constexpr ByteRange kHebrewRight[] = {
    {0xCE, 0xCE}, {0xD0, 0xD0}, {0xD3, 0xD8}, {0xE0, 0xFA}, {0xFE, 0xFE}};
constexpr ByteRange kHebrewNumberNeutral[] = {
    {0x23, 0x25}, {0x2B, 0x2F}, {0x3A, 0x3A}, {0x80, 0x80}, {0x89, 0x89},
    {0xA0, 0xA0}, {0xA2, 0xA5}, {0xB0, 0xB3}, {0xB9, 0xB9}, {0xC0, 0xCD},
    {0xCF, 0xCF}, {0xD1, 0xD2}, {0xD9, 0xDF}, {0xFB, 0xFC}, {0xFF, 0xFF}};
// Each byte here is also in the number-neutral list. The resolving step requires that class as
// well as joinsNumbers, so a separator missing from the other list would join nothing.
constexpr ByteRange kHebrewSeparators[] = {{0x23, 0x25}, {0x2C, 0x2C}, {0x2E, 0x2F}, {0x3A, 0x3A},
                                           {0xA0, 0xA0}, {0xA2, 0xA5}, {0xB0, 0xB3}, {0xB9, 0xB9},
                                           {0xC0, 0xCD}, {0xCF, 0xCF}, {0xD1, 0xD2}};

constexpr ByteRange kArabicLeft[] = {{0x41, 0x5A}, {0x61, 0x7A}, {0x83, 0x83}, {0x8C, 0x8C},
                                     {0x9C, 0x9C}, {0xB5, 0xB5}, {0xE0, 0xE0}, {0xE2, 0xE2},
                                     {0xE7, 0xEB}, {0xEE, 0xEF}, {0xF4, 0xF4}, {0xF9, 0xF9},
                                     {0xFB, 0xFD}};
constexpr ByteRange kArabicRight[] = {{0xBF, 0xD6}, {0xD8, 0xDF}, {0xE1, 0xE1},
                                      {0xE3, 0xE6}, {0xEC, 0xED}, {0xFE, 0xFF}};
constexpr ByteRange kArabicNumberNeutral[] = {
    {0x23, 0x25}, {0x2B, 0x2F}, {0x3A, 0x3A}, {0x80, 0x81}, {0x89, 0x8A},
    {0x8D, 0x90}, {0x9F, 0xA5}, {0xAA, 0xAA}, {0xB0, 0xB3}, {0xB9, 0xBA},
    {0xF0, 0xF3}, {0xF5, 0xF6}, {0xF8, 0xF8}, {0xFA, 0xFA}};
constexpr ByteRange kArabicSeparators[] = {{0x23, 0x25}, {0x2C, 0x2C}, {0x2E, 0x2F}, {0x3A, 0x3A},
                                           {0xA0, 0xA5}, {0xB0, 0xB3}, {0xB9, 0xB9}};

constexpr void assign(std::array<uint8_t, 256>& table, std::span<const ByteRange> ranges,
                      uint8_t value) {
    for (const ByteRange& range : ranges) {
        // The index is an int because a uint8_t could never pass a last of 0xFF, and the loop
        // would not end.
        for (int b = range.first; b <= range.last; ++b) {
            table[b] = value;
        }
    }
}

constexpr BidiTables makeTables(const ClassRanges& ranges) {
    BidiTables tables;
    // Bytes in no list, such as the space 0x20, keep this class.
    tables.classOf.fill(kBidiNeutral);
    assign(tables.classOf, ranges.left, kBidiLeft);
    assign(tables.classOf, ranges.right, kBidiRight);
    assign(tables.classOf, ranges.numberNeutral, kBidiNumberNeutral);
    assign(tables.classOf, kDigits, kBidiDigit);
    // Joining is separate from the class because some number-neutral bytes do not join: inside a
    // right-to-left run 1,2 stays 1,2 since 0x2C is listed, while 1+2 comes out as 2+1 since 0x2B
    // is not.
    for (const ByteRange& range : ranges.separators) {
        for (int b = range.first; b <= range.last; ++b) {
            tables.joinsNumbers[b] = true;
        }
    }
    return tables;
}

constexpr BidiTables kHebrew =
    makeTables({kHebrewLeft, kHebrewRight, kHebrewNumberNeutral, kHebrewSeparators});
constexpr BidiTables kArabic =
    makeTables({kArabicLeft, kArabicRight, kArabicNumberNeutral, kArabicSeparators});

}  // namespace

const BidiTables* bidiTablesFor(int32_t codePage) {
    switch (codePage) {
        case 1255:
            return &kHebrew;
        case 1256:
            return &kArabic;
        default:
            return nullptr;
    }
}

}  // namespace pdfbytes::text
