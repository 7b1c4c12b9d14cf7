// The character map: which Windows subtable the font is read through, the
// symbol decision, and the format 4 segments turned into the glyph map.
#include <numeric>
#include <vector>

#include "fonts/parsed_font.h"

namespace pdfbytes::fonts {

namespace {

constexpr uint32_t kSymbolCharacterSetOnly = 0x80000000u;

// Codes not yet given a glyph, found in near-constant time: overlapping
// segments then cost nothing beyond the 65535 codes that can be filled, so a
// damaged map of thousands of full-range segments reads in bounded time
// while the first segment to name a code still wins.
class UnfilledCodes {
  public:
    UnfilledCodes() : next_(CharacterGlyphs::kCodes + 1) {
        std::iota(next_.begin(), next_.end(), 0u);
    }

    // The first unfilled code at or after `code` (0x10000 when none is left).
    uint32_t from(uint32_t code) {
        uint32_t root = code;
        while (next_[root] != root) {
            root = next_[root];
        }
        while (next_[code] != root) {
            uint32_t up = next_[code];
            next_[code] = root;
            code = up;
        }
        return root;
    }
    void fill(uint32_t code) { next_[code] = code + 1; }

  private:
    std::vector<uint32_t> next_;
};

}  // namespace

void ParsedFont::readCmap(std::span<const uint8_t> table) {
    std::optional<CmapHeader> header = CmapHeader::read(table);
    if (!header) {
        return;
    }
    hasUnicodeCmap_ = header->hasUnicode;
    hasSymbolCmap_ = header->hasSymbol;
    bool symbolRangeOnly =
        os2_.ulCodePageRange1 == kSymbolCharacterSetOnly && os2_.ulCodePageRange2 == 0;
    bool onlySymbolMap = os2_.ulCodePageRange1 <= 1 && !header->hasUnicode && header->hasSymbol;
    symbolFont_ = symbolRangeOnly || onlySymbolMap;
    if (header->subtable != 0 && util::BigEndianReader(table).u16At(header->subtable) == 4) {
        getFormat4(table, size_t{header->subtable} + 2);
    }
    supplementaryGlyphs_ = SupplementaryGlyphs(table);
}

namespace {

// Values past the end of the data are zeros, as the reader gives them; only
// those the data holds are read one by one.
void readValues(util::BigEndianReader& reader, std::vector<uint16_t>& values) {
    size_t held = std::min(values.size(), (reader.remaining() + 1) / 2);
    for (size_t i = 0; i < held; ++i) {
        values[i] = reader.u16();
    }
    reader.skip(2 * (values.size() - held));
}

}  // namespace

void ParsedFont::getFormat4(std::span<const uint8_t> table, size_t position) {
    util::BigEndianReader reader(table, position);
    uint16_t length = reader.u16();
    reader.skip(2);  // language
    size_t segCount = reader.u16() / 2;
    reader.skip(6);  // searchRange, entrySelector, rangeShift
    std::vector<uint16_t> endCode(segCount), startCode(segCount), idDelta(segCount),
        idRangeOffset(segCount);
    readValues(reader, endCode);
    reader.skip(2);  // reservedPad
    readValues(reader, startCode);
    readValues(reader, idDelta);
    readValues(reader, idRangeOffset);
    int64_t arrayCount = int64_t{length} / 2 - 8 - 4 * static_cast<int64_t>(segCount);
    std::vector<uint16_t> glyphIdArray(arrayCount > 0 ? static_cast<size_t>(arrayCount) : 0);
    readValues(reader, glyphIdArray);
    if (segCount == 0) {
        return;
    }

    if (deferred_.active) {
        std::vector<Format4Lookup::Segment> segments(segCount);
        for (size_t i = 0; i < segCount; ++i) {
            segments[i] = {startCode[i], endCode[i], idDelta[i], idRangeOffset[i]};
        }
        Format4Lookup lookup;
        if (lookup.take(std::move(segments), std::move(glyphIdArray))) {
            cmapLookup_ = std::move(lookup);
            return;
        }
    }
    // take() moves from its arguments only when it keeps them, so this
    // reading still has the glyph id array of the lookup it refused.
    // NOLINTNEXTLINE(bugprone-use-after-move)
    auto glyphOf = [&](size_t i, uint32_t c) -> uint16_t {
        if (idRangeOffset[i] == 0) {
            return static_cast<uint16_t>(c + idDelta[i]);
        }
        int64_t index = idRangeOffset[i] / 2 + int64_t{c} - startCode[i] + static_cast<int64_t>(i) -
                        static_cast<int64_t>(segCount);
        // An index outside the array (a damaged font) reads as glyph 0.
        bool inside = index >= 0 && index < static_cast<int64_t>(glyphIdArray.size());
        uint16_t g = inside ? glyphIdArray[static_cast<size_t>(index)] : 0;
        return g == 0 ? 0 : static_cast<uint16_t>(g + idDelta[i]);
    };
    // Segments in ascending order that do not overlap, as the format has
    // them, name each code once and are read directly; only others need the
    // record of the codes already given a glyph.
    bool disjoint = true;
    int64_t lastEnd = -1;
    for (size_t i = 0; i < segCount && disjoint; ++i) {
        if (startCode[i] <= endCode[i]) {
            disjoint = startCode[i] > lastEnd;
            lastEnd = endCode[i];
        }
    }
    if (disjoint) {
        for (size_t i = 0; i < segCount; ++i) {
            for (uint32_t c = startCode[i]; c <= endCode[i] && c < 0xFFFF; ++c) {
                glyphs_.insert(static_cast<uint16_t>(c), glyphOf(i, c));
            }
        }
        return;
    }
    UnfilledCodes unfilled;
    for (size_t i = 0; i < segCount; ++i) {
        for (uint32_t c = unfilled.from(startCode[i]); c <= endCode[i] && c < 0xFFFF;
             c = unfilled.from(c + 1)) {
            glyphs_.insert(static_cast<uint16_t>(c), glyphOf(i, c));
            unfilled.fill(c);
        }
    }
}

}  // namespace pdfbytes::fonts
