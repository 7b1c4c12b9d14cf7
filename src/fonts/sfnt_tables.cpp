// Reading the fixed-layout tables: each reader looks at the size once and
// then at named offsets inside the table alone.
#include "fonts/sfnt_tables.h"

#include <algorithm>

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

namespace {

// Names and character maps are taken from Windows records alone; encodings 0 and 1 below are that
// platform's symbol and Unicode character maps.
constexpr uint16_t kWindowsPlatform = 3;
constexpr uint16_t kUsEnglish = 0x409;
constexpr uint16_t kFamilyNameId = 1;
constexpr uint16_t kFullNameId = 4;
constexpr uint16_t kSymbolEncoding = 0;
constexpr uint16_t kUnicodeEncoding = 1;

// The cast keeps the bit pattern, so a stored 0xFF38 gives -200.
int16_t s16At(const util::BigEndianReader& reader, size_t at) {
    return static_cast<int16_t>(reader.u16At(at));
}

// Versions above 2 need no more than version 2 does, because no field past its 96 bytes is read.
size_t os2BytesOfVersion(uint16_t version) {
    if (version >= 2) {
        return Os2Table::kVersion2Bytes;
    }
    return version == 1 ? Os2Table::kVersion1Bytes : Os2Table::kMinBytes;
}

}  // namespace

// ParsedFont::read asks for the same 54 bytes before it calls the data a font, so both checks must
// keep using kMinBytes.
std::optional<HeadTable> HeadTable::read(std::span<const uint8_t> table) {
    if (table.size() < kMinBytes) {
        return std::nullopt;
    }
    util::BigEndianReader reader(table);
    HeadTable head;
    head.unitsPerEm = s16At(reader, kUnitsPerEm);
    head.xMin = s16At(reader, kXMin);
    head.yMin = s16At(reader, kXMin + 2);
    head.xMax = s16At(reader, kXMin + 4);
    head.yMax = s16At(reader, kXMin + 6);
    head.indexToLocFormat = s16At(reader, kIndexToLocFormat);
    return head;
}

std::optional<HheaTable> HheaTable::read(std::span<const uint8_t> table) {
    if (table.size() < kMinBytes) {
        return std::nullopt;
    }
    HheaTable hhea;
    hhea.numberOfHMetrics = util::BigEndianReader(table).u16At(kNumberOfHMetrics);
    return hhea;
}

std::optional<PostTable> PostTable::read(std::span<const uint8_t> table) {
    if (table.size() < kMinBytes) {
        return std::nullopt;
    }
    PostTable post;
    // A signed 16.16 fixed-point number of degrees: 0xFFF40000 becomes -786432, which is -12
    // degrees.
    post.italicAngle = static_cast<int32_t>(util::BigEndianReader(table).u32At(kItalicAngle));
    return post;
}

std::optional<Os2Table> Os2Table::read(std::span<const uint8_t> table) {
    util::BigEndianReader reader(table);
    Os2Table os2;
    // The version decides how many bytes the table must have, so it is read ahead of the size
    // check. A version 1 table of 80 bytes passes the 78-byte minimum but not its own 86, and
    // gives nothing.
    os2.version = reader.u16At(kVersion);
    if (table.size() < kMinBytes || table.size() < os2BytesOfVersion(os2.version)) {
        return std::nullopt;
    }
    os2.usWeightClass = reader.u16At(kWeightClass);
    os2.usWidthClass = reader.u16At(kWeightClass + 2);
    os2.fsType = reader.u16At(kWeightClass + 4);
    for (size_t i = 0; i < os2.panose.size(); ++i) {
        os2.panose[i] = reader.u8At(kPanose + i);
    }
    for (size_t i = 0; i < os2.ulUnicodeRange.size(); ++i) {
        os2.ulUnicodeRange[i] = reader.u32At(kUnicodeRange + 4 * i);
    }
    os2.fsSelection = reader.u16At(kFsSelection);
    os2.usFirstCharIndex = reader.u16At(kFsSelection + 2);
    os2.usLastCharIndex = reader.u16At(kFsSelection + 4);
    os2.usWinAscent = reader.u16At(kWinAscent);
    os2.usWinDescent = reader.u16At(kWinAscent + 2);
    if (os2.version == 0) {
        os2.ulCodePageRange1 = 1;
    } else {
        os2.ulCodePageRange1 = reader.u32At(kCodePageRange);
        os2.ulCodePageRange2 = reader.u32At(kCodePageRange + 4);
    }
    // These values differ from a default struct, whose sCapHeight is 0: 1000 appears only when an
    // old table was actually read.
    if (os2.version < 2) {
        os2.sCapHeight = 1000;
    } else {
        os2.sxHeight = s16At(reader, kXHeight);
        os2.sCapHeight = s16At(reader, kXHeight + 2);
    }
    return os2;
}

// A table without a matching record still gives a result, with both names all zeros; only a table
// too short for its header gives nothing.
std::optional<NameTable> NameTable::read(std::span<const uint8_t> table) {
    if (table.size() < kMinBytes) {
        return std::nullopt;
    }
    util::BigEndianReader reader(table);
    const uint16_t count = reader.u16At(kCount);
    const size_t strings = reader.u16At(kStringOffset);
    NameTable names;
    for (size_t i = 0; i < count; ++i) {
        const size_t record = kMinBytes + kRecordBytes * i;
        // Records lie at rising positions, so the first one that does not fit ends the list
        // whatever count claims.
        if (!reader.contains(record, kRecordBytes)) {
            break;
        }
        uint16_t platformId = reader.u16At(record);
        uint16_t languageId = reader.u16At(record + 4);
        uint16_t nameId = reader.u16At(record + 6);
        uint16_t length = reader.u16At(record + 8);
        // Added as size_t, since two 16-bit offsets can sum to as much as 131070.
        size_t start = strings + reader.u16At(record + 10);
        // Skipping empty records here keeps them from clearing a name that an earlier record gave.
        if (length == 0 || platformId != kWindowsPlatform || languageId != kUsEnglish) {
            continue;
        }
        auto* field = nameId == kFullNameId     ? &names.fullName
                      : nameId == kFamilyNameId ? &names.familyName
                                                : nullptr;
        if (!field) {
            continue;
        }
        // A later record may be shorter than the one it replaces; without clearing, the tail of
        // the old name would remain.
        field->fill(0);
        size_t take = std::min<size_t>(length, kNameFieldBytes);
        // A string that runs past the table is cut at its end, and the rest of the field stays
        // zero.
        for (size_t k = 0; k < take && start + k < table.size(); ++k) {
            (*field)[k] = table[start + k];
        }
    }
    return names;
}

std::optional<CmapHeader> CmapHeader::read(std::span<const uint8_t> table) {
    if (table.size() < kMinBytes) {
        return std::nullopt;
    }
    util::BigEndianReader reader(table);
    // A count with the top bit set reads as negative and lists nothing.
    const auto numTables = static_cast<int16_t>(reader.u16At(kNumTables));
    CmapHeader header;
    for (int32_t i = 0; i < numTables; ++i) {
        const size_t record = kMinBytes + kRecordBytes * static_cast<size_t>(i);
        if (!reader.contains(record, kRecordBytes)) {
            break;
        }
        if (reader.u16At(record) != kWindowsPlatform) {
            continue;
        }
        uint16_t encodingId = reader.u16At(record + 2);
        uint32_t subtable = reader.u32At(record + 4);
        // The Unicode subtable wins in either order: it overwrites a symbol offset found earlier,
        // and a symbol record that follows it sets only its flag. Of several Unicode records the
        // last one counts.
        if (encodingId == kUnicodeEncoding) {
            header.hasUnicode = true;
            header.subtable = subtable;
        } else if (encodingId == kSymbolEncoding) {
            header.hasSymbol = true;
            if (!header.hasUnicode) {
                header.subtable = subtable;
            }
        }
    }
    return header;
}

size_t HmtxView::heldMetrics() const {
    // Rounded up so that a metric cut short still counts: 10 bytes hold two whole metrics and part
    // of a third, giving 3.
    return std::min<size_t>(longMetrics_, (table_.size() + 3) / 4);
}

uint16_t HmtxView::advance(size_t glyph) const {
    // With no long metrics, the subtraction below would wrap to a huge limit and side bearings
    // would be read as advances.
    if (longMetrics_ == 0) {
        return 0;
    }
    return util::BigEndianReader(table_).u16At(4 * std::min<size_t>(glyph, longMetrics_ - 1u));
}

uint16_t HmtxView::sideBearing(size_t glyph) const {
    util::BigEndianReader reader(table_);
    if (glyph < longMetrics_) {
        return reader.u16At(4 * glyph + 2);
    }
    // Past the long metrics of four bytes each, only two-byte side bearings follow: with 3 long
    // metrics, glyph 5 is read at 12 + 2 * 2 = 16.
    return reader.u16At(4 * size_t{longMetrics_} + 2 * (glyph - longMetrics_));
}

uint32_t LocaView::offset(size_t entry) const {
    util::BigEndianReader reader(table_);
    // Short entries store half the offset. Widening before doubling lets 0xFFFF give 131070 in
    // full.
    return longOffsets_ ? reader.u32At(4 * entry) : uint32_t{reader.u16At(2 * entry)} * 2;
}

}  // namespace pdfbytes::fonts
