/*
 * Writes a new CFF table from a parsed font, with one-byte programs in place of the glyphs and
 * subroutines that are not needed. The Top DICT stands before the pieces its offsets name, so
 * buildCffSubset first builds the dictionaries with zero offsets to measure them, fills a Layout
 * from the sizes, and builds them again with the real offsets. The sums that fill the Layout and
 * the appends that write the table must take the pieces in the same order and under the same
 * conditions, or the offsets point at the wrong bytes.
 */
#include "fonts/cff_subset.h"

#include <algorithm>
#include <array>

namespace pdfbytes::fonts {

namespace {

constexpr uint8_t kEndCharProgram[] = {14};
constexpr uint8_t kReturnProgram[] = {11};
// Charset values 0 to 2 name predefined charsets; from 3 on the value is an offset into the table.
constexpr int64_t kPredefinedCharsets = 3;
// Likewise 0 and 1 name the predefined encodings.
constexpr int64_t kPredefinedEncodings = 2;

// The output has as many entries as the input, because the bias follows the count: going from 1300
// entries to 1200 would change it from 1131 to 107 and misdirect every call. An index past the end
// of `used` counts as unused.
CffIndexWriter subrsKept(const CffIndex& index, const std::vector<bool>& used, bool keepAll) {
    CffIndexWriter out;
    for (uint32_t i = 0; i < index.count(); ++i) {
        bool keep = keepAll || (i < used.size() && used[i]);
        out.add(keep ? index.item(i) : std::span<const uint8_t>(kReturnProgram));
    }
    return out;
}

// Where the subset puts each piece; sizes first, then the offsets.
struct Layout {
    size_t charset = 0;
    size_t encoding = 0;
    size_t fdSelect = 0;
    size_t charStrings = 0;
    size_t fdArray = 0;
    // Both lists are indexed by font DICT number.
    std::vector<size_t> privateAt;
    std::vector<size_t> privateSize;
};

// A Private DICT whose local subroutines follow it directly.
std::vector<uint8_t> privateDict(const CffFontDict& dict) {
    // Entries keep their order, and only the Subrs offset is replaced; a dictionary without that
    // entry comes out the same in both passes.
    auto build = [&](int32_t subrsOffset) {
        CffDictWriter out;
        for (const CffDictEntry& entry : dict.privateDict.entries()) {
            if (entry.op == cff_op::kSubrs) {
                const int32_t operands[] = {subrsOffset};
                out.put(entry.op, operands);
            } else {
                out.copy(entry);
            }
        }
        return out.bytes();
    };
    // The Subrs offset counts from the start of the Private DICT, so it equals the dictionary's
    // own size: one of 40 bytes gets 40. The first pass measures with 0, which works because the
    // size does not change with the offset's value.
    return build(static_cast<int32_t>(build(0).size()));
}

// The Top DICT or a font DICT with the subset's offsets.
std::vector<uint8_t> ownerDict(const CffDict& dict, const Layout& layout, size_t privateOf) {
    // `privateOf` is the font DICT number whose Private DICT this dictionary points to. The result
    // has the same length for any layout, which lets a zero layout measure it.
    CffDictWriter out;
    for (const CffDictEntry& entry : dict.entries()) {
        auto one = [&](size_t value) {
            const int32_t operands[] = {static_cast<int32_t>(value)};
            out.put(entry.op, operands);
        };
        switch (entry.op) {
            case cff_op::kCharset:
                // A predefined charset has no place in the table, so its number is copied; an
                // offset written over it would change its meaning.
                if (dict.integer(entry.op, 0, 0) >= kPredefinedCharsets) {
                    one(layout.charset);
                } else {
                    out.copy(entry);
                }
                break;
            case cff_op::kEncoding:
                if (dict.integer(entry.op, 0, 0) >= kPredefinedEncodings) {
                    one(layout.encoding);
                } else {
                    out.copy(entry);
                }
                break;
            case cff_op::kCharStrings:
                one(layout.charStrings);
                break;
            case cff_op::kFdSelect:
                one(layout.fdSelect);
                break;
            case cff_op::kFdArray:
                one(layout.fdArray);
                break;
            case cff_op::kPrivate: {
                size_t size =
                    privateOf < layout.privateSize.size() ? layout.privateSize[privateOf] : 0;
                size_t at = privateOf < layout.privateAt.size() ? layout.privateAt[privateOf] : 0;
                // The operands of Private are the size first, then the offset.
                const int32_t operands[] = {static_cast<int32_t>(size), static_cast<int32_t>(at)};
                out.put(entry.op, operands);
                break;
            }
            default:
                out.copy(entry);
        }
    }
    return out.bytes();
}

void append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The names (CIDs) of the first `glyphs` glyphs, in runs of consecutive
// values (format 2) where that is shorter than one value each (format 0): a
// CID-keyed font names its glyphs in a few runs, where a list of them costs 2
// bytes a glyph (125 KB for a CJK font). A predefined charset stays.
std::vector<uint8_t> cutCharset(const CffFont& font, uint32_t glyphs) {
    std::span<const uint16_t> sids = font.charsetSids();
    // With nothing to cut, or no list of names to cut, the original bytes serve unchanged.
    if (sids.empty() || glyphs >= font.glyphCount()) {
        return {font.charsetBytes().begin(), font.charsetBytes().end()};
    }
    const auto end = static_cast<uint32_t>(std::min<size_t>(glyphs, sids.size()));
    // The first byte is the format. Glyph 0 is implied in a charset and not stored, so both loops
    // below start at glyph 1.
    std::vector<uint8_t> listed{0};
    std::vector<uint8_t> runs{2};
    for (uint32_t g = 1; g < end; ++g) {
        put16(listed, sids[g]);
    }
    for (uint32_t g = 1; g < end;) {
        uint32_t next = g + 1;
        // The bound stops a run at 65536 glyphs, whose stored count, one less, just fits 16 bits.
        // The sum is an int, so 65535 is not followed by 0.
        while (next < end && next - g <= 0xFFFF && sids[next] == sids[next - 1] + 1) {
            ++next;
        }
        put16(runs, sids[g]);
        put16(runs, next - g - 1);
        g = next;
    }
    // Names 5 6 7 20 make the runs 5+2 and 20+0, nine bytes, the same as the list; a tie takes the
    // list.
    return runs.size() < listed.size() ? runs : listed;
}

// Format 3 ranges for the first `glyphs` glyphs, closed by their count.
std::vector<uint8_t> cutFdSelect(const CffFont& font, uint32_t glyphs) {
    if (!font.cidKeyed() || glyphs >= font.glyphCount()) {
        return {font.fdSelectBytes().begin(), font.fdSelectBytes().end()};
    }
    std::vector<uint8_t> ranges;
    uint16_t count = 0;
    for (uint32_t g = 0; g < glyphs; ++g) {
        auto fd = static_cast<uint8_t>(font.fontDictOf(g));
        // The last byte pushed is the font DICT of the open range, so back() tells whether the
        // glyph continues it; glyph 0 has no range to compare with and opens the first.
        if (g == 0 || fd != ranges.back()) {
            ranges.push_back(static_cast<uint8_t>(g >> 8));
            ranges.push_back(static_cast<uint8_t>(g));
            ranges.push_back(fd);
            ++count;
        }
    }
    // Glyphs in font DICTs 0 0 1 give two ranges, starting at 0 and 2, and the closing glyph count
    // 3.
    std::vector<uint8_t> out{3, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    append(out, ranges);
    out.push_back(static_cast<uint8_t>(glyphs >> 8));
    out.push_back(static_cast<uint8_t>(glyphs));
    return out;
}

}  // namespace

std::vector<uint8_t> buildCffSubset(const CffFont& font, const std::vector<bool>& kept,
                                    const CffSubrUse& use, uint32_t glyphLimit) {
    // A limit of 0 still takes glyph 0, and the default limit takes the whole font.
    const uint32_t glyphs = std::min(font.glyphCount(), std::max<uint32_t>(glyphLimit, 1));
    const std::vector<uint8_t> charset = cutCharset(font, glyphs);
    const std::vector<uint8_t> fdSelect = cutFdSelect(font, glyphs);
    CffIndexWriter charStrings;
    for (uint32_t g = 0; g < glyphs; ++g) {
        bool keep = g < kept.size() && kept[g];
        // A glyph that is not kept still takes its place, so the glyph ids behind it do not move.
        charStrings.add(keep ? font.charString(g) : std::span<const uint8_t>(kEndCharProgram));
    }
    CffIndexWriter globalSubrs = subrsKept(font.globalSubrs(), use.global, use.keepAll);
    const auto& dicts = font.fontDicts();
    std::vector<std::vector<uint8_t>> privates;
    std::vector<CffIndexWriter> localSubrs;
    static const std::vector<bool> kNone;
    for (size_t fd = 0; fd < dicts.size(); ++fd) {
        privates.push_back(privateDict(dicts[fd]));
        const std::vector<bool>& used = fd < use.local.size() ? use.local[fd] : kNone;
        // A font DICT without local subroutines gets an empty writer, so privates and localSubrs
        // stay in step with the font DICT numbers.
        localSubrs.push_back(dicts[fd].subrs ? subrsKept(*dicts[fd].subrs, used, use.keepAll)
                                             : CffIndexWriter());
    }

    // Sizes do not depend on offsets (those are written in five bytes), so
    // the dictionaries with zero offsets measure the layout.
    Layout layout;
    layout.privateAt.assign(dicts.size(), 0);
    layout.privateSize.assign(dicts.size(), 0);
    for (size_t fd = 0; fd < dicts.size(); ++fd) {
        layout.privateSize[fd] = dicts[fd].privateBytes.empty() ? 0 : privates[fd].size();
    }
    // Both helpers run once to measure and once to write, and differ only in the layout they are
    // given.
    auto topIndexOf = [&](const Layout& at) {
        CffIndexWriter index;
        // The Top DICT's own Private entry, where it has one, refers to entry 0 of the layout.
        index.add(ownerDict(font.topDict(), at, 0));
        return index;
    };
    auto fdArrayOf = [&](const Layout& at) {
        CffIndexWriter index;
        for (size_t fd = 0; fd < dicts.size(); ++fd) {
            if (dicts[fd].fontDict) {
                index.add(ownerDict(*dicts[fd].fontDict, at, fd));
            }
        }
        return index;
    };
    // The pieces up to the global subroutines are found without an offset from the Layout, so only
    // their total size matters. From here `next` is the position of the next piece; an empty piece
    // shares its offset with the one after it.
    size_t next = font.headerSize() + font.nameIndex().bytes().size() + topIndexOf(layout).size() +
                  font.stringIndex().bytes().size() + globalSubrs.size();
    layout.encoding = next;
    next += font.encodingBytes().size();
    layout.charset = next;
    next += charset.size();
    layout.fdSelect = next;
    next += fdSelect.size();
    layout.charStrings = next;
    next += charStrings.size();
    layout.fdArray = next;
    if (font.cidKeyed()) {
        next += fdArrayOf(layout).size();
    }
    for (size_t fd = 0; fd < dicts.size(); ++fd) {
        // The local subroutines are counted directly behind their Private DICT, where the offset
        // set in privateDict expects them.
        layout.privateAt[fd] = next;
        next += privates[fd].size() + (dicts[fd].subrs ? localSubrs[fd].size() : 0);
    }

    std::vector<uint8_t> out;
    out.reserve(next);
    append(out, font.table().first(font.headerSize()));
    append(out, font.nameIndex().bytes());
    // By now the layout is complete, so this second build holds the real offsets. It must be as
    // long as the measured one, or every piece behind it would shift.
    topIndexOf(layout).writeTo(out);
    append(out, font.stringIndex().bytes());
    globalSubrs.writeTo(out);
    append(out, font.encodingBytes());
    append(out, charset);
    append(out, fdSelect);
    charStrings.writeTo(out);
    if (font.cidKeyed()) {
        fdArrayOf(layout).writeTo(out);
    }
    // The same order as in the loop that set privateAt, each dictionary followed at once by its
    // subroutines.
    for (size_t fd = 0; fd < dicts.size(); ++fd) {
        append(out, privates[fd]);
        if (dicts[fd].subrs) {
            localSubrs[fd].writeTo(out);
        }
    }
    return out;
}

}  // namespace pdfbytes::fonts
