// Gathering the glyphs that a document's text needs, from a usage string of
// one-byte codes, from the code map of a Unicode subset, or from the
// character set of the font processor, and the codes the font cannot draw.
#include <algorithm>

#include "fonts/code_page_tables.h"
#include "fonts/glyph_set.h"
#include "fonts/width_buffer.h"

namespace pdfbytes::fonts {

namespace {

constexpr int32_t kSpace = 0x20;
constexpr int32_t kSymbolSpace = 0xF020;
constexpr int32_t kPrivateUseBase = 0xF000;
constexpr size_t kOneByteCodes = 256;
constexpr char kUsedMark = '!';

}  // namespace

int32_t GlyphSet::addCharacterGlyph(const ParsedFont& font, int32_t code, int32_t byteCode) {
    int32_t glyph = font.characterGlyph(code);
    if (glyph < 0) {
        return -1;
    }
    used_.push_back(glyph);
    glyphCodes_.try_emplace(glyph, byteCode);
    keptCharacters_.emplace_back(static_cast<uint16_t>(code), static_cast<uint16_t>(glyph));
    return glyph;
}

// Positions past 255 are not one-byte codes and are not looked at.
void GlyphSet::collectAnsiGlyphs(const ParsedFont& font, std::string_view usage, int32_t codePage) {
    size_t end = std::min(usage.size(), kOneByteCodes);
    if (font.symbolFont()) {
        for (size_t c = 32; c < end; ++c) {
            if (usage[c] != kUsedMark) {
                continue;
            }
            int32_t code = static_cast<int32_t>(c);
            if (addCharacterGlyph(font, symbolCode(static_cast<uint8_t>(c)), code) < 0) {
                missingCodes_.push_back(code);
                addCharacterGlyph(font, kSymbolSpace, kSpace);
            }
        }
        return;
    }
    for (size_t c = 0; c < end; ++c) {
        if (usage[c] != kUsedMark) {
            continue;
        }
        int32_t code = static_cast<int32_t>(c);
        if (addCharacterGlyph(font, codePageUnicode(codePage, static_cast<uint8_t>(c)), code) < 0) {
            missingCodes_.push_back(code);
            addCharacterGlyph(font, kSpace, kSpace);
        }
    }
}

// A character beyond U+FFFF (a code map of code points holds them) takes
// its glyph from the format 12 subtable; lacking one it gets the space, as
// any character does.
void GlyphSet::collectSupplementary(const ParsedFont& font, uint32_t character, uint16_t code) {
    int32_t glyph = font.supplementaryGlyphs().find(character);
    if (glyph >= 0) {
        used_.push_back(glyph);
        glyphCodes_.try_emplace(glyph, 0);
    } else {
        missingCodes_.push_back(static_cast<int32_t>(character));
        glyph = addCharacterGlyph(font, kSpace, kSpace);
    }
    unicodeRecords_.push_back({code, static_cast<uint16_t>(glyph), character});
    characterMap_.try_emplace(code & 0xFF, glyph);
}

void GlyphSet::collectUnicodeMap(ParsedFont& font, const text::CodeMap& codeMap,
                                 std::span<uint16_t> widths, const SubsetOptions& options) {
    for (const auto& [unit, code] : codeMap) {
        if (unit > 0xFFFF) {
            collectSupplementary(font, unit, code);
            continue;
        }
        int32_t tried = static_cast<int32_t>(unit);
        int32_t glyph = addCharacterGlyph(font, tried, 0);
        if (glyph < 0 && options.unicodeMode && font.symbolFont()) {
            tried = (unit + kPrivateUseBase) % 0x10000;
            glyph = addCharacterGlyph(font, tried, 0);
        }
        if (glyph < 0) {
            glyph = addArabicFormGlyph(font, unit, tried);
        }
        if (glyph < 0) {
            missingCodes_.push_back(tried);
            glyph = addCharacterGlyph(font, kSpace, kSpace);
        }
        unicodeRecords_.push_back(
            {code, static_cast<uint16_t>(glyph), static_cast<uint32_t>(tried)});
        characterMap_.try_emplace(code & 0xFF, glyph);
    }

    // Entry 2 is glyph 1's width until the loop overwrites it; a code that
    // lost its low byte to an earlier one shows glyph 0, as the format 6 map
    // maps it.
    size_t n = characterMap_.size();
    putWidthEntry(widths, 0, 0);
    putWidthEntry(widths, 1, static_cast<uint16_t>(n));
    putWidthEntry(widths, 2, font.glyphWidth(1));
    putWidthEntry(widths, n + 2, 0);
    for (size_t k = 1; k <= n; ++k) {
        auto found = characterMap_.find(static_cast<int32_t>(k));
        uint16_t glyph = found == characterMap_.end() ? 0 : static_cast<uint16_t>(found->second);
        putWidthEntry(widths, k + 2, font.glyphWidth(glyph));
        if (options.glyphIds) {
            putWidthEntry(widths, n + 3 + k, glyph);
        }
    }
}

void GlyphSet::collectCharacterSet(const ParsedFont& font, const std::set<int32_t>& characters) {
    for (int32_t unit : characters) {
        if (addCharacterGlyph(font, unit, 0) < 0) {
            addCharacterGlyph(font, *characters.begin(), 0);
        }
    }
}

int32_t GlyphSet::finishMissingCodes(int32_t codePage) {
    if (hasOwnCodePageTable(codePage)) {
        for (int b = 0; b < 256; ++b) {
            if (codePageUnicode(codePage, static_cast<uint8_t>(b)) == 0) {
                missingCodes_.push_back(b);
            }
        }
    }
    std::sort(missingCodes_.begin(), missingCodes_.end());
    missingCodes_.erase(std::unique(missingCodes_.begin(), missingCodes_.end()),
                        missingCodes_.end());
    return static_cast<int32_t>(missingCodes_.size());
}

}  // namespace pdfbytes::fonts
