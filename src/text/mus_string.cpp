/*
 * Turns host text into the hexadecimal character codes of a font. The text is converted to UTF-16,
 * its Arabic is shaped, and each character is then looked up in maps that grow as new characters
 * appear. Those maps are reached through integer handles, so they must be created before the first
 * string, and the caller's counter carries the numbering from one string to the next. A separate
 * path writes plain big-endian UTF-16 without shaping or maps.
 */
#include "text/mus_string.h"

#include <algorithm>
#include <vector>

#include "pdfbytes.h"
#include "platform/platform.h"
#include "text/arabic_forms.h"
#include "text/text_characters.h"

namespace pdfbytes::text {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int32_t kCodePointsBit = PDFBYTES_MUS_CODE_POINTS;

// Windows rejects the precomposed flag for the symbol code page 42 and for UTF-8 (65001), so the
// conversion would fail with it.
uint32_t conversionFlags(int32_t codePage) {
    return codePage == 42 || codePage == 65001 ? 0 : platform::kPrecomposed;
}

// The platform's conversion; an empty result when it fails.
std::span<char16_t> convert(std::span<const char> text, int32_t codePage,
                            std::span<char16_t> room) {
    if (text.empty()) {
        return {};
    }
    const int units = platform::multiByteToWideChar(static_cast<uint32_t>(codePage),
                                                    conversionFlags(codePage), text, room);
    // The result is a view into room, valid only as long as the caller's buffer.
    return room.first(units > 0 ? static_cast<size_t>(units) : 0);
}

// A new character takes the counter's value and advances it; a known one keeps its code. Starting
// from 1, the text ABA gives 1, 2, 1.
uint16_t codeOf(uint32_t key, CodeMap& codes, uint16_t& counter) {
    auto [entry, added] = codes.try_emplace(key, counter);
    if (added) {
        ++counter;
    }
    return entry->second;
}

// Without a map, or for a character the map lacks, the result is glyph 0, the missing glyph in
// TrueType fonts.
uint32_t glyphOf(uint32_t unit, const GlyphMap* glyphs) {
    if (!glyphs) {
        return 0;
    }
    auto found = glyphs->find(unit);
    return found == glyphs->end() ? 0 : found->second;
}

// Codes past FF keep their low byte (the byte the subset font's one-byte
// character map uses), glyph numbers their low 16 bits, so a unit never
// takes more than its share of the output.
char* putHex(uint32_t value, int digits, char* out) {
    // Highest digit first: 1A3 hex written with two digits gives A3. No terminator is added.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        *out++ = kHexDigits[(value >> shift) & 0xF];
    }
    return out;
}

}  // namespace

int32_t makeFontCodeString(std::span<const char> text, int32_t codePage, FontCodeMaps maps,
                           CodeWidth width, char* out) {
    // Two scratch areas of 3 bytes per byte of text and 100 more each.
    const size_t scratchUnits = (3 * text.size() + 100) / sizeof(char16_t);
    std::vector<char16_t> converted(scratchUnits);
    std::vector<char16_t> shaped(scratchUnits);
    std::span<const char16_t> units = convert(text, codePage, converted);
    // out is sized for one unit per byte of text.
    units = units.first(std::min(units.size(), text.size()));
    const size_t count = shapeArabicReversed(units, shaped.data());
    return encodeFontCodes(std::span<const char16_t>(shaped.data(), count), maps, width, out);
}

// Returns the number of bytes the digits stand for, not the digits written: three glyph numbers
// are 12 digits and return 6.
int32_t encodeFontCodes(std::span<const char16_t> units, FontCodeMaps maps, CodeWidth width,
                        char* out) {
    size_t written = 0;
    for (size_t i = 0; i < units.size(); ++written) {
        const TextCharacter character =
            maps.codes.codePoints ? pairedCharacterAt(units, i) : TextCharacter{units[i], 1};
        i += character.units;
        const uint32_t key = character.value;
        // Needed for glyph numbers too, although the code is not written then: the call records
        // the character in the map and advances the counter.
        const uint16_t code = codeOf(key, maps.codes, maps.counter);
        if (width == CodeWidth::OneByte) {
            out = putHex(code, 2, out);
        } else {
            out = putHex(glyphOf(key, maps.glyphs), 4, out);
        }
    }
    const size_t bytesPerUnit = width == CodeWidth::OneByte ? 1 : 2;
    return static_cast<int32_t>(written * bytesPerUnit);
}

void createFontMaps(int32_t* codeMapHandle, int32_t* glyphMapHandle, int32_t wide) {
    const bool codePoints = (wide & kCodePointsBit) != 0;
    // The flag has to be cleared before the comparison with 1, or a wide font with code points
    // would get no glyph map.
    wide &= ~kCodePointsBit;
    // A handle other than 0 means the map exists already; it is left alone, so repeated calls keep
    // the codes already given out.
    if (codeMapHandle && *codeMapHandle == 0) {
        *codeMapHandle = createCodeMap(codePoints);
    }
    if (wide == 1 && glyphMapHandle && *glyphMapHandle == 0) {
        *glyphMapHandle = createGlyphMap();
    }
}

void releaseFontMaps(int32_t codeMapHandle, int32_t glyphMapHandle, int32_t wide) {
    releaseCodeMap(codeMapHandle);
    if ((wide & ~kCodePointsBit) == 1) {
        releaseGlyphMap(glyphMapHandle);
    }
}

int32_t makeUnicodeString(std::span<const char> text, int32_t codeMapHandle, int32_t& counter,
                          char* out, int32_t codePage, int32_t wide, int32_t glyphMapHandle) {
    CodeMap* codes = findCodeMap(codeMapHandle);
    if (!codes) {
        return 0;
    }
    uint16_t next = static_cast<uint16_t>(counter);
    // Numbering starts at 1, so a fresh counter of 0 does not hand out code 0.
    if (next == 0) {
        next = 1;
    }
    const GlyphMap* glyphs =
        wide == 1 && glyphMapHandle > 0 ? findGlyphMap(glyphMapHandle) : nullptr;
    const CodeWidth width = wide == 0 ? CodeWidth::OneByte : CodeWidth::GlyphNumber;
    const int32_t written = makeFontCodeString(text, codePage, {*codes, next, glyphs}, width, out);
    // Handed back so that the next string continues the numbering: from 1, three new characters
    // leave 4.
    counter = next;
    return written;
}

// Returns units, not bytes: three units write 6 bytes and return 3. Room for two bytes per byte of
// text is enough, since the conversion is limited to one unit per byte. A failed conversion writes
// nothing and returns 0.
int32_t toBigEndianUtf16(std::span<const char> text, int32_t codePage, uint8_t* out) {
    std::vector<char16_t> room(text.size());
    const std::span<const char16_t> units = convert(text, codePage, room);
    for (char16_t unit : units) {
        *out++ = static_cast<uint8_t>(unit >> 8);
        *out++ = static_cast<uint8_t>(unit & 0xFF);
    }
    return static_cast<int32_t>(units.size());
}

}  // namespace pdfbytes::text
