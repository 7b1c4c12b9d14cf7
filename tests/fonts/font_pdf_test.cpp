// PDFs written around the font files of getFParam, as a host writes them, on
// both binaries: a one-byte TrueType subset with the widths of mode 8, the
// whole font of mode 9, a Unicode subset addressed by the codes of the string
// maps (mode 10) and a glyph id subset (mode 10 with glyph ids, codes from
// the glyph map of mode 21). pdftoppm and mutool render every page,
// pdffonts lists embedded subsets and pdftotext gives the text back through
// the ToUnicode maps built from the records of mode 10.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fonts/font_params_support.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts::testing;
namespace support = pdfbytes::testing;

struct Descriptor {
    int32_t ascent = 0, descent = 0;
    std::string bbox;
};

Descriptor descriptorOf(const std::string& face) {
    FParam p;
    p.face = face;
    p.modeWord = 20;
    EXPECT_EQ(p.call(), 0);
    Descriptor d;
    d.ascent = p.out[23];
    d.descent = -p.out[24];
    d.bbox = std::to_string(p.out[29]) + " " + std::to_string(p.out[30]) + " " +
             std::to_string(p.out[31]) + " " + std::to_string(p.out[32]);
    return d;
}

std::string hexOf(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        out += digits;
    }
    return out;
}

std::string hex(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(value));
    return digits;
}

struct FontLine {
    std::string name, kind, stream;
    int32_t length = 0;
    int first = 0, flags = 0;
    Descriptor descriptor;
    std::string widths;
};

std::string line(const FontLine& f) {
    std::ostringstream out;
    out << "font\t" << f.name << "\t" << f.kind << "\t" << f.stream << "\t" << f.length << "\t"
        << f.first << "\t" << f.flags << "\t" << f.descriptor.ascent << "\t" << f.descriptor.descent
        << "\t" << f.descriptor.bbox << "\t" << f.widths << "\n";
    return out.str();
}

// Mode 10 on a code map: the font line and the ToUnicode pairs of its records.
struct UnicodeFont {
    FontLine font;
    std::string toUnicode;
    // With glyph ids: each one-byte code's glyph (decimal code:glyph), and
    // the ToUnicode pairs of those codes.
    std::string byteCodes;
    std::string byteCodesToUnicode;
};

// bits: more bits of the mode word (a compact subset).
UnicodeFont unicodeSubset(const std::string& dir, const std::string& name, const std::string& face,
                          int32_t codeMap, bool glyphIds, int bits = 0) {
    FParam p;
    p.face = face;
    p.modeWord = static_cast<int16_t>(10 | (glyphIds ? PDFBYTES_FPARAM_GLYPH_IDS : 0) | bits);
    p.mapHandle = codeMap;
    p.fontPath = dir + "/" + name + ".ttf";
    p.streamPath = dir + "/" + name + ".stream";
    UnicodeFont u;
    u.font = {name, glyphIds ? "gids" : "codes", p.streamPath, p.call(), 1, 4, descriptorOf(face),
              ""};
    EXPECT_GT(u.font.length, 0) << name;
    const size_t missing = static_cast<size_t>(p.out[0]);
    const int32_t records = p.out[missing + 1];
    const int32_t n = p.widths[1];
    for (int32_t j = 0; j < records; ++j) {
        u.toUnicode +=
            " " + hex(p.out[missing + 2 + 2 * j]) + ":" + hex(p.out[missing + 3 + 2 * j]);
    }
    std::map<int32_t, int32_t> unicodeOfGlyph;
    for (int32_t j = 0; j < records; ++j) {
        unicodeOfGlyph.emplace(p.out[missing + 2 + 2 * j], p.out[missing + 3 + 2 * j]);
    }
    for (int32_t k = 1; k <= n; ++k) {
        const std::string width = std::to_string(p.widths[static_cast<size_t>(k + 2)]);
        const int32_t glyph = p.widths[static_cast<size_t>(n + 3 + k)];
        u.font.widths += glyphIds ? std::to_string(glyph) + ":" + width + " " : width + " ";
        if (glyphIds) {
            u.byteCodes += std::to_string(k) + ":" + std::to_string(glyph) + " ";
            u.byteCodesToUnicode += " " + hex(k) + ":" + hex(unicodeOfGlyph[glyph]);
        }
    }
    return u;
}

TEST(FontPdf, EmbeddedFontsRenderInBothViewers) {
    const std::string dir = support::scratchDir();
    std::string layout;

    // One-byte subset with WinAnsi codes, and the whole font with the same
    // widths: the two pages must look the same.
    const std::string latin = "Hello World \xe9\x80";
    FParam ansi;
    ansi.modeWord = 8;
    ansi.usage = usageOf(latin);
    ansi.fontPath = dir + "/ansi.ttf";
    ansi.streamPath = dir + "/ansi.stream";
    FontLine ansiFont{"LiberationSans",
                      "ansi",
                      ansi.streamPath,
                      ansi.call(),
                      32,
                      32,
                      descriptorOf("Liberation Sans"),
                      ""};
    ASSERT_GT(ansiFont.length, 0);
    for (int c = 32; c < 256; ++c) {
        ansiFont.widths += std::to_string(ansi.widths[static_cast<size_t>(c + 2)]) + " ";
    }
    FParam whole;
    whole.modeWord = 9;
    whole.fontPath = dir + "/whole.ttf";
    whole.streamPath = dir + "/whole.stream";
    FontLine wholeFont = ansiFont;
    wholeFont.name = "LiberationSansWhole";
    wholeFont.stream = whole.streamPath;
    wholeFont.length = whole.call();
    ASSERT_GT(wholeFont.length, 0);
    layout += line(ansiFont) + line(wholeFont);

    // Codes of the string maps, one byte each, through the subset's own map.
    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    const std::string unicodeText = "Unicode Ab";
    std::string digits(4 * unicodeText.size(), '\0');
    int32_t count =
        _mo_MakeUnicodeString(unicodeText.data(), static_cast<int32_t>(unicodeText.size()),
                              &codeMap, &counter, digits.data(), 0, 1252, 0, nullptr);
    const std::string unicodeCodes = digits.substr(0, 2 * static_cast<size_t>(count));
    // Arabic in visual order, shaped into presentation forms on the way.
    int32_t arabicMap = 0, arabicCounter = 0;
    ASSERT_EQ(_mo_MUSInit(&arabicMap, &none, 0), 0);
    const std::string arabic = "\xe3\xc7\xe1\xd3\xe1\xc7";
    std::string arabicDigits(4 * arabic.size(), '\0');
    count = _mo_MakeUnicodeString(arabic.data(), static_cast<int32_t>(arabic.size()), &arabicMap,
                                  &arabicCounter, arabicDigits.data(), 0, 1256, 0, nullptr);
    const std::string arabicCodes = arabicDigits.substr(0, 2 * static_cast<size_t>(count));

    // Glyph ids: the glyph map filled by mode 21 gives the codes, the code map
    // filled on the way says which glyphs the subset keeps.
    int32_t gidCodes = 0, glyphMap = 0, gidCounter = 0;
    ASSERT_EQ(_mo_MUSInit(&gidCodes, &glyphMap, 1), 0);
    FParam fill;
    fill.modeWord = 21;
    fill.mapHandle = glyphMap;
    ASSERT_EQ(fill.call(), 0);
    const std::string gidText = "Glyph ids";
    std::string gidDigits(4 * gidText.size(), '\0');
    count = _mo_MakeUnicodeString(gidText.data(), static_cast<int32_t>(gidText.size()), &gidCodes,
                                  &gidCounter, gidDigits.data(), 0, 1252, 1, &glyphMap);
    const std::string gidHex = gidDigits.substr(0, 2 * static_cast<size_t>(count));

    UnicodeFont codes = unicodeSubset(dir, "LiberationCodes", "Liberation Sans", codeMap, false);
    UnicodeFont arabicFont = unicodeSubset(dir, "DejaVuArabic", "DejaVu Sans", arabicMap, false);
    UnicodeFont gids = unicodeSubset(dir, "LiberationGids", "Liberation Sans", gidCodes, true);
    layout += line(codes.font) + line(arabicFont.font) + line(gids.font);
    layout += "tounicode\tLiberationCodes\t" + codes.toUnicode + "\n";
    layout += "tounicode\tLiberationGids\t" + gids.toUnicode + "\n";

    layout += "page\tLiberationSans\t" + hexOf(latin) + "\tHello World \u00e9\u20ac\n";
    layout += "page\tLiberationSansWhole\t" + hexOf(latin) + "\t-\n";
    layout += "page\tLiberationCodes\t" + unicodeCodes + "\t" + unicodeText + "\n";
    layout += "page\tDejaVuArabic\t" + arabicCodes + "\t-\n";
    layout += "page\tLiberationGids\t" + gidHex + "\t" + gidText + "\n";
    layout += "same\t1\t2\n";
    support::writeFile(dir + "/layout.txt", layout);

    const std::string report = dir + "/report.txt";
    const int status = support::runPython({support::testScriptPath("fonts/pdf_font_check.py"),
                                           dir + "/layout.txt", dir + "/fonts.pdf"},
                                          report, report);
    EXPECT_EQ(status, 0) << support::readText(report);
    _mo_MUSRelease(codeMap, 0, 0);
    _mo_MUSRelease(arabicMap, 0, 0);
    _mo_MUSRelease(gidCodes, glyphMap, 1);
}

// The glyph-id codes of `text` (UTF-8) in `face`, from a glyph map filled
// by mode 21, and the code map that says which glyphs the subset keeps.
struct GlyphIdText {
    int32_t codeMap = 0, glyphMap = 0;
    std::string hex;
};

GlyphIdText glyphIdText(const std::string& face, const std::string& text) {
    GlyphIdText g;
    int32_t counter = 0;
    EXPECT_EQ(_mo_MUSInit(&g.codeMap, &g.glyphMap, 1), 0);
    FParam fill;
    fill.face = face;
    fill.modeWord = 21;
    fill.mapHandle = g.glyphMap;
    EXPECT_EQ(fill.call(), 0);
    std::string digits(4 * text.size(), '\0');
    int32_t count =
        _mo_MakeUnicodeString(text.data(), static_cast<int32_t>(text.size()), &g.codeMap, &counter,
                              digits.data(), 0, 65001, 1, &g.glyphMap);
    g.hex = digits.substr(0, 4 * static_cast<size_t>(std::max(count, 0)));
    return g;
}

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Faces with CFF outlines, embedded as FontFile3 of subtype OpenType: a
// one-byte subset against the whole font of mode 9, a Unicode subset's
// one-byte codes through a CMap to its glyphs, and glyph-id subsets of a
// CID-keyed collection member (200 characters and a short text) against the
// member embedded whole.
TEST(FontPdf, CffFontsRenderInBothViewers) {
    for (const char* path : {kNimbusSans, kNimbusRoman, kNotoSansCjk}) {
        ASSERT_TRUE(support::fileExists(cffTestFont(path))) << cffTestFont(path);
    }
    const std::string dir = support::scratchDir();
    std::string layout;

    const std::string latin = "Hello World \xe9\x80";
    FParam ansi;
    ansi.face = "Nimbus Sans";
    ansi.modeWord = 8;
    ansi.usage = usageOf(latin);
    ansi.fontPath = dir + "/nimbus.otf";
    ansi.streamPath = dir + "/nimbus.stream";
    FontLine ansiFont{"NimbusSans",
                      "ansi",
                      ansi.streamPath,
                      ansi.call(),
                      32,
                      32,
                      descriptorOf("Nimbus Sans"),
                      ""};
    ASSERT_GT(ansiFont.length, 0);
    EXPECT_EQ(readStreamFile(ansi.streamPath).headerLines.at(1), "/Subtype /OpenType");
    for (int c = 32; c < 256; ++c) {
        ansiFont.widths += std::to_string(ansi.widths[static_cast<size_t>(c + 2)]) + " ";
    }
    FParam whole = ansi;
    whole.modeWord = 9;
    whole.fontPath = dir + "/nimbus-whole.otf";
    whole.streamPath = dir + "/nimbus-whole.stream";
    FontLine wholeFont = ansiFont;
    wholeFont.name = "NimbusSansWhole";
    wholeFont.stream = whole.streamPath;
    wholeFont.length = whole.call();
    ASSERT_GT(wholeFont.length, 0);
    EXPECT_EQ(readStreamFile(whole.streamPath).headerLines.at(1), "/Subtype /OpenType");
    layout += line(ansiFont) + line(wholeFont);

    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    const std::string romanText =
        "Caf\xc3\xa9 \xc5\x81\xc3\xb3"
        "d\xc5\xba";  // Café Łódź
    std::string digits(4 * romanText.size(), '\0');
    int32_t count = _mo_MakeUnicodeString(romanText.data(), static_cast<int32_t>(romanText.size()),
                                          &codeMap, &counter, digits.data(), 0, 65001, 0, nullptr);
    const std::string romanCodes = digits.substr(0, 2 * static_cast<size_t>(count));
    // Viewers draw a CFF font's one-byte codes by glyph name, not through
    // the subset's format 6 map: the host embeds it as a Type0 font whose
    // CMap takes each code to the glyph that mode 10 with glyph ids gives it.
    UnicodeFont roman = unicodeSubset(dir, "NimbusRoman", "Nimbus Roman", codeMap, true);
    EXPECT_EQ(readStreamFile(roman.font.stream).headerLines.at(1), "/Subtype /OpenType");
    roman.font.kind = "bytecodes";
    layout += line(roman.font) + "codemap\tNimbusRoman\t" + roman.byteCodes + "\n";
    layout += "tounicode\tNimbusRoman\t" + roman.byteCodesToUnicode + "\n";

    std::string cjkText;
    for (char32_t c = 0x4E00; cjkText.size() < 3 * 200; c += 41) {
        cjkText += utf8(c);
    }
    const std::string cjkShort = "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe4\xbd\x93";  // 中文字体
    GlyphIdText many = glyphIdText("Noto Sans CJK SC", cjkText);
    GlyphIdText few = glyphIdText("Noto Sans CJK SC", cjkShort);
    UnicodeFont cjk = unicodeSubset(dir, "NotoCjk", "Noto Sans CJK SC", many.codeMap, true);
    UnicodeFont cjkFew = unicodeSubset(dir, "NotoCjkShort", "Noto Sans CJK SC", few.codeMap, true);
    layout += line(cjk.font) + line(cjkFew.font);
    layout += "whole\tNotoCjkWhole\tNotoCjk\t" + cffTestFont(kNotoSansCjk) + "\t" +
              std::to_string(kNotoSansCjkScMember) + "\n";
    layout += "tounicode\tNotoCjkShort\t" + cjkFew.toUnicode + "\n";

    layout += "page\tNimbusSans\t" + hexOf(latin) + "\tHello World \u00e9\u20ac\n";
    layout += "page\tNimbusSansWhole\t" + hexOf(latin) + "\t-\n";
    layout += "page\tNimbusRoman\t" + romanCodes + "\tCaf\u00e9 \u0141\u00f3d\u017a\n";
    layout += "page\tNotoCjk\t" + many.hex.substr(0, 4 * 12) + "\t-\n";
    layout += "page\tNotoCjkWhole\t" + many.hex.substr(0, 4 * 12) + "\t-\n";
    layout += "page\tNotoCjkShort\t" + few.hex + "\t\u4e2d\u6587\u5b57\u4f53\n";
    layout += "same\t1\t2\nsame\t4\t5\n";
    support::writeFile(dir + "/layout.txt", layout);

    const std::string report = dir + "/report.txt";
    const int status = support::runPython(
        {support::testScriptPath("fonts/pdf_font_check.py"), dir + "/layout.txt", dir + "/cff.pdf"},
        report, report);
    EXPECT_EQ(status, 0) << support::readText(report);
    _mo_MUSRelease(codeMap, 0, 0);
    _mo_MUSRelease(many.codeMap, many.glyphMap, 1);
    _mo_MUSRelease(few.codeMap, few.glyphMap, 1);
}

// Compact subsets of faces with CFF outlines, each page against the same
// codes set in the whole font: Nimbus Sans's one-byte subset (mode 8, a
// /Type1 font) against mode 9's font, and Unicode subsets with glyph ids
// (mode 10) embedded as the header tells a host to, through a one-byte CMap
// to their glyphs (Nimbus Sans, and Noto Sans CJK SC for a short text) or
// addressed by glyph ids (Noto Sans CJK SC, 200 ideographs), against the
// whole font (the member taken out of its collection). The whole-font mode
// ignores the compact bit.
TEST(FontPdf, CffFontsCompactSubsetsRenderAsTheWholeFont) {
    const std::string dir = support::scratchDir();
    std::string layout, pages;
    int page = 0;
    auto pagePair = [&](const std::string& subset, const std::string& whole,
                        const std::string& codes, const std::string& text) {
        pages += "page\t" + subset + "\t" + codes + "\t" + text + "\n";
        pages += "page\t" + whole + "\t" + codes + "\t-\n";
        pages += "same\t" + std::to_string(page + 1) + "\t" + std::to_string(page + 2) + "\n";
        page += 2;
    };

    const std::string latin = "Hello World \xe9\x80";
    FParam ansi;
    ansi.face = "Nimbus Sans";
    ansi.modeWord = 8 | PDFBYTES_FPARAM_COMPACT_SUBSET;
    ansi.usage = usageOf(latin);
    ansi.fontPath = dir + "/sans-compact.otf";
    ansi.streamPath = dir + "/sans-compact.stream";
    FontLine ansiFont{"SansCompact",
                      "ansi",
                      ansi.streamPath,
                      ansi.call(),
                      32,
                      32,
                      descriptorOf("Nimbus Sans"),
                      ""};
    ASSERT_GT(ansiFont.length, 0);
    EXPECT_EQ(readStreamFile(ansi.streamPath).headerLines.at(1), "/Subtype /OpenType");
    for (int c = 32; c < 256; ++c) {
        ansiFont.widths += std::to_string(ansi.widths[static_cast<size_t>(c + 2)]) + " ";
    }
    FParam whole = ansi;
    whole.modeWord = 9;
    whole.fontPath = dir + "/sans-whole.otf";
    whole.streamPath = dir + "/sans-whole.stream";
    FontLine wholeFont = ansiFont;
    wholeFont.name = "SansWhole";
    wholeFont.stream = whole.streamPath;
    wholeFont.length = whole.call();
    ASSERT_GT(wholeFont.length, 0);
    FParam wholeCompact = whole;
    wholeCompact.modeWord = 9 | PDFBYTES_FPARAM_COMPACT_SUBSET;
    wholeCompact.fontPath = dir + "/sans-whole-compact.otf";
    wholeCompact.streamPath = dir + "/sans-whole-compact.stream";
    EXPECT_EQ(wholeCompact.call(), wholeFont.length);
    EXPECT_TRUE(support::readFile(wholeCompact.fontPath) == support::readFile(whole.fontPath));
    EXPECT_TRUE(support::readFile(wholeCompact.streamPath) == support::readFile(whole.streamPath));
    layout += line(ansiFont) + line(wholeFont);
    pagePair("SansCompact", "SansWhole", hexOf(latin), "Hello World \u00e9\u20ac");

    struct ByteCodeCase {
        const char* name;
        const char* face;
        const char* file;
        int member;
        const char* text;  // UTF-8
    };
    const ByteCodeCase byteCodeCases[] = {
        {"SansCodes", "Nimbus Sans", kNimbusSans, 0,
         "Caf\xc3\xa9 \xc5\x81\xc3\xb3"
         "d\xc5\xba"},  // Café Łódź
        {"CjkCodes", "Noto Sans CJK SC", kNotoSansCjk, kNotoSansCjkScMember,
         "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe4\xbd\x93"},  // 中文字体
    };
    std::vector<int32_t> codeMaps;
    for (const ByteCodeCase& c : byteCodeCases) {
        int32_t codeMap = 0, none = 0, counter = 0;
        ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
        codeMaps.push_back(codeMap);
        const std::string text = c.text;
        std::string digits(4 * text.size(), '\0');
        const int32_t count =
            _mo_MakeUnicodeString(text.data(), static_cast<int32_t>(text.size()), &codeMap,
                                  &counter, digits.data(), 0, 65001, 0, nullptr);
        ASSERT_GT(count, 0);
        UnicodeFont u =
            unicodeSubset(dir, c.name, c.face, codeMap, true, PDFBYTES_FPARAM_COMPACT_SUBSET);
        EXPECT_EQ(readStreamFile(u.font.stream).headerLines.at(1), "/Subtype /OpenType");
        u.font.kind = "bytecodes";
        const std::string name = c.name;
        layout += line(u.font) + "codemap\t" + name + "\t" + u.byteCodes + "\n";
        layout += "tounicode\t" + name + "\t" + u.byteCodesToUnicode + "\n";
        layout += "whole\t" + name + "Whole\t" + name + "\t" + cffTestFont(c.file) + "\t" +
                  std::to_string(c.member) + "\n";
        pagePair(name, name + "Whole", digits.substr(0, 2 * static_cast<size_t>(count)), text);
    }

    std::string cjkText;
    for (char32_t c = 0x4E00; cjkText.size() < 3 * 200; c += 41) {
        cjkText += utf8(c);
    }
    GlyphIdText many = glyphIdText("Noto Sans CJK SC", cjkText);
    UnicodeFont cjk = unicodeSubset(dir, "CjkGlyphs", "Noto Sans CJK SC", many.codeMap, true,
                                    PDFBYTES_FPARAM_COMPACT_SUBSET);
    layout += line(cjk.font) + "tounicode\tCjkGlyphs\t" + cjk.toUnicode + "\n";
    layout += "whole\tCjkGlyphsWhole\tCjkGlyphs\t" + cffTestFont(kNotoSansCjk) + "\t" +
              std::to_string(kNotoSansCjkScMember) + "\n";
    pagePair("CjkGlyphs", "CjkGlyphsWhole", many.hex.substr(0, 4 * 12), cjkText.substr(0, 3 * 12));

    support::writeFile(dir + "/layout.txt", layout + pages);
    const std::string report = dir + "/report.txt";
    EXPECT_EQ(support::runPython({support::testScriptPath("fonts/pdf_font_check.py"),
                                  dir + "/layout.txt", dir + "/compact.pdf"},
                                 report, report),
              0)
        << support::readText(report);
    for (int32_t codeMap : codeMaps) {
        _mo_MUSRelease(codeMap, 0, 0);
    }
    _mo_MUSRelease(many.codeMap, many.glyphMap, 1);
}

}  // namespace
