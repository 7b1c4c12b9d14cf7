// A font from the input, as a font file gives it: the directory, tables and
// cmap are read, glyphs are collected from a fixed usage string, code map and
// character set, and a subset is cut in each mode. Whatever the font, the
// subset's tables must lie inside it. The last input byte picks glyph ids
// (bit 0) and compact subsets (bit 1).
//
// The font is read once and copied for each mode: reading fills two
// 65 536-entry code tables, which under the fuzzer's instrumentation cost
// more than everything else one input does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fonts/true_type_font.h"

namespace {

using pdfbytes::fonts::SubsetMode;
using pdfbytes::fonts::TrueTypeFont;

TrueTypeFont readInput(const uint8_t* data, size_t size, int32_t glyphIds) {
    TrueTypeFont font("Fixture Sans Bold");
    font.setGlyphIdOutput(glyphIds != 0);
    font.useFontBytes(std::vector<uint8_t>(data, data + size));
    font.readFont();
    return font;
}

void checkLayout(const std::vector<uint8_t>& subset) {
    if (subset.empty()) {
        return;
    }
    size_t count = size_t{subset[4]} << 8 | subset[5];
    for (size_t i = 0; i < count; ++i) {
        size_t at = 12 + 16 * i + 8;
        uint64_t offset = uint64_t{subset.at(at)} << 24 | subset.at(at + 1) << 16 |
                          subset.at(at + 2) << 8 | subset.at(at + 3);
        uint64_t length = uint64_t{subset.at(at + 4)} << 24 | subset.at(at + 5) << 16 |
                          subset.at(at + 6) << 8 | subset.at(at + 7);
        if (offset % 4 != 0 || offset + length > subset.size()) {
            __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t glyphIds = size > 0 ? data[size - 1] & 1 : 0;
    bool compact = size > 0 && (data[size - 1] & 2) != 0;

    std::string usage(256, '.');
    for (const char* used = " !09AZaz\x80\xC0\xE9\xFF"; *used; ++used) {
        usage[static_cast<unsigned char>(*used)] = '!';
    }
    std::vector<uint16_t> widths(2 * 256 + 4);
    const TrueTypeFont read = readInput(data, size, glyphIds);
    auto ansi = std::make_unique<TrueTypeFont>(read);
    ansi->setCompactSubset(compact);
    checkLayout(ansi->buildSubsetFont(usage, 1252, SubsetMode::Ansi, widths));
    ansi->finishMissingCodes(1253);

    pdfbytes::text::CodeMap codeMap(pdfbytes::text::kUnicodeMapInitialBuckets);
    uint16_t code = 1;
    for (uint16_t unit :
         {0x20, 0x41, 0xC0, 0x627, 0x5D0, 0x4E2D, 0xF041, 0xFFFF, 0xFED5, 0xFE92, 0xFE8E}) {
        codeMap.emplace(unit, code++);
    }
    auto unicode = std::make_unique<TrueTypeFont>(read);
    unicode->setUnicodeMode(true);
    unicode->setCompactSubset(compact);
    unicode->collectUnicodeMap(codeMap, widths);
    checkLayout(unicode->buildSubsetFont({}, 0, SubsetMode::Unicode, widths));

    auto plain = std::make_unique<TrueTypeFont>(read);
    plain->setCompactSubset(compact);
    plain->collectCharacterSet({0x20, 0x41, 0x42, 0xC0, 0xC1, 0xC2, 0xC3, 0x4E2D, 0xF041});
    checkLayout(plain->buildSubsetFont({}, 0, SubsetMode::Plain, {}));
    return 0;
}
