// CFF outlines beyond what the subset oracle sees: which subroutines a subset
// keeps (the oracle accepts a kept one and a return alike), how the glyph
// programs are followed (computed subroutine numbers, hint masks, nesting,
// damaged programs), and CFF tables whose structures do not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "fonts/cff_font.h"
#include "fonts/cff_subr_use.h"
#include "fonts/cff_subset.h"
#include "fonts/fixture_fonts.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::testing;
using pdfbytes::fonts::fixture::Bytes;
namespace support = pdfbytes::testing;

std::unique_ptr<TrueTypeFont> readFixture(const std::string& name) {
    return readBytes(support::readFile(support::fixtureFont(name)), "");
}

std::string returnsOf(const CffIndex& subrs) {
    std::string out;
    for (uint32_t i = 0; i < subrs.count(); ++i) {
        auto item = subrs.item(i);
        out += item.size() == 1 && item[0] == 11 ? 'r' : 'k';
    }
    return out;
}

// cff_subrs.otf: A calls local 1, which calls local 0; B calls global 1,
// which calls local 2; C takes stems from local 3 and calls local 0 behind a
// mask; acute calls global 0; Aacute is A with acute on top; D and E count
// nine stems before their masks; global 2 is never called.
TEST(CffSubset, KeepsExactlyTheSubroutinesTheKeptGlyphsCall) {
    struct Case {
        const char16_t* text;
        const char* local;  // per subroutine: k kept, r a bare return
        const char* global;
    };
    const Case cases[] = {
        {u"", "rrrr", "rrr"},  {u"A", "kkrr", "rrr"},      {u"B", "rrkr", "rkr"},
        {u"C", "krrk", "rrr"}, {u"\u00B4", "rrrr", "krr"}, {u"\u00C1", "kkrr", "krr"},
        {u"D", "krrr", "rrr"}, {u"E", "rrrr", "rrr"},      {u" ABC\u00B4\u00C1DE", "kkkk", "kkr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " " + c.global);
        auto font = readFixture("cff_subrs.otf");
        ASSERT_EQ(font->parsed().outlineFormat(), OutlineFormat::Cff);
        std::set<int32_t> units;
        for (const char16_t* p = c.text; *p; ++p) {
            units.insert(*p);
        }
        font->collectCharacterSet(units);
        Bytes subset = font->buildSubsetFont({}, 0, SubsetMode::Plain, {});
        Bytes table = tableOf(subset, "CFF ");
        auto cff = CffFont::read(table);
        ASSERT_TRUE(cff);
        ASSERT_TRUE(cff->fontDicts()[0].subrs);
        EXPECT_EQ(returnsOf(*cff->fontDicts()[0].subrs), c.local);
        EXPECT_EQ(returnsOf(cff->globalSubrs()), c.global);
    }
}

// A CFF table of one glyph program and `subrs` local subroutines, built the
// way the format lays it out, for programs no font tool would write. With
// `names`, glyphs 2 and up are bare endchars and the glyphs from 1 on are
// named by those string ids, listed one by one.
Bytes cffTable(const Bytes& program, const std::vector<Bytes>& subrs,
               const std::vector<uint16_t>& names = {}) {
    CffIndexWriter nameIndex, strings, globals, charStrings, locals;
    const uint8_t name[] = {'T'};
    nameIndex.add(name);
    charStrings.add(Bytes{14});
    charStrings.add(program);
    for (size_t g = 2; g <= names.size(); ++g) {
        charStrings.add(Bytes{14});
    }
    for (const Bytes& subr : subrs) {
        locals.add(subr);
    }
    Bytes charset{0};
    for (uint16_t sid : names) {
        charset.push_back(static_cast<uint8_t>(sid >> 8));
        charset.push_back(static_cast<uint8_t>(sid));
    }
    // Offsets in five bytes, so the Top DICT's size is known before them.
    auto topDict = [&](int32_t charStringsAt, int32_t privateSize, int32_t privateAt,
                       int32_t charsetAt) {
        CffDictWriter top;
        const int32_t one[] = {charStringsAt};
        top.put(cff_op::kCharStrings, one);
        const int32_t two[] = {privateSize, privateAt};
        top.put(cff_op::kPrivate, two);
        if (!names.empty()) {
            const int32_t at[] = {charsetAt};
            top.put(cff_op::kCharset, at);
        }
        return top.bytes();
    };
    CffDictWriter privateDict;
    const int32_t subrsAt[] = {6};
    privateDict.put(cff_op::kSubrs, subrsAt);
    size_t topSize = topDict(0, 0, 0, 0).size();
    CffIndexWriter tops;
    tops.add(topDict(0, 0, 0, 0));
    size_t charStringsAt = 4 + nameIndex.size() + tops.size() + strings.size() + globals.size();
    size_t privateAt = charStringsAt + charStrings.size();
    size_t charsetAt = privateAt + 6 + locals.size();
    CffIndexWriter finalTops;
    finalTops.add(topDict(static_cast<int32_t>(charStringsAt), 6, static_cast<int32_t>(privateAt),
                          static_cast<int32_t>(charsetAt)));
    EXPECT_EQ(topDict(0, 0, 0, 0).size(), topSize);
    Bytes out = {1, 0, 4, 4};
    nameIndex.writeTo(out);
    finalTops.writeTo(out);
    strings.writeTo(out);
    globals.writeTo(out);
    charStrings.writeTo(out);
    out.insert(out.end(), privateDict.bytes().begin(), privateDict.bytes().end());
    locals.writeTo(out);
    if (!names.empty()) {
        EXPECT_EQ(out.size(), charsetAt);
        out.insert(out.end(), charset.begin(), charset.end());
    }
    return out;
}

// A subset cut after its last kept glyph, as compact subsets are, names its
// glyphs as the font does: the charset written in runs of consecutive names
// where they take less room than the list (they do for these names: three
// runs of three), one by one otherwise.
TEST(CffSubset, CutSubsetsNameTheirGlyphsAsTheFont) {
    const std::vector<std::vector<uint16_t>> namings = {
        {1, 2, 3, 10, 11, 12, 20, 21, 22},
        {5, 9, 2, 7, 400, 401},
    };
    for (const auto& names : namings) {
        Bytes table = cffTable(Bytes{14}, {}, names);
        auto font = CffFont::read(table);
        ASSERT_TRUE(font);
        ASSERT_EQ(font->charsetSids().size(), names.size() + 1);
        for (uint32_t glyphs = 1; glyphs <= font->glyphCount(); ++glyphs) {
            SCOPED_TRACE(std::to_string(names.size()) + " names, cut at " + std::to_string(glyphs));
            std::vector<bool> kept(font->glyphCount(), false);
            kept[0] = kept[glyphs - 1] = true;
            CffSubrUse use;
            use.local.assign(1, {});
            Bytes cut = buildCffSubset(*font, kept, use, glyphs);
            auto again = CffFont::read(cut);
            ASSERT_TRUE(again);
            ASSERT_EQ(again->glyphCount(), glyphs);
            std::span<const uint16_t> sids = font->charsetSids();
            EXPECT_TRUE(std::ranges::equal(again->charsetSids(), sids.first(glyphs)));
        }
    }
}

struct Scan {
    bool keepAll;
    std::string used;  // per local subroutine: u called, - not
};

Scan scan(const Bytes& program, const std::vector<Bytes>& subrs) {
    Bytes table = cffTable(program, subrs);
    auto font = CffFont::read(table);
    EXPECT_TRUE(font);
    if (!font) {
        return {true, ""};
    }
    CffSubrScanner scanner(*font);
    std::vector<uint32_t> components;
    scanner.scanGlyph(1, components);
    CffSubrUse use = scanner.take();
    Scan out{use.keepAll, ""};
    for (bool used : use.local[0]) {
        out.used += used ? 'u' : '-';
    }
    return out;
}

// Numbers as a program writes them: 139 + n for -107..107.
constexpr uint8_t num(int n) {
    return static_cast<uint8_t>(139 + n);
}

TEST(CffSubset, GlyphProgramsAreFollowedAsTheFormatRunsThem) {
    constexpr uint8_t kCallSubr = 10, kReturn = 11, kEndChar = 14, kHstem = 1, kHintMask = 19;
    const Bytes ret = {kReturn};
    const std::vector<Bytes> four = {ret, ret, ret, ret};
    struct Case {
        const char* what;
        Bytes program;
        std::vector<Bytes> subrs;
        Scan expected;
    };
    const Case cases[] = {
        {"plain call", {num(-107 + 2), kCallSubr, kEndChar}, four, {false, "--u-"}},
        // 1 + 2 = 3, then -107 + 3: subroutine 3
        {"computed number",
         {num(1), num(2), 12, 10, num(-107), 12, 10, kCallSubr, kEndChar},
         four,
         {false, "---u"}},
        // 8 stems: one mask byte, so the call behind it is read as an operator
        {"mask after stems",
         {num(0), num(1),    num(2),  num(3),        num(4),    num(5),  num(6),  num(7),
          num(8), num(9),    num(10), num(11),       num(12),   num(13), num(14), num(15),
          kHstem, kHintMask, 0xFF,    num(-107 + 1), kCallSubr, kEndChar},
         four,
         {false, "-u--"}},
        // 9 stems (the last pair implied by the mask): two mask bytes, the
        // second of which would otherwise be a number
        {"implicit stems before a mask",
         {num(0), num(1),    num(2),  num(3),  num(4),        num(5),    num(6),  num(7), num(8),
          num(9), num(10),   num(11), num(12), num(13),       num(14),   num(15), kHstem, num(0),
          num(1), kHintMask, 0xFF,    0x8B,    num(-107 + 0), kCallSubr, kEndChar},
         four,
         {false, "u---"}},
        {"stems counted inside a subroutine",
         {num(-107 + 1), kCallSubr, kHintMask, 0xC0, num(-107 + 2), kCallSubr, kEndChar},
         {ret, {num(0), num(1), num(2), num(3), kHstem, kReturn}, ret, ret},
         {false, "-uu-"}},
        {"endchar inside a subroutine ends the glyph",
         {num(-107 + 0), kCallSubr, num(-107 + 1), kCallSubr},
         {{kEndChar}, ret, ret, ret},
         {false, "u---"}},
        {"call outside the index", {num(-107 + 4), kCallSubr, kEndChar}, four, {true, "----"}},
        {"call without a number", {kCallSubr, kEndChar}, four, {true, "----"}},
        {"calls nested past the limit",
         {num(-107 + 0), kCallSubr, kEndChar},
         {{num(-107 + 0), kCallSubr, kReturn}, ret, ret, ret},
         {true, "u---"}},
        {"stack past the limit", Bytes(49, num(1)), four, {true, "----"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scan got = scan(c.program, c.subrs);
        EXPECT_EQ(got.keepAll, c.expected.keepAll);
        EXPECT_EQ(got.used, c.expected.used);
    }
}

// Subroutines that each call the next eight times, nine deep (inside the
// nesting limit): 8^9 calls. The work a glyph may take is bounded, and the
// verdict is to keep every subroutine.
TEST(CffSubset, ProgramsThatWouldRunForAgesStopAtTheirBudget) {
    std::vector<Bytes> subrs;
    for (int k = 0; k < 9; ++k) {
        Bytes fanOut;
        for (int i = 0; i < 8; ++i) {
            fanOut.insert(fanOut.end(), {num(-107 + k + 1), 10});
        }
        fanOut.push_back(11);
        subrs.push_back(fanOut);
    }
    subrs.push_back({11});
    Scan got = scan({num(-107 + 0), 10, 14}, subrs);
    EXPECT_TRUE(got.keepAll);
}

TEST(CffSubset, DamagedTablesAreRefusedWhole) {
    Bytes good = cffTable({14}, {{11}});
    ASSERT_TRUE(CffFont::read(good));
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    };
    // Positions in cffTable's layout: header 0-3, Name INDEX 4-9 (count,
    // offSize, offsets 1 and 2, 'T'), Top DICT INDEX from 10.
    const Case cases[] = {
        {"major version 2", 0, {2}},
        {"header size below 4", 2, {3}},
        {"offset size 0", 6, {0}},
        {"offset size 5", 6, {5}},
        {"first offset not 1", 7, {2}},
        {"offsets that run backwards", 8, {0}},
        {"offsets past the table", 8, {0xFF}},
        {"two fonts in one table", 10, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<ptrdiff_t>(c.at));
        EXPECT_FALSE(CffFont::read(damaged));
    }
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(CffFont::read(std::span<const uint8_t>(good).first(length))) << length;
    }
}

TEST(CffSubset, DictOperands) {
    struct Case {
        Bytes bytes;
        bool valid;
        double value;  // the first operand of the first operator
    };
    const Case cases[] = {
        {{0x8B, 17}, true, 0},
        {{0xF7, 0x00, 17}, true, 108},
        {{0xFE, 0xFF, 17}, true, -1131},
        {{28, 0x80, 0x00, 17}, true, -32768},
        {{29, 0x7F, 0xFF, 0xFF, 0xFF, 17}, true, 2147483647.0},
        // -2.25 and 1.5E3 as real numbers
        {{30, 0xE2, 0xA2, 0x5F, 17}, true, -2.25},
        {{30, 0x1A, 0x5B, 0x3F, 17}, true, 1500},
        {{30, 0x1D, 0xFF, 17}, false, 0},  // reserved nibble
        {{30, 0x12}, false, 0},            // real without its end
        {{0x8B}, false, 0},                // an operand no operator takes
        {{0xFF, 17}, false, 0},            // reserved byte
        {{12}, false, 0},                  // escape at the end
        {Bytes(49, 0x8B), false, 0},       // more operands than the stack holds
    };
    for (const Case& c : cases) {
        auto dict = CffDict::parse(c.bytes);
        EXPECT_EQ(dict.has_value(), c.valid);
        if (dict && c.valid) {
            ASSERT_FALSE(dict->entries().empty());
            EXPECT_DOUBLE_EQ(dict->entries().front().operands.at(0), c.value);
        }
    }
}

TEST(CffSubset, OutlineFormatFromTheDirectory) {
    EXPECT_EQ(readFixture("basic.ttf")->parsed().outlineFormat(), OutlineFormat::TrueType);
    EXPECT_EQ(readFixture("cff_cid.otf")->parsed().outlineFormat(), OutlineFormat::Cff);
    EXPECT_EQ(readFixture("cff2_variable.otf")->parsed().outlineFormat(), OutlineFormat::Cff2);
    auto bytes = support::readFile(support::fixtureFont("cff2_variable.otf"));
    EXPECT_EQ(sfntOutlineFormat(bytes), OutlineFormat::Cff2);
    EXPECT_EQ(sfntOutlineFormat(support::readFile(support::fixtureFont("collection.ttc"))),
              OutlineFormat::TrueType);
    EXPECT_EQ(sfntOutlineFormat({}), OutlineFormat::TrueType);
}

}  // namespace
