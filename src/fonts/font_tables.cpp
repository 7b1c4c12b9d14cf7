// The metric and naming tables: the few fields of head, hhea, hmtx, loca,
// OS/2, post and name that the PDF font dictionary and the subset need, read
// in the order in which they depend on each other.
#include <algorithm>

#include "fonts/parsed_font.h"

namespace pdfbytes::fonts {

namespace {

// hmtx needs the em square (head) and the metric count (hhea), loca the
// offset format (head), and the cmap's symbol decision the code page ranges
// (OS/2). A tag listed twice is read in directory order, each record adding
// to or replacing what the one before gave.
constexpr std::array<Tag, 10> kReadingOrder = {
    makeTag("head"), makeTag("hhea"), makeTag("OS/2"), makeTag("hmtx"), makeTag("loca"),
    makeTag("glyf"), makeTag("cmap"), makeTag("name"), makeTag("post"), makeTag("CFF ")};

}  // namespace

void ParsedFont::readTables() {
    for (const Tag& tag : kReadingOrder) {
        for (const FontTableRecord& record : tables_) {
            if (record.tag == tag) {
                readTable(record);
            }
        }
    }
}

// A table too short for its fields leaves what an earlier record gave, or
// the values of a font without it.
void ParsedFont::readTable(const FontTableRecord& record) {
    const Tag& tag = record.tag;
    std::span<const uint8_t> table = tableBytes(record);
    if (tag == makeTag("glyf")) {
        hasGlyf_ = true;
        glyfOffset_ = record.offset;
        glyfLength_ = record.length;
    } else if (tag == makeTag("hhea")) {
        if (std::optional<HheaTable> hhea = HheaTable::read(table)) {
            numberOfHMetrics_ = hhea->numberOfHMetrics;
        }
    } else if (tag == makeTag("hmtx") && deferred_.active) {
        deferred_.hasHmtx = true;
        deferred_.hmtx = HmtxView(table, numberOfHMetrics_);
        deferred_.hmtxUnitsPerEm = head_.unitsPerEm;
    } else if (tag == makeTag("hmtx")) {
        readHMTX(table);
    } else if (tag == makeTag("cmap")) {
        readCmap(table);
    } else if (tag == makeTag("loca") && deferred_.active) {
        deferred_.loca = LocaView(table, head_.indexToLocFormat != 0);
        deferred_.locaEntries = static_cast<uint32_t>(deferred_.loca.entries());
    } else if (tag == makeTag("loca")) {
        readLoca(table);
    } else if (tag == makeTag("head")) {
        head_ = HeadTable::read(table).value_or(head_);
    } else if (tag == makeTag("OS/2")) {
        os2_ = Os2Table::read(table).value_or(os2_);
    } else if (tag == makeTag("name")) {
        names_ = NameTable::read(table).value_or(names_);
    } else if (tag == makeTag("post")) {
        if (std::optional<PostTable> post = PostTable::read(table)) {
            italicAngle_ = post->italicAngle;
        }
    } else if (tag == makeTag("CFF ")) {
        cff_ = CffFont::read(table);
    }
}

// Widths in thousandths of an em, truncated and kept in 16 bits as the
// format's arithmetic gives them; a zero em square gives zero widths.
void ParsedFont::readHMTX(std::span<const uint8_t> table) {
    HmtxView hmtx(table, numberOfHMetrics_);
    // Metrics the table does not hold read as zero advances: only those it
    // holds are read one by one, so a count the hhea table claims costs no
    // more than the font's own bytes.
    size_t held = hmtx.heldMetrics();
    advanceWidths_.reserve(advanceWidths_.size() + hmtx.longMetrics());
    for (size_t gi = 0; gi < held; ++gi) {
        int32_t advance = hmtx.advance(gi);
        int32_t width = head_.unitsPerEm == 0 ? 0 : advance * 1000 / head_.unitsPerEm;
        advanceWidths_.push_back(static_cast<uint16_t>(width));
    }
    advanceWidths_.resize(advanceWidths_.size() + (hmtx.longMetrics() - held), 0);
}

void ParsedFont::readLoca(std::span<const uint8_t> table) {
    LocaView loca(table, head_.indexToLocFormat != 0);
    for (size_t i = 0; i < loca.entries(); ++i) {
        locaTable_.push_back(loca.offset(i));
    }
}

}  // namespace pdfbytes::fonts
