/*
 * Builds small TrueType fonts in memory, big-endian and field by field, so that tests know the
 * numbers they should read back. One group of functions makes single tables as plain bytes;
 * simpleFontTables joins them into a tagged list, which a test can alter with setTable and
 * removeTable before sfnt or collection adds directories, checksums and padding. The table makers
 * don't check each other, so glyph count, metric count and loca format have to agree;
 * simpleFontTables takes them all from one SimpleFont. Sizes and offsets are cast to the width of
 * their field without a range check.
 */
#include "fonts/sfnt_builder.h"

#include <algorithm>

#include "util/byte_writer.h"

namespace pdfbytes::fonts::fixture {

namespace {

using Writer = util::BigEndianWriter;

// Adds the data up as big-endian 32-bit words, wrapping on overflow. A short last word is filled
// with zeros, so the three bytes B0 01 2C count as 0xB0012C00, the same sum as after padding.
uint32_t checkSum(const Bytes& data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) {
            word = word << 8 | (i + k < data.size() ? data[i + k] : 0);
        }
        sum += word;
    }
    return sum;
}

void pad(Bytes& out) {
    while (out.size() % 4) {
        out.push_back(0);
    }
}

// Offset table and directory at the end of `out`, tables placed from
// `dataStart` (an offset into the file being built).
void writeFont(Writer& out, const std::vector<Table>& tables, uint32_t dataStart, Bytes& data) {
    uint16_t count = static_cast<uint16_t>(tables.size());
    uint16_t power = 1, selector = 0;
    // Finds the largest power of two not above the table count, for the directory's search fields.
    // With 13 tables power is 8 and selector 3, which gives a search range of 128 and a range
    // shift of 208 - 128 = 80.
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    out.u32(0x00010000);
    out.u16(count);
    out.u16(static_cast<uint16_t>(16 * power));
    out.u16(selector);
    out.u16(static_cast<uint16_t>(16 * count - 16 * power));
    for (const Table& table : tables) {
        // A longer tag is cut to four characters, but a shorter one is not filled up and would
        // shift the rest of the directory. That is why "cvt " carries its space.
        out.append(std::string_view(table.tag).substr(0, 4));
        out.u32(checkSum(table.data));
        // The offset is taken before the table is appended, and the length is stored without
        // padding. A table of 3 bytes has length 3, yet the next one starts 4 bytes later. Headers
        // and directories are multiples of four long, so alignment within `data` is alignment in
        // the file.
        out.u32(dataStart + static_cast<uint32_t>(data.size()));
        out.u32(static_cast<uint32_t>(table.data.size()));
        data.insert(data.end(), table.data.begin(), table.data.end());
        pad(data);
    }
}

}  // namespace

Bytes sfnt(const std::vector<Table>& tables) {
    Writer out;
    Bytes data;
    writeFont(out, tables, static_cast<uint32_t>(12 + 16 * tables.size()), data);
    out.append(data);
    return std::move(out.bytes());
}

Bytes collection(const std::vector<std::vector<Table>>& members) {
    size_t headerBytes = 12 + 4 * members.size();
    std::vector<size_t> memberOffsets;
    // Lays out the header, then all directories, then all table data. Two members of 13 tables
    // have a header of 20 bytes and directories of 220 bytes at 20 and 240, which leaves
    // `position` at 460, where the data begins.
    size_t position = headerBytes;
    for (const auto& tables : members) {
        memberOffsets.push_back(position);
        position += 12 + 16 * tables.size();
    }
    Writer out;
    out.append(std::string_view("ttcf"));
    out.u32(0x00010000);
    out.u32(static_cast<uint32_t>(members.size()));
    for (size_t offset : memberOffsets) {
        out.u32(static_cast<uint32_t>(offset));
    }
    Bytes data;
    for (const auto& tables : members) {
        // Each member gets the same data start, because writeFont adds what `data` already holds.
        // Offsets count from the start of the file, not of the member, and tables are not shared
        // between members.
        writeFont(out, tables, static_cast<uint32_t>(position), data);
    }
    out.append(data);
    return std::move(out.bytes());
}

// indexToLocFormat must agree with the way glyfLoca was called: 0 for 16-bit halved offsets, 1 for
// 32-bit offsets.
Bytes head(uint16_t unitsPerEm, int16_t indexToLocFormat, int16_t xMin, int16_t yMin, int16_t xMax,
           int16_t yMax) {
    Writer out;
    out.u32(0x00010000);  // version
    out.u32(0x00010000);  // fontRevision
    out.u32(0);           // checkSumAdjustment
    out.u32(0x5F0F3CF5);
    out.u16(0x000B);  // flags
    out.u16(unitsPerEm);
    for (int i = 0; i < 4; ++i) {
        out.u32(0);  // created, modified
    }
    out.u16(static_cast<uint16_t>(xMin));
    out.u16(static_cast<uint16_t>(yMin));
    out.u16(static_cast<uint16_t>(xMax));
    out.u16(static_cast<uint16_t>(yMax));
    out.u16(0);  // macStyle
    out.u16(8);  // lowestRecPPEM
    out.u16(2);  // fontDirectionHint
    out.u16(static_cast<uint16_t>(indexToLocFormat));
    out.u16(0);  // glyphDataFormat
    return std::move(out.bytes());
}

Bytes hhea(uint16_t numberOfHMetrics) {
    Writer out;
    out.u32(0x00010000);
    out.u16(800);     // ascender
    out.u16(0xFF38);  // descender -200
    out.u16(0);       // lineGap
    out.u16(1000);    // advanceWidthMax
    out.u16(0);
    out.u16(0);
    out.u16(1000);  // xMaxExtent
    out.u16(1);     // caretSlopeRise
    out.u16(0);
    out.u16(0);
    for (int i = 0; i < 5; ++i) {
        out.u16(0);
    }
    out.u16(numberOfHMetrics);
    return std::move(out.bytes());
}

// Each glyph gets an advance and a left side bearing of 10. There is no tail of bearings alone, so
// numberOfHMetrics in hhea has to equal the number of advances.
Bytes hmtx(const std::vector<uint16_t>& advances) {
    Writer out;
    for (uint16_t advance : advances) {
        out.u16(advance);
        out.u16(10);
    }
    return std::move(out.bytes());
}

// The limits are fixed and not counted from the outlines. Those of latinFont, with 4 to 8 points
// in one contour, stay within them.
Bytes maxp(uint16_t numGlyphs) {
    Writer out;
    out.u32(0x00010000);
    out.u16(numGlyphs);
    out.u16(64);  // maxPoints
    out.u16(4);   // maxContours
    out.u16(64);  // maxCompositePoints
    out.u16(4);   // maxCompositeContours
    out.u16(2);   // maxZones
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(4);  // maxComponentElements
    out.u16(4);  // maxComponentDepth
    return std::move(out.bytes());
}

Bytes post(uint32_t italicAngle) {
    Writer out;
    // Version 3.0 of this table holds no glyph names, so it ends after the fixed fields.
    out.u32(0x00030000);
    out.u32(italicAngle);
    out.u16(0xFF9C);  // underlinePosition
    out.u16(50);
    for (int i = 0; i < 5; ++i) {
        out.u32(0);
    }
    return std::move(out.bytes());
}

// The version decides the length: 78 bytes for 0, 86 for 1 and 96 from 2 on, before any trailing
// bytes.
Bytes os2(const Os2Fields& f, size_t trailing) {
    Writer out;
    out.u16(f.version);
    out.u16(500);  // xAvgCharWidth
    out.u16(f.weightClass);
    out.u16(f.widthClass);
    out.u16(f.fsType);
    for (int i = 0; i < 11; ++i) {
        // Rising values make each field different from its neighbours, so a read at the wrong
        // offset shows up in a test.
        out.u16(static_cast<uint16_t>(100 + i));  // subscript .. strikeout, familyClass
    }
    for (int i = 0; i < 10; ++i) {
        out.u8(static_cast<uint8_t>(i + 1));  // panose
    }
    out.u32(0x80000003);  // ulUnicodeRange1..4
    out.u32(0x40000000);
    out.u32(0x00000020);
    out.u32(0x00000004);
    out.append(std::string_view("FIXT"));
    out.u16(f.fsSelection);
    out.u16(f.firstChar);
    out.u16(f.lastChar);
    out.u16(800);     // sTypoAscender
    out.u16(0xFF38);  // sTypoDescender
    out.u16(90);      // sTypoLineGap
    out.u16(f.winAscent);
    out.u16(f.winDescent);
    if (f.version >= 1) {
        out.u32(f.codePageRange1);
        out.u32(f.codePageRange2);
    }
    if (f.version >= 2) {
        out.u16(static_cast<uint16_t>(f.xHeight));
        out.u16(static_cast<uint16_t>(f.capHeight));
        out.u16(0);  // usDefaultChar
        out.u16(32);
        out.u16(1);  // usMaxContext
    }
    for (size_t i = 0; i < trailing; ++i) {
        out.u8(0xEE);
    }
    return std::move(out.bytes());
}

Bytes name(const std::vector<NameRecord>& records) {
    Writer out;
    Writer strings;
    out.u16(0);
    out.u16(static_cast<uint16_t>(records.size()));
    // The strings start behind the records, at 6 + 12n, and each record's offset counts from
    // there. The length is in bytes, two for each UTF-16 unit: "Fixture" takes 14, so the record
    // after it has offset 14.
    out.u16(static_cast<uint16_t>(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        out.u16(r.platform);
        out.u16(r.encoding);
        out.u16(r.language);
        out.u16(r.nameId);
        out.u16(static_cast<uint16_t>(2 * r.text.size()));
        out.u16(static_cast<uint16_t>(strings.size()));
        for (char16_t unit : r.text) {
            strings.u16(unit);
        }
    }
    out.append(strings.bytes());
    return std::move(out.bytes());
}

// Writes the segments as given, without sorting or adding any. For a valid map they must rise by
// end code and finish with one that ends at 0xFFFF; the overload taking code and glyph pairs sees
// to both.
Bytes format4(const std::vector<Segment>& segments, const std::vector<uint16_t>& glyphIdArray) {
    uint16_t segCount = static_cast<uint16_t>(segments.size());
    Writer out;
    out.u16(4);
    out.u16(static_cast<uint16_t>(16 + 8 * segCount + 2 * glyphIdArray.size()));
    out.u16(0);
    out.u16(static_cast<uint16_t>(2 * segCount));
    uint16_t power = 1, selector = 0;
    while (power * 2 <= segCount) {
        power *= 2;
        ++selector;
    }
    out.u16(static_cast<uint16_t>(2 * power));
    out.u16(selector);
    out.u16(static_cast<uint16_t>(2 * segCount - 2 * power));
    // The format stores four parallel arrays instead of one record for each segment, hence a loop
    // per field, with a zero word between the end and start codes.
    for (const Segment& s : segments) {
        out.u16(s.end);
    }
    out.u16(0);
    for (const Segment& s : segments) {
        out.u16(s.start);
    }
    for (const Segment& s : segments) {
        out.u16(s.idDelta);
    }
    for (const Segment& s : segments) {
        out.u16(s.idRangeOffset);
    }
    for (uint16_t g : glyphIdArray) {
        out.u16(g);
    }
    return std::move(out.bytes());
}

Bytes format4(const std::vector<std::pair<uint16_t, uint16_t>>& codeToGlyph) {
    auto sorted = codeToGlyph;
    std::sort(sorted.begin(), sorted.end());
    std::vector<Segment> segments;
    for (auto [code, glyph] : sorted) {
        // The delta is added modulo 65536: for code 0x41 and glyph 1 it is 0xFFC0, and 0x41 +
        // 0xFFC0 wraps to 1. A range offset of 0 means that no glyph array is used.
        segments.push_back({code, code, static_cast<uint16_t>(glyph - code), 0});
    }
    // The closing segment maps 0xFFFF to glyph 0, since 0xFFFF + 1 wraps to 0.
    segments.push_back({0xFFFF, 0xFFFF, 1, 0});
    return format4(segments, {});
}

// Writes a group of one code for each pair, in the order given. Unlike the pair form of format4 it
// doesn't sort, so the caller passes rising codes.
Bytes format12(const std::vector<std::pair<uint32_t, uint16_t>>& codeToGlyph) {
    Writer out;
    out.u16(12);
    out.u16(0);
    out.u32(static_cast<uint32_t>(16 + 12 * codeToGlyph.size()));
    out.u32(0);
    out.u32(static_cast<uint32_t>(codeToGlyph.size()));
    for (auto [code, glyph] : codeToGlyph) {
        out.u32(code);
        out.u32(code);
        out.u32(glyph);
    }
    return std::move(out.bytes());
}

Bytes cmap(const std::vector<Subtable>& subtables) {
    Writer out;
    out.u16(0);
    out.u16(static_cast<uint16_t>(subtables.size()));
    // Subtable offsets count from the start of the cmap table. A single subtable starts at 4 + 8 =
    // 12, and further ones follow without padding.
    uint32_t offset = static_cast<uint32_t>(4 + 8 * subtables.size());
    for (const Subtable& s : subtables) {
        out.u16(s.platform);
        out.u16(s.encoding);
        out.u32(offset);
        offset += static_cast<uint32_t>(s.data.size());
    }
    for (const Subtable& s : subtables) {
        out.append(s.data);
    }
    return std::move(out.bytes());
}

// Makes one contour whose size and shift depend on the seed, so glyphs close in number differ in
// their bytes. Seed 0 gives size 100 and shift 0, seed 1 gives 137 and 5. At least one point is
// needed, or the bounding box and the last point number make no sense.
Bytes simpleGlyph(int seed, int points) {
    int16_t size = static_cast<int16_t>(100 + 37 * (seed % 13));
    int16_t shift = static_cast<int16_t>(5 * (seed % 7));
    std::vector<std::pair<int16_t, int16_t>> outline;
    for (int i = 0; i < points; ++i) {
        // A convex polygon walked counter-clockwise.
        static const int16_t corners[8][2] = {{0, 0},  {10, -3}, {10, 0}, {10, 10},
                                              {7, 12}, {0, 10},  {-2, 6}, {-1, 2}};
        // Adding i to y keeps points apart when the eight corners repeat: point 8 uses corner 0
        // again but lies 8 units higher.
        outline.push_back({static_cast<int16_t>(shift + corners[i % 8][0] * size / 10),
                           static_cast<int16_t>(corners[i % 8][1] * size / 10 + i)});
    }
    int16_t xMin = INT16_MAX, yMin = INT16_MAX, xMax = INT16_MIN, yMax = INT16_MIN;
    for (auto [x, y] : outline) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    Writer out;
    out.u16(1);  // one contour
    out.u16(static_cast<uint16_t>(xMin));
    out.u16(static_cast<uint16_t>(yMin));
    out.u16(static_cast<uint16_t>(xMax));
    out.u16(static_cast<uint16_t>(yMax));
    out.u16(static_cast<uint16_t>(points - 1));  // endPtsOfContours
    out.u16(0);                                  // instructionLength
    for (int i = 0; i < points; ++i) {
        // The flag has no short or repeat bits set, so every coordinate takes two bytes and a
        // glyph is 14 + 5 bytes per point long: 34 for 4 points, 39 for 5.
        out.u8(0x01);  // on curve, word coordinates
    }
    // Coordinates are stored as differences from the point before, the first one from 0, with all
    // x values ahead of all y values.
    int16_t last = 0;
    for (auto [x, y] : outline) {
        out.u16(static_cast<uint16_t>(x - last));
        last = x;
    }
    last = 0;
    for (auto [x, y] : outline) {
        out.u16(static_cast<uint16_t>(y - last));
        last = y;
    }
    return std::move(out.bytes());
}

Bytes compositeGlyph(const std::vector<uint16_t>& components) {
    Writer out;
    out.u16(0xFFFF);  // numberOfContours -1
    out.u16(0);
    out.u16(0);
    out.u16(500);
    out.u16(500);
    for (size_t i = 0; i < components.size(); ++i) {
        uint16_t flags = 0x0001 | 0x0002;  // word arguments that are offsets
        if (i + 1 < components.size()) {
            // 0x0020 says that another component follows. It must be absent on the last one, or a
            // reader would go on past the end of the glyph.
            flags |= 0x0020;
        }
        out.u16(flags);
        out.u16(components[i]);
        out.u16(static_cast<uint16_t>(30 * i));
        out.u16(static_cast<uint16_t>(20 * i));
    }
    return std::move(out.bytes());
}

GlyfLoca glyfLoca(const std::vector<Bytes>& glyphs, bool longOffsets, uint32_t lead) {
    GlyfLoca out;
    // The lead bytes push the first glyph away from offset 0, so loca doesn't start with zero.
    // With short offsets `lead` has to be even.
    out.glyf.assign(lead, 0);
    std::vector<uint32_t> offsets;
    for (const Bytes& glyph : glyphs) {
        offsets.push_back(static_cast<uint32_t>(out.glyf.size()));
        out.glyf.insert(out.glyf.end(), glyph.begin(), glyph.end());
        // Short offsets are stored halved, so an odd end would lose a byte: a glyph of 39 bytes is
        // padded to 40 and the next offset is stored as 20.
        if (!longOffsets && out.glyf.size() % 2) {
            out.glyf.push_back(0);
        }
    }
    // There is one offset more than there are glyphs, as a glyph's length is the difference
    // between two neighbours. An empty glyph gives two equal offsets.
    offsets.push_back(static_cast<uint32_t>(out.glyf.size()));
    Writer loca;
    for (uint32_t offset : offsets) {
        if (longOffsets) {
            loca.u32(offset);
        } else {
            loca.u16(static_cast<uint16_t>(offset / 2));
        }
    }
    out.loca = std::move(loca.bytes());
    return out;
}

std::vector<Table> simpleFontTables(const SimpleFont& font) {
    uint16_t count = static_cast<uint16_t>(font.glyphs.size());
    std::vector<uint16_t> advances;
    for (uint16_t g = 0; g < count; ++g) {
        // Glyph g is 100 + 10g wide, so a width tells which glyph it came from: 110 is glyph 1 and
        // 200 is glyph 10. The width tests count on this.
        advances.push_back(static_cast<uint16_t>(100 + 10 * g));
    }
    GlyfLoca outlines = glyfLoca(font.glyphs, font.longLoca, font.lead);
    NameRecord family{3, 1, 0x409, 1, u"Fixture"};
    NameRecord full{3, 1, 0x409, 4, font.fullName};
    // The tags are listed in rising byte order, capitals first, because the directory is written
    // in list order and the format wants it sorted.
    return {
        {"OS/2", os2(font.os2)},        {"cmap", cmap({{3, 1, format4(font.codeToGlyph)}})},
        {"cvt ", {0, 10, 0, 20}},       {"fpgm", {0xB0, 0x00}},
        {"glyf", outlines.glyf},        {"head", head(font.unitsPerEm, font.longLoca ? 1 : 0)},
        {"hhea", hhea(count)},          {"hmtx", hmtx(advances)},
        {"loca", outlines.loca},        {"maxp", maxp(count)},
        {"name", name({family, full})}, {"post", post(0)},
        {"prep", {0xB0, 0x01, 0x2C}},
    };
}

Bytes simpleFont(const SimpleFont& font) {
    return sfnt(simpleFontTables(font));
}

// Glyph 0 stays without a code, the space is glyph 1 and 'A' is glyph 2; with 14 glyphs the last
// one, 13, belongs to 'L'. The count should be 2 or more, as the space is mapped to glyph 1 in any
// case.
SimpleFont latinFont(int glyphCount) {
    SimpleFont font;
    for (int g = 0; g < glyphCount; ++g) {
        font.glyphs.push_back(simpleGlyph(g, 4 + g % 5));
    }
    font.codeToGlyph.push_back({0x20, 1});
    for (int g = 2; g < glyphCount; ++g) {
        font.codeToGlyph.push_back({static_cast<uint16_t>(0x41 + g - 2), static_cast<uint16_t>(g)});
    }
    return font;
}

// A table that is already there is replaced in its place, which keeps the directory order. A new
// tag goes to the end of the list, whatever its name.
void setTable(std::vector<Table>& tables, const std::string& tag, Bytes data) {
    for (Table& table : tables) {
        if (table.tag == tag) {
            table.data = std::move(data);
            return;
        }
    }
    tables.push_back({tag, std::move(data)});
}

// A tag that isn't in the list leaves it unchanged.
void removeTable(std::vector<Table>& tables, const std::string& tag) {
    std::erase_if(tables, [&](const Table& t) { return t.tag == tag; });
}

}  // namespace pdfbytes::fonts::fixture
