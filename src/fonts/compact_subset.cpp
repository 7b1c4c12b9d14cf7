// The compact subset: what a PDF viewer needs to draw the collected glyphs
// and no more. Glyph ids stay as in the source, but the slots after the last
// kept glyph are cut (maxp, hhea, hmtx and loca follow), the hinting tables
// go, the slots left empty get zero metrics so that they compress away, the
// cmap holds only the characters collected, the name table only the names a
// font engine reads, and every checksum is the subset's own.
#include <algorithm>

#include "fonts/sfnt_layout.h"
#include "fonts/sfnt_tables.h"
#include "fonts/subset_writer.h"
#include "util/byte_writer.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kOffsetTableBytes = 12;
constexpr size_t kDirectoryRecordBytes = 16;
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr uint64_t kMaxSubsetBytes = INT32_MAX;
constexpr uint16_t kWindowsPlatform = 3;

// hdmx, VDMX, LTSH and kern are never among the kept tables; post names
// glyphs nobody asks for, but OpenType asks every CFF font for one.
bool droppedFromCompact(const Tag& tag, bool glyphIds, bool cff) {
    return tag == makeTag("cvt ") || tag == makeTag("prep") || tag == makeTag("fpgm") ||
           (tag == makeTag("post") && !cff) || (glyphIds && tag == makeTag("cmap"));
}

constexpr uint32_t kTrueTypeVersion = 0x00010000;
constexpr uint32_t kCffVersion = 0x4F54544F;  // 'OTTO'

void patchU16(std::vector<uint8_t>& table, size_t at, uint16_t value) {
    if (at + 2 <= table.size()) {
        table[at] = static_cast<uint8_t>(value >> 8);
        table[at + 1] = static_cast<uint8_t>(value);
    }
}

void patchU32(std::vector<uint8_t>& table, size_t at, uint32_t value) {
    patchU16(table, at, static_cast<uint16_t>(value >> 16));
    patchU16(table, at + 2, static_cast<uint16_t>(value));
}

// One format 4 segment per run of codes whose glyphs follow each other.
struct Segment {
    uint16_t start, end, delta;
};

std::vector<Segment> format4Segments(std::vector<std::pair<uint16_t, uint16_t>> characters) {
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     characters.end());
    std::vector<Segment> segments;
    for (const auto& [code, glyph] : characters) {
        if (code == 0xFFFF) {
            continue;  // the closing segment's code
        }
        auto delta = static_cast<uint16_t>(glyph - code);
        if (!segments.empty() && segments.back().end + 1 == code &&
            segments.back().delta == delta) {
            segments.back().end = code;
        } else {
            segments.push_back({code, code, delta});
        }
    }
    segments.push_back({0xFFFF, 0xFFFF, 1});
    return segments;
}

// The names a font engine asks for (copyright, family, style, unique id,
// full name, version, PostScript name); licences and descriptions can be
// larger than the glyphs of a short text.
constexpr uint16_t kLastKeptNameId = 6;
constexpr size_t kNameRecordBytes = 12;

std::vector<uint8_t> compactNames(std::span<const uint8_t> source) {
    util::BigEndianReader reader(source);
    reader.skip(2);  // format: 1's language tags are not kept, so 0 is written
    uint16_t count = reader.u16();
    size_t storage = reader.u16();
    struct Kept {
        uint16_t platform, encoding, language, id;
        std::span<const uint8_t> text;
    };
    std::vector<Kept> kept;
    size_t keptText = 0;  // the new offsets are 16-bit too
    for (uint16_t i = 0; i < count && !reader.overran(); ++i) {
        Kept record{reader.u16(), reader.u16(), reader.u16(), reader.u16(), {}};
        uint16_t length = reader.u16();
        size_t offset = storage + reader.u16();
        if (record.id <= kLastKeptNameId && reader.contains(offset, length) &&
            keptText + length <= 0xFFFF) {
            record.text = source.subspan(offset, length);
            kept.push_back(record);
            keptText += length;
        }
    }
    util::BigEndianWriter out;
    out.u16(0);
    out.u16(static_cast<uint16_t>(kept.size()));
    out.u16(static_cast<uint16_t>(6 + kNameRecordBytes * kept.size()));
    size_t textOffset = 0;
    for (const Kept& record : kept) {
        out.u16(record.platform);
        out.u16(record.encoding);
        out.u16(record.language);
        out.u16(record.id);
        out.u16(static_cast<uint16_t>(record.text.size()));
        out.u16(static_cast<uint16_t>(textOffset));
        textOffset += record.text.size();
    }
    for (const Kept& record : kept) {
        out.append(record.text);
    }
    return std::move(out.bytes());
}

}  // namespace

std::vector<uint8_t> SubsetWriter::assembleCompactSubset(SubsetMode mode,
                                                         std::span<uint16_t> widths) {
    // CFF outlines are cut alike: CharStrings, charset and FDSelect end at the
    // last kept glyph, and post (which OpenType asks of a CFF font) stays.
    const bool cff = font_.outlineFormat() == OutlineFormat::Cff && font_.cffOutlines();
    if (!cff && (!font_.hasGlyf() || font_.locaEntryCount() == 0)) {
        options_.compact = false;  // outlines this writer does not cut: the ordinary subset
        return assembleSubset(mode, widths);
    }
    tables_ = font_.tables();
    glyphs_.addGlyphs({0});  // a font has a glyph 0, which viewers show for what it lacks
    glyphs_.close(font_);
    std::erase_if(tables_, [&](const FontTableRecord& r) {
        return droppedFromCompact(r.tag, options_.glyphIds, cff);
    });
    chooseGlyphAlignment();
    if (mode == SubsetMode::Ansi) {
        fillAnsiWidths(widths);
    }
    uint16_t glyphCount = 1;
    for (int32_t glyph : glyphs_.usedGlyphs()) {
        if (font_.hasGlyphData(glyph)) {
            glyphCount = std::max(glyphCount, static_cast<uint16_t>(glyph + 1));
        }
    }
    font_.readGlyphPrefix(glyphCount);
    CompactParts parts;
    parts.glyphCount = glyphCount;
    parts.hmtx = buildCompactHmtx(glyphCount, parts.metrics);
    if (cff) {
        parts.cff = buildCffTable(glyphCount);
    } else {
        parts.glyf = buildGlyf();
    }

    std::vector<std::vector<uint8_t>> bodies;
    uint64_t total = kOffsetTableBytes + kDirectoryRecordBytes * tables_.size();
    for (const FontTableRecord& record : tables_) {
        bodies.push_back(compactTable(record, mode, parts));
        total += roundUp(bodies.back().size(), 4);
    }
    if (total > kMaxSubsetBytes) {
        return {};
    }

    util::BigEndianWriter out;
    out.bytes().reserve(static_cast<size_t>(total));
    out.u32(cff ? kCffVersion : kTrueTypeVersion);
    SearchFields search = searchFields(tables_.size());
    out.u16(static_cast<uint16_t>(tables_.size()));
    out.u16(search.searchRange);
    out.u16(search.entrySelector);
    out.u16(search.rangeShift);
    uint64_t offset = kOffsetTableBytes + kDirectoryRecordBytes * tables_.size();
    size_t headAt = 0;
    for (size_t i = 0; i < tables_.size(); ++i) {
        out.append(std::span<const uint8_t>(tables_[i].tag));
        out.u32(tableChecksum(bodies[i]));
        out.u32(static_cast<uint32_t>(offset));
        out.u32(static_cast<uint32_t>(bodies[i].size()));
        if (tables_[i].tag == makeTag("head")) {
            headAt = static_cast<size_t>(offset);
        }
        offset += roundUp(bodies[i].size(), 4);
    }
    for (std::vector<uint8_t>& body : bodies) {
        body.resize(static_cast<size_t>(roundUp(body.size(), 4)), 0);
        out.append(body);
    }
    std::vector<uint8_t> font = std::move(out.bytes());
    if (headAt != 0) {
        patchU32(font, headAt + HeadTable::kCheckSumAdjustment,
                 kChecksumMagic - tableChecksum(font));
    }
    return font;
}

std::vector<uint8_t> SubsetWriter::compactTable(const FontTableRecord& record, SubsetMode mode,
                                                const CompactParts& parts) const {
    const Tag& tag = record.tag;
    if (tag == makeTag("glyf")) {
        return parts.glyf;
    }
    if (tag == makeTag("hmtx")) {
        return parts.hmtx;
    }
    if (tag == makeTag("CFF ")) {
        return parts.cff;
    }
    if (tag == makeTag("loca")) {
        uint32_t entrySize = font_.head().indexToLocFormat != 0 ? 4 : 2;
        return buildLoca(entrySize * (uint32_t{parts.glyphCount} + 1));
    }
    if (tag == makeTag("cmap")) {
        return mode == SubsetMode::Unicode ? buildFormat6Cmap() : buildCompactCmap();
    }
    if (tag == makeTag("name")) {
        return compactNames(font_.tableBytes(record));
    }
    auto source = font_.tableBytes(record);
    std::vector<uint8_t> table(source.begin(), source.end());
    if (tag == makeTag("maxp")) {
        patchU16(table, MaxpTable::kNumGlyphs, parts.glyphCount);
    } else if (tag == makeTag("hhea")) {
        patchU16(table, HheaTable::kNumberOfHMetrics, parts.metrics);
    } else if (tag == makeTag("head")) {
        patchU32(table, HeadTable::kCheckSumAdjustment, 0);
    }
    return table;
}

// Kept glyphs keep their advance and side bearing; the others get zeros,
// and a run of equal advances at the end is stored once, as the format
// allows.
std::vector<uint8_t> SubsetWriter::buildCompactHmtx(uint16_t glyphCount, uint16_t& metrics) const {
    const std::vector<FontTableRecord>& tables = font_.tables();
    auto source = std::find_if(tables.begin(), tables.end(),
                               [](const FontTableRecord& r) { return r.tag == makeTag("hmtx"); });
    const uint16_t longMetrics = static_cast<uint16_t>(font_.numberOfHMetrics());
    const HmtxView hmtx =
        source == tables.end() ? HmtxView() : HmtxView(font_.tableBytes(*source), longMetrics);
    std::vector<bool> kept(glyphCount, false);
    for (int32_t glyph : glyphs_.usedGlyphs()) {
        if (glyph >= 0 && glyph < glyphCount) {
            kept[static_cast<size_t>(glyph)] = true;
        }
    }
    std::vector<uint16_t> advance(glyphCount, 0), bearing(glyphCount, 0);
    for (size_t g = 0; g < glyphCount; ++g) {
        if (kept[g] && hmtx.longMetrics() != 0) {
            advance[g] = hmtx.advance(g);
            bearing[g] = hmtx.sideBearing(g);
        }
    }
    size_t count = glyphCount;
    while (count > 1 && advance[count - 1] == advance[count - 2]) {
        --count;
    }
    metrics = static_cast<uint16_t>(count);
    util::BigEndianWriter out;
    for (size_t g = 0; g < glyphCount; ++g) {
        if (g < count) {
            out.u16(advance[g]);
        }
        out.u16(bearing[g]);
    }
    return std::move(out.bytes());
}

// The map the font was read through (Unicode, else symbol), for the
// characters collected alone.
std::vector<uint8_t> SubsetWriter::buildCompactCmap() const {
    std::vector<Segment> segments = format4Segments(glyphs_.keptCharacters());
    const auto segCount = static_cast<uint16_t>(segments.size());
    SearchFields search = searchFields(segCount);  // in 16-byte units: halved below
    util::BigEndianWriter out;
    out.u16(0);  // version
    out.u16(1);  // numTables
    out.u16(kWindowsPlatform);
    out.u16(font_.hasUnicodeCmap() ? 1 : 0);
    out.u32(12);
    out.u16(4);
    out.u16(static_cast<uint16_t>(16 + 8 * segCount));
    out.u16(0);  // language
    out.u16(static_cast<uint16_t>(2 * segCount));
    out.u16(static_cast<uint16_t>(search.searchRange / 8));
    out.u16(search.entrySelector);
    out.u16(static_cast<uint16_t>(2 * segCount - search.searchRange / 8));
    for (const Segment& s : segments) {
        out.u16(s.end);
    }
    out.u16(0);  // reservedPad
    for (const Segment& s : segments) {
        out.u16(s.start);
    }
    for (const Segment& s : segments) {
        out.u16(s.delta);
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        out.u16(0);  // idRangeOffset
    }
    return std::move(out.bytes());
}

}  // namespace pdfbytes::fonts
