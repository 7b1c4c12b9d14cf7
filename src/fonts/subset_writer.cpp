// The ordinary subset: the source's directory with its order and checksums,
// glyf and loca rebuilt for the used glyphs, the CFF table cut to them.
#include <algorithm>

#include "fonts/cff_subset.h"
#include "fonts/sfnt_layout.h"
#include "fonts/subset_writer.h"
#include "fonts/width_buffer.h"
#include "util/byte_writer.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kOffsetTableBytes = 12;
constexpr size_t kDirectoryRecordBytes = 16;
constexpr size_t kFormat6HeaderBytes = 22;
constexpr size_t kAnsiWidthEntries = 258;
constexpr uint32_t kTrueTypeSfntVersion = 0x00010000;
constexpr uint32_t kCffSfntVersion = 0x4F54544F;  // 'OTTO'

constexpr uint32_t kMaxShortLocaOffset = 2 * 0xFFFF;
// A subset of a damaged font whose tables overlap could otherwise grow past
// what the 32-bit offsets of the format can address.
constexpr uint64_t kMaxSubsetBytes = INT32_MAX;

uint64_t roundUpToFour(uint64_t length) {
    return roundUp(length, 4);
}

void padToFour(std::vector<uint8_t>& out) {
    out.resize(static_cast<size_t>(roundUpToFour(out.size())), 0);
}

// Only the first record with the tag goes.
void dropFirst(std::vector<FontTableRecord>& tables, const Tag& tag) {
    auto found = std::find_if(tables.begin(), tables.end(),
                              [&](const FontTableRecord& r) { return r.tag == tag; });
    if (found != tables.end()) {
        tables.erase(found);
    }
}

}  // namespace

std::vector<uint8_t> SubsetWriter::build(SubsetMode mode, std::span<uint16_t> widths) {
    return assembleSubset(mode, widths);
}

std::vector<uint8_t> SubsetWriter::assembleSubset(SubsetMode mode, std::span<uint16_t> widths) {
    // No PDF font file form takes CFF2 outlines, and a CFF table that cannot
    // be read gives no font: neither is passed off as a subset.
    if (font_.outlineFormat() == OutlineFormat::Cff2 ||
        (font_.outlineFormat() == OutlineFormat::Cff && !font_.cffOutlines())) {
        return {};
    }
    if (options_.compact) {
        return assembleCompactSubset(mode, widths);
    }
    tables_ = font_.tables();
    loca_ = font_.locaTable();
    glyphs_.close(font_);
    dropSubsetTables(mode);
    std::vector<uint8_t> cffTable = buildCffTable();
    chooseGlyphAlignment();

    // Directory pass: offsets and lengths of the subset's tables.
    uint64_t nextOffset = kOffsetTableBytes + kDirectoryRecordBytes * tables_.size();
    for (FontTableRecord& record : tables_) {
        record.newOffset = static_cast<uint32_t>(nextOffset);
        record.newLength = record.length;
        if (record.tag == makeTag("glyf")) {
            record.newLength = subsetGlyfLength();
            if (mode == SubsetMode::Ansi) {
                fillAnsiWidths(widths);
            }
        } else if (record.tag == makeTag("cmap") && mode == SubsetMode::Unicode) {
            record.newLength =
                static_cast<uint32_t>(kFormat6HeaderBytes + 2 * glyphs_.characterMap().size());
        } else if (record.tag == makeTag("CFF ")) {
            record.newLength = static_cast<uint32_t>(cffTable.size());
            record.checkSum = tableChecksum(cffTable);
            if (mode == SubsetMode::Ansi) {
                fillAnsiWidths(widths);
            }
        }
        nextOffset += roundUpToFour(record.newLength);
        if (nextOffset > kMaxSubsetBytes) {
            return {};
        }
    }

    util::BigEndianWriter out;
    out.bytes().reserve(static_cast<size_t>(nextOffset));
    out.u32(font_.outlineFormat() == OutlineFormat::Cff ? kCffSfntVersion : kTrueTypeSfntVersion);
    SearchFields search = searchFields(tables_.size());
    out.u16(static_cast<uint16_t>(tables_.size()));
    out.u16(search.searchRange);
    out.u16(search.entrySelector);
    out.u16(search.rangeShift);
    for (const FontTableRecord& record : tables_) {
        out.append(std::span<const uint8_t>(record.tag));
        out.u32(record.checkSum);
        out.u32(record.newOffset);
        out.u32(record.newLength);
    }

    // glyf goes first so that loca carries the new offsets wherever the
    // directory lists it.
    bool keepsGlyf = std::any_of(tables_.begin(), tables_.end(),
                                 [](const FontTableRecord& r) { return r.tag == makeTag("glyf"); });
    std::vector<uint8_t> glyf = keepsGlyf ? buildGlyf() : std::vector<uint8_t>();

    // Data pass: each table exactly as long as the directory says.
    for (const FontTableRecord& record : tables_) {
        std::vector<uint8_t> table;
        if (record.tag == makeTag("glyf")) {
            table = glyf;
        } else if (record.tag == makeTag("loca")) {
            table = buildLoca(record.length);
        } else if (record.tag == makeTag("cmap") && mode == SubsetMode::Unicode) {
            table = buildFormat6Cmap();
        } else if (record.tag == makeTag("CFF ")) {
            table = cffTable;
        } else {
            auto bytes = font_.tableBytes(record);
            table.assign(bytes.begin(), bytes.end());
        }
        table.resize(record.newLength, 0);
        padToFour(table);
        out.append(table);
    }
    return std::move(out.bytes());
}

void SubsetWriter::dropSubsetTables(SubsetMode mode) {
    if (options_.glyphIds) {
        dropFirst(tables_, makeTag("cmap"));
    }
    // A CFF font's post names no glyphs and is kept, as OpenType asks of
    // every CFF font.
    if (font_.outlineFormat() != OutlineFormat::Cff) {
        dropFirst(tables_, makeTag("post"));
    }
    if (mode == SubsetMode::Unicode) {
        dropFirst(tables_, makeTag("cvt "));
        dropFirst(tables_, makeTag("prep"));
        dropFirst(tables_, makeTag("fpgm"));
    }
}

// Short offsets end at 131070: glyphs padded to four bytes could pass that
// where the source's, padded to two, did not, and the offsets would wrap.
// Such a subset keeps the two-byte padding that short offsets need.
void SubsetWriter::chooseGlyphAlignment() {
    glyphAlignment_ = 4;
    if (font_.head().indexToLocFormat == 0 && subsetGlyfLength() > kMaxShortLocaOffset) {
        glyphAlignment_ = 2;
    }
}

uint32_t SubsetWriter::subsetGlyfLength() const {
    uint64_t length = 0;
    for (int32_t glyph : glyphs_.usedGlyphs()) {
        if (font_.hasLocaRange(glyph)) {
            length += roundUp(font_.glyphDataLength(static_cast<uint32_t>(glyph)), glyphAlignment_);
        }
    }
    return static_cast<uint32_t>(std::min<uint64_t>(length, kMaxSubsetBytes));
}

// Glyphs beyond the long metrics take the last width; a glyph shared by two
// codes gives its width to the first code only. Without hmtx every width is 0.
void SubsetWriter::fillAnsiWidths(std::span<uint16_t> widths) const {
    putWidthEntry(widths, 0, 1);
    putWidthEntry(widths, 1, 255);
    uint16_t beyond = font_.glyphWidth(UINT32_MAX);
    for (size_t i = 2; i < kAnsiWidthEntries; ++i) {
        putWidthEntry(widths, i, beyond);
    }
    for (int32_t glyph : glyphs_.usedGlyphs()) {
        auto code = glyphs_.glyphCodes().find(glyph);
        if (font_.hasGlyphData(glyph) && code != glyphs_.glyphCodes().end() && code->second >= 0 &&
            code->second < 256) {
            putWidthEntry(widths, static_cast<size_t>(code->second) + 2,
                          font_.glyphWidth(static_cast<uint32_t>(glyph)));
        }
    }
}

// Glyphs left out get empty ranges; entry 0 starts the table even when the
// source's glyph 0 did not start at offset 0.
std::vector<uint8_t> SubsetWriter::buildGlyf() {
    std::vector<uint8_t> glyf;
    glyf.reserve(subsetGlyfLength());
    const std::vector<uint32_t>& sourceLoca = font_.locaTable();
    loca_ = sourceLoca;
    uint32_t newPos = 0;
    size_t previous = 0;
    for (int32_t used : glyphs_.usedGlyphs()) {
        if (!font_.hasLocaRange(used)) {
            continue;
        }
        size_t glyph = static_cast<size_t>(used);
        for (size_t i = previous + 1; i < glyph; ++i) {
            loca_[i] = newPos;
        }
        uint32_t length = font_.glyphDataLength(static_cast<uint32_t>(glyph));
        loca_[glyph] = newPos;
        if (length != 0) {
            auto bytes = font_.data().range(size_t{font_.glyfOffset()} + sourceLoca[glyph], length);
            glyf.insert(glyf.end(), bytes.begin(), bytes.end());
            glyf.resize(static_cast<size_t>(roundUp(glyf.size(), glyphAlignment_)), 0);
            newPos = static_cast<uint32_t>(glyf.size());
        }
        previous = glyph;
    }
    for (size_t i = previous + 1; i < loca_.size(); ++i) {
        loca_[i] = newPos;
    }
    if (!loca_.empty()) {
        loca_[0] = 0;
    }
    return glyf;
}

std::vector<uint8_t> SubsetWriter::buildLoca(uint32_t length) const {
    util::BigEndianWriter out;
    auto entry = [&](size_t i) { return i < loca_.size() ? loca_[i] : 0; };
    if (font_.head().indexToLocFormat != 0) {
        for (size_t i = 0; i < length / 4; ++i) {
            out.u32(entry(i));
        }
    } else {
        for (size_t i = 0; i < length / 2; ++i) {
            out.u16(static_cast<uint16_t>(entry(i) / 2));
        }
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> SubsetWriter::buildFormat6Cmap() const {
    uint16_t n = static_cast<uint16_t>(glyphs_.characterMap().size());
    util::BigEndianWriter out;
    out.u16(0);   // version
    out.u16(1);   // numTables
    out.u16(1);   // Macintosh
    out.u16(0);   // Roman
    out.u32(12);  // subtable offset
    out.u16(6);
    out.u16(static_cast<uint16_t>(2 * n + 10));
    out.u16(0);  // language
    out.u16(1);  // firstCode
    out.u16(n);
    for (int32_t k = 1; k <= n; ++k) {
        auto found = glyphs_.characterMap().find(k);
        out.u16(found == glyphs_.characterMap().end() ? 0 : static_cast<uint16_t>(found->second));
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> SubsetWriter::buildCffTable(uint32_t glyphLimit) const {
    if (font_.outlineFormat() != OutlineFormat::Cff || !font_.cffOutlines()) {
        return {};
    }
    std::vector<bool> kept(font_.cffOutlines()->glyphCount(), false);
    for (int32_t glyph : glyphs_.usedGlyphs()) {
        if (font_.hasGlyphData(glyph)) {
            kept[static_cast<size_t>(glyph)] = true;
        }
    }
    return buildCffSubset(*font_.cffOutlines(), kept, glyphs_.cffSubrUse(), glyphLimit);
}

}  // namespace pdfbytes::fonts
