// The metric and naming tables: the few fields of head, hhea, hmtx, loca,
// OS/2, post and name that the PDF font dictionary and the subset need, read
// in the order in which they depend on each other.
#include <algorithm>

#include "fonts/sfnt_tables.h"
#include "fonts/true_type_font.h"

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

void TrueTypeFont::readTables() {
    for (const Tag& tag : kReadingOrder) {
        for (const FontTableRecord& record : tables) {
            if (record.tag == tag) {
                readTable(record);
            }
        }
    }
}

void TrueTypeFont::readTable(const FontTableRecord& record) {
    const Tag& tag = record.tag;
    std::span<const uint8_t> table = data_.range(record.offset, record.length);
    if (tag == makeTag("glyf")) {
        hasGlyf = 1;
        glyfOffset = record.offset;
        glyfLength_ = record.length;
    } else if (tag == makeTag("hhea")) {
        readHhea(table);
    } else if (tag == makeTag("hmtx") && deferred_.active) {
        deferred_.hasHmtx = true;
        deferred_.hmtx = HmtxView(table, static_cast<uint16_t>(numberOfHMetrics));
        deferred_.hmtxUnitsPerEm = unitsPerEm;
    } else if (tag == makeTag("hmtx")) {
        readHMTX(table);
    } else if (tag == makeTag("cmap")) {
        readCmap(table);
    } else if (tag == makeTag("loca") && deferred_.active) {
        deferred_.loca = LocaView(table, indexToLocFormat != 0);
        deferred_.locaEntries = static_cast<uint32_t>(deferred_.loca.entries());
    } else if (tag == makeTag("loca")) {
        readLoca(table);
    } else if (tag == makeTag("head")) {
        readHead(table);
    } else if (tag == makeTag("OS/2")) {
        readOS2(table);
    } else if (tag == makeTag("name")) {
        readName(table);
    } else if (tag == makeTag("post")) {
        readPost(table);
    } else if (tag == makeTag("CFF ")) {
        readCff(record);
    }
}

void TrueTypeFont::readHead(std::span<const uint8_t> table) {
    std::optional<HeadTable> head = HeadTable::read(table);
    if (!head) {
        return;
    }
    unitsPerEm = head->unitsPerEm;
    xMin = head->xMin;
    yMin = head->yMin;
    xMax = head->xMax;
    yMax = head->yMax;
    indexToLocFormat = head->indexToLocFormat;
}

void TrueTypeFont::readHhea(std::span<const uint8_t> table) {
    if (std::optional<HheaTable> hhea = HheaTable::read(table)) {
        numberOfHMetrics = hhea->numberOfHMetrics;
    }
}

// Widths in thousandths of an em, truncated and kept in 16 bits as the
// format's arithmetic gives them; a zero em square gives zero widths.
void TrueTypeFont::readHMTX(std::span<const uint8_t> table) {
    HmtxView hmtx(table, static_cast<uint16_t>(numberOfHMetrics));
    // Metrics the table does not hold read as zero advances: only those it
    // holds are read one by one, so a count the hhea table claims costs no
    // more than the font's own bytes.
    size_t held = hmtx.heldMetrics();
    advanceWidths.reserve(advanceWidths.size() + hmtx.longMetrics());
    for (size_t gi = 0; gi < held; ++gi) {
        int32_t advance = hmtx.advance(gi);
        int32_t width = unitsPerEm == 0 ? 0 : advance * 1000 / unitsPerEm;
        advanceWidths.push_back(static_cast<uint16_t>(width));
    }
    advanceWidths.resize(advanceWidths.size() + (hmtx.longMetrics() - held), 0);
}

void TrueTypeFont::readLoca(std::span<const uint8_t> table) {
    LocaView loca(table, indexToLocFormat != 0);
    for (size_t i = 0; i < loca.entries(); ++i) {
        locaTable.push_back(loca.offset(i));
    }
}

void TrueTypeFont::readOS2(std::span<const uint8_t> table) {
    std::optional<Os2Table> os2 = Os2Table::read(table);
    if (!os2) {
        return;
    }
    os2Version = os2->version;
    usWeightClass = os2->usWeightClass;
    usWidthClass = os2->usWidthClass;
    fsType = os2->fsType;
    panose = os2->panose;
    ulUnicodeRange = os2->ulUnicodeRange;
    fsSelection = os2->fsSelection;
    usFirstCharIndex = os2->usFirstCharIndex;
    usLastCharIndex = os2->usLastCharIndex;
    usWinAscent = os2->usWinAscent;
    usWinDescent = os2->usWinDescent;
    ulCodePageRange1 = os2->ulCodePageRange1;
    ulCodePageRange2 = os2->ulCodePageRange2;
    sxHeight = os2->sxHeight;
    sCapHeight = os2->sCapHeight;
}

void TrueTypeFont::readPost(std::span<const uint8_t> table) {
    if (std::optional<PostTable> post = PostTable::read(table)) {
        italicAngle = post->italicAngle;
    }
}

void TrueTypeFont::readName(std::span<const uint8_t> table) {
    if (std::optional<NameTable> names = NameTable::read(table)) {
        familyName = names->familyName;
        fullName = names->fullName;
    }
}

}  // namespace pdfbytes::fonts
