/*
 * Answers character set queries by scanning one constant table, with ANSI as the fallback where a
 * plain value must come back.
 */
#include "platform/posix/char_sets.h"

namespace pdfbytes::platform::posix {

namespace {

// Keep rows in ascending bit order: preferredCharSet returns the first match, so a mask of 0x20004
// (bits 2 and 17) gives 204, not 128.
constexpr CharSetInfo kCharSets[] = {
    {0, 1252, 0},   {238, 1250, 1}, {204, 1251, 2},  {161, 1253, 3}, {162, 1254, 4}, {177, 1255, 5},
    {178, 1256, 6}, {186, 1257, 7}, {163, 1258, 8},  {222, 874, 16}, {128, 932, 17}, {134, 936, 18},
    {129, 949, 19}, {136, 950, 20}, {130, 1361, 21}, {2, 42, 31},
};

constexpr uint32_t kAnsiCodePage = 1252;

}  // namespace

std::optional<CharSetInfo> charSetInfo(uint8_t charSet) {
    for (const auto& info : kCharSets) {
        if (info.charSet == charSet) {
            return info;
        }
    }
    return std::nullopt;
}

uint8_t preferredCharSet(uint32_t codePages) {
    for (const auto& info : kCharSets) {
        if (codePages & (1u << info.codePageBit)) {
            return info.charSet;
        }
    }
    return kAnsiCharSet;
}

// Set 1 has no row, so it converts through 1252.
uint32_t codePageOf(uint8_t charSet) {
    auto info = charSetInfo(charSet);
    return info ? info->codePage : kAnsiCodePage;
}

}  // namespace pdfbytes::platform::posix
