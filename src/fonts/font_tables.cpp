// The metric and naming tables: the few fields of head, hhea, hmtx, loca,
// OS/2, post and name that the PDF font dictionary and the subset need.
// Positions are those of the TrueType table layouts; a field past the end of
// the font reads as 0.
#include <algorithm>
#include <cstring>

#include "fonts/true_type_font.h"

namespace pdfbytes::fonts {

namespace {

constexpr uint16_t kWindowsPlatform = 3;
constexpr uint16_t kUsEnglish = 0x409;
constexpr uint16_t kFamilyNameId = 1;
constexpr uint16_t kFullNameId = 4;

}  // namespace

void TrueTypeFont::readHead(uint32_t offset) {
    auto reader = data_.reader(size_t{offset} + 18);
    unitsPerEm = reader.s16();
    reader.seek(size_t{offset} + 36);
    xMin = reader.s16();
    yMin = reader.s16();
    xMax = reader.s16();
    yMax = reader.s16();
    reader.seek(size_t{offset} + 50);
    indexToLocFormat = reader.s16();
}

void TrueTypeFont::readHhea(uint32_t offset) {
    numberOfHMetrics = data_.reader(size_t{offset} + 34).u16();
}

// Widths in thousandths of an em, truncated and kept in 16 bits as the
// format's arithmetic gives them; a zero em square gives zero widths.
void TrueTypeFont::readHMTX(uint32_t offset) {
    auto reader = data_.reader(offset);
    // Metrics past the end of the data read as zero advances: only those
    // the data holds are read one by one, so a count the hhea table claims
    // costs no more than the font's own bytes.
    size_t held = std::min<size_t>(static_cast<size_t>(std::max(numberOfHMetrics, 0)),
                                   (reader.remaining() + 3) / 4);
    advanceWidths.reserve(advanceWidths.size() + static_cast<size_t>(numberOfHMetrics));
    for (size_t gi = 0; gi < held; ++gi) {
        int32_t advance = reader.u16();
        int32_t width = unitsPerEm == 0 ? 0 : advance * 1000 / unitsPerEm;
        advanceWidths.push_back(static_cast<uint16_t>(width));
        reader.skip(2);  // left side bearing
    }
    advanceWidths.resize(
        advanceWidths.size() + (static_cast<size_t>(std::max(numberOfHMetrics, 0)) - held), 0);
}

void TrueTypeFont::readLoca(uint32_t offset, uint32_t length) {
    auto reader = data_.reader(offset);
    if (indexToLocFormat != 0) {
        for (uint32_t i = 0; i < length / 4; ++i) {
            locaTable.push_back(reader.u32());
        }
    } else {
        for (uint32_t i = 0; i < length / 2; ++i) {
            locaTable.push_back(uint32_t{reader.u16()} * 2);
        }
    }
}

void TrueTypeFont::readOS2(uint32_t offset) {
    auto reader = data_.reader(offset);
    os2Version = reader.u16();
    reader.seek(size_t{offset} + 4);
    usWeightClass = reader.u16();
    usWidthClass = reader.u16();
    fsType = reader.u16();
    reader.seek(size_t{offset} + 32);
    for (auto& byte : panose) {
        byte = reader.u8();
    }
    reader.seek(size_t{offset} + 42);
    for (auto& range : ulUnicodeRange) {
        range = reader.u32();
    }
    reader.seek(size_t{offset} + 62);
    fsSelection = reader.u16();
    usFirstCharIndex = reader.u16();
    usLastCharIndex = reader.u16();
    reader.seek(size_t{offset} + 74);
    usWinAscent = reader.u16();
    usWinDescent = reader.u16();
    if (os2Version == 0) {
        ulCodePageRange1 = 1;
        ulCodePageRange2 = 0;
    } else {
        reader.seek(size_t{offset} + 78);
        ulCodePageRange1 = reader.u32();
        ulCodePageRange2 = reader.u32();
    }
    if (os2Version < 2) {
        sxHeight = 0;
        sCapHeight = 1000;
    } else {
        reader.seek(size_t{offset} + 86);
        sxHeight = reader.s16();
        sCapHeight = reader.s16();
    }
}

void TrueTypeFont::readPost(uint32_t offset) {
    italicAngle = data_.reader(size_t{offset} + 4).s32();
}

// English (US) Windows names, as stored; the last qualifying record wins and
// a string is cut at the field's 200 bytes.
void TrueTypeFont::readName(uint32_t offset) {
    auto reader = data_.reader(offset);
    reader.skip(2);  // format
    uint16_t count = reader.u16();
    uint16_t stringOffset = reader.u16();
    auto bytes = data_.bytes();
    for (uint16_t i = 0; i < count && !reader.atEnd(); ++i) {
        uint16_t platformId = reader.u16();
        reader.skip(2);  // encodingID
        uint16_t languageId = reader.u16();
        uint16_t nameId = reader.u16();
        uint16_t length = reader.u16();
        uint16_t stringStart = reader.u16();
        if (length == 0 || platformId != kWindowsPlatform || languageId != kUsEnglish) {
            continue;
        }
        auto* field = nameId == kFullNameId     ? &fullName
                      : nameId == kFamilyNameId ? &familyName
                                                : nullptr;
        if (!field) {
            continue;
        }
        field->fill(0);
        size_t at = size_t{offset} + stringOffset + stringStart;
        size_t take = std::min<size_t>(length, kNameFieldBytes);
        for (size_t k = 0; k < take && at + k < bytes.size(); ++k) {
            (*field)[k] = bytes[at + k];
        }
    }
}

}  // namespace pdfbytes::fonts
