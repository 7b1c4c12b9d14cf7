/*
 * Scans an sfnt table directory for the three outline tags and leaves the choice between them to
 * outlineFormatOf.
 */
#include "fonts/outline_format.h"

#include <cstring>

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kDirectoryRecordBytes = 16;

}  // namespace

OutlineFormat sfntOutlineFormat(std::span<const uint8_t> font) {
    util::BigEndianReader reader(font);
    bool collection = font.size() >= 4 && std::memcmp(font.data(), "ttcf", 4) == 0;
    // A collection holds its first member's offset at byte 12; a plain font's directory starts at
    // 0.
    size_t member = collection ? reader.u32At(12) : 0;
    uint16_t numTables = reader.u16At(member + 4);
    bool glyf = false, cff = false, cff2 = false;
    for (uint16_t i = 0; i < numTables; ++i) {
        size_t at = member + 12 + kDirectoryRecordBytes * i;
        // A directory cut short ends the scan, and the tags seen so far decide.
        if (!reader.contains(at, 4)) {
            break;
        }
        auto tag = font.subspan(at, 4);
        glyf = glyf || std::memcmp(tag.data(), "glyf", 4) == 0;
        cff = cff || std::memcmp(tag.data(), "CFF ", 4) == 0;
        cff2 = cff2 || std::memcmp(tag.data(), "CFF2", 4) == 0;
    }
    return outlineFormatOf(glyf, cff, cff2);
}

}  // namespace pdfbytes::fonts
