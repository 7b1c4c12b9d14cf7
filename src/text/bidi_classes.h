// Character classes of the byte text that the line reordering works on:
// one table per code page (Hebrew 1255, Arabic 1256), byte value to class.
#pragma once

#include <array>
#include <cstdint>

namespace pdfbytes::text {

// Classes are bytes: a direction in the low four bits, plus a flag for the
// bytes inside numbers.
inline constexpr uint8_t kBidiLeft = 1;
inline constexpr uint8_t kBidiRight = 2;
inline constexpr uint8_t kBidiNumberNeutral = 4;  // separators and signs that may sit in a number
inline constexpr uint8_t kBidiNeutral = 8;
inline constexpr uint8_t kBidiNumberFlag = 16;
inline constexpr uint8_t kBidiDigit = kBidiNumberFlag | kBidiNumberNeutral;
inline constexpr uint8_t kBidiDirectionMask = 0x0F;

struct BidiTables {
    std::array<uint8_t, 256> classOf{};
    // NumberNeutral bytes that join the two numbers they stand between.
    std::array<bool, 256> joinsNumbers{};
};

// The tables of codePage, or null when the code page has none.
const BidiTables* bidiTablesFor(int32_t codePage);

}  // namespace pdfbytes::text
