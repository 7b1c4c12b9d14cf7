/*
 * Reads the format 12 groups of a cmap table into a sorted list without overlaps and looks
 * characters up in it. The constructor picks one subtable, keeps the groups that reach past
 * U+FFFF, clips them to the range U+10000 to U+10FFFF, then sorts them and trims overlaps. The
 * lookup depends on that order: it tests a single group after its binary search, so an unsorted or
 * overlapping list would give wrong glyphs. Offsets and counts read from the table are checked
 * against its size before they are followed.
 */
#include "fonts/supplementary_glyphs.h"

#include <algorithm>

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr size_t kRecordBytes = 8;
constexpr size_t kFormat12Header = 16;
constexpr size_t kGroupBytes = 12;
constexpr uint16_t kFormat12 = 12;
constexpr uint32_t kFirstSupplementary = 0x10000;
constexpr uint32_t kLastCodePoint = 0x10FFFF;

// The subtable's offset: (3,10) first, else (0,4) or (0,6); 0 when none.
uint32_t format12Subtable(const util::BigEndianReader& reader) {
    if (!reader.contains(0, kHeaderBytes)) {
        return 0;
    }
    uint16_t count = reader.u16At(2);
    uint32_t unicodePlatform = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t record = kHeaderBytes + kRecordBytes * i;
        // A directory cut short ends the scan, yet a subtable found before the cut is still
        // returned.
        if (!reader.contains(record, kRecordBytes)) {
            break;
        }
        uint16_t platform = reader.u16At(record);
        uint16_t encoding = reader.u16At(record + 2);
        uint32_t offset = reader.u32At(record + 4);
        // A record whose subtable lies outside the table or has another format is passed over, so
        // a later record can still be chosen.
        if (!reader.contains(offset, 2) || reader.u16At(offset) != kFormat12) {
            continue;
        }
        if (platform == 3 && encoding == 10) {
            return offset;
        }
        // The first match is kept while the scan goes on, because a (3,10) record may still follow
        // and wins.
        if (platform == 0 && (encoding == 4 || encoding == 6) && unicodePlatform == 0) {
            unicodePlatform = offset;
        }
    }
    return unicodePlatform;
}

}  // namespace

SupplementaryGlyphs::SupplementaryGlyphs(std::span<const uint8_t> cmapTable) {
    util::BigEndianReader reader(cmapTable);
    uint32_t subtable = format12Subtable(reader);
    if (subtable == 0 || !reader.contains(subtable, kFormat12Header)) {
        return;
    }
    // The count is believed only as far as the table holds its groups.
    size_t held = (cmapTable.size() - subtable - kFormat12Header) / kGroupBytes;
    // With 60 bytes and the subtable at 20, (60 - 20 - 16) / 12 gives room for 2 groups, whatever
    // the count says.
    size_t count = std::min<size_t>(reader.u32At(subtable + 12), held);
    for (size_t i = 0; i < count; ++i) {
        size_t at = subtable + kFormat12Header + kGroupBytes * i;
        Group group{reader.u32At(at), reader.u32At(at + 4), reader.u32At(at + 8)};
        if (group.last < kFirstSupplementary || group.first > group.last ||
            group.first > kLastCodePoint) {
            continue;
        }
        // The glyph moves with the start: 0xFFF0 to 0x10010 from glyph 100 becomes 0x10000 to
        // 0x10010 from glyph 116.
        if (group.first < kFirstSupplementary) {
            group.glyph += kFirstSupplementary - group.first;
            group.first = kFirstSupplementary;
        }
        group.last = std::min(group.last, kLastCodePoint);
        groups_.push_back(group);
    }
    // Groups must ascend; overlapping ones (a damaged table) are cut so that
    // each character has one glyph.
    std::stable_sort(groups_.begin(), groups_.end(),
                     [](const Group& a, const Group& b) { return a.first < b.first; });
    std::vector<Group> kept;
    for (const Group& group : groups_) {
        Group g = group;
        // The group kept first wins. After 0x10000 to 0x10010, a group 0x10008 to 0x10020 from
        // glyph 50 is cut to start at 0x10011 with glyph 59; one that ends by 0x10010 is dropped.
        // The stable sort lets table order decide between equal starts.
        if (!kept.empty() && g.first <= kept.back().last) {
            if (g.last <= kept.back().last) {
                continue;
            }
            g.glyph += kept.back().last + 1 - g.first;
            g.first = kept.back().last + 1;
        }
        kept.push_back(g);
    }
    groups_ = std::move(kept);
}

int32_t SupplementaryGlyphs::find(uint32_t codePoint) const {
    // Finds the first group that starts after the character, so only the one before it can hold
    // the character.
    auto after = std::upper_bound(groups_.begin(), groups_.end(), codePoint,
                                  [](uint32_t cp, const Group& g) { return cp < g.first; });
    if (after == groups_.begin()) {
        return -1;
    }
    const Group& group = *(after - 1);
    if (codePoint > group.last) {
        return -1;
    }
    // Added in 64 bits, so a huge start glyph cannot wrap round to a small, plausible index.
    uint64_t glyph = uint64_t{group.glyph} + (codePoint - group.first);
    return glyph == 0 || glyph > 0xFFFF ? -1 : static_cast<int32_t>(glyph);
}

}  // namespace pdfbytes::fonts
