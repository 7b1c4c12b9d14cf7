// The fixed-layout tables of an sfnt font as the reader takes them: each a
// small struct with its fields' offsets named and its size checked once. A
// table shorter than the fields it must hold is absent (read gives nothing),
// and every field is read from the table's own bytes, never from the data
// behind it. A struct made by default holds the values a font without that
// table is described with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pdfbytes::fonts {

inline constexpr size_t kNameFieldBytes = 200;

struct HeadTable {
    static constexpr size_t kCheckSumAdjustment = 8;
    static constexpr size_t kUnitsPerEm = 18;
    static constexpr size_t kXMin = 36;  // then yMin, xMax, yMax
    static constexpr size_t kIndexToLocFormat = 50;
    static constexpr size_t kMinBytes = 54;  // through glyphDataFormat

    int16_t unitsPerEm = 1;
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int16_t indexToLocFormat = 0;

    static std::optional<HeadTable> read(std::span<const uint8_t> table);
};

struct HheaTable {
    static constexpr size_t kNumberOfHMetrics = 34;
    static constexpr size_t kMinBytes = 36;

    uint16_t numberOfHMetrics = 0;

    static std::optional<HheaTable> read(std::span<const uint8_t> table);
};

struct MaxpTable {
    static constexpr size_t kNumGlyphs = 4;
    static constexpr size_t kMinBytes = 6;  // version 0.5
};

struct PostTable {
    static constexpr size_t kItalicAngle = 4;
    static constexpr size_t kMinBytes = 32;

    int32_t italicAngle = 0;

    static std::optional<PostTable> read(std::span<const uint8_t> table);
};

// Later versions only add fields, so a table is read as far as its version
// reaches; it must hold every field of that version that is read.
struct Os2Table {
    static constexpr size_t kVersion = 0;
    static constexpr size_t kWeightClass = 4;  // then usWidthClass, fsType
    static constexpr size_t kPanose = 32;
    static constexpr size_t kUnicodeRange = 42;
    static constexpr size_t kFsSelection = 62;  // then usFirstCharIndex, usLastCharIndex
    static constexpr size_t kWinAscent = 74;    // then usWinDescent
    static constexpr size_t kCodePageRange = 78;
    static constexpr size_t kXHeight = 86;  // then sCapHeight
    static constexpr size_t kMinBytes = 78;
    static constexpr size_t kVersion1Bytes = 86;
    static constexpr size_t kVersion2Bytes = 96;

    uint16_t version = 0;
    uint16_t usWeightClass = 0;
    uint16_t usWidthClass = 0;
    uint16_t fsType = 0;
    std::array<uint8_t, 10> panose{};
    std::array<uint32_t, 4> ulUnicodeRange{};
    uint16_t fsSelection = 0;
    uint16_t usFirstCharIndex = 0;
    uint16_t usLastCharIndex = 0;
    uint16_t usWinAscent = 0;
    uint16_t usWinDescent = 0;
    // Version 0 predates the ranges and is taken as Latin 1 alone; before
    // version 2 the heights are 0 and 1000.
    uint32_t ulCodePageRange1 = 0;
    uint32_t ulCodePageRange2 = 0;
    int16_t sxHeight = 0;
    int16_t sCapHeight = 0;

    static std::optional<Os2Table> read(std::span<const uint8_t> table);
};

// The English (US) Windows family and full names, UTF-16BE as stored and
// cut at 200 bytes; the last such record of each wins.
struct NameTable {
    static constexpr size_t kCount = 2;
    static constexpr size_t kStringOffset = 4;
    static constexpr size_t kMinBytes = 6;
    static constexpr size_t kRecordBytes =
        12;  // platform, encoding, language, name, length, offset

    std::array<uint8_t, kNameFieldBytes> familyName{};
    std::array<uint8_t, kNameFieldBytes> fullName{};

    static std::optional<NameTable> read(std::span<const uint8_t> table);
};

// Which Windows subtable the character map is read through: the Unicode one,
// else the symbol one. `subtable` counts from the start of the table; 0 when
// there is neither.
struct CmapHeader {
    static constexpr size_t kNumTables = 2;
    static constexpr size_t kMinBytes = 4;
    static constexpr size_t kRecordBytes = 8;  // platform, encoding, offset

    bool hasUnicode = false;
    bool hasSymbol = false;
    uint32_t subtable = 0;

    static std::optional<CmapHeader> read(std::span<const uint8_t> table);
};

// The long horizontal metrics and the side bearings after them. A glyph
// past the long metrics advances as the last of them; metrics the table
// does not hold read as zeros.
class HmtxView {
  public:
    HmtxView() = default;
    HmtxView(std::span<const uint8_t> table, uint16_t longMetrics)
        : table_(table), longMetrics_(longMetrics) {}

    uint16_t longMetrics() const { return longMetrics_; }
    // How many of the long metrics the table holds, at least in part.
    size_t heldMetrics() const;
    uint16_t advance(size_t glyph) const;
    uint16_t sideBearing(size_t glyph) const;

  private:
    std::span<const uint8_t> table_;
    uint16_t longMetrics_ = 0;
};

// The glyph offsets into glyf, in bytes, from either loca format.
class LocaView {
  public:
    LocaView() = default;
    LocaView(std::span<const uint8_t> table, bool longOffsets)
        : table_(table), longOffsets_(longOffsets) {}

    bool longOffsets() const { return longOffsets_; }
    size_t entryBytes() const { return longOffsets_ ? 4 : 2; }
    size_t entries() const { return table_.size() / entryBytes(); }
    uint32_t offset(size_t entry) const;

  private:
    std::span<const uint8_t> table_;
    bool longOffsets_ = false;
};

}  // namespace pdfbytes::fonts
