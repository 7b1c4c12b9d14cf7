// getFParam against what fontTools reads from the same font files and what
// the platform reports for the same logical font, on both binaries: the
// descriptor record, metrics and widths, the symbolic flag, the glyph map,
// and the embedded font files with their stream files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "fonts/fixture_fonts.h"
#include "fonts/font_params_support.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"
#include "text/measure_context.h"

namespace {

using namespace pdfbytes::fonts::testing;
namespace support = pdfbytes::testing;

// The division truncates toward zero: -431 at 2048 units per em gives -210, not -211. The product
// is taken in 64 bits. upm must not be zero.
int32_t perEm(int64_t value, int64_t upm) {
    return static_cast<int32_t>(value * 1000 / upm);
}

// Here at counts bytes, while out is indexed in 4-byte slots: byte 148 is slot 37. The range must
// lie within the 8192 bytes of the buffer.
std::string recordBytes(const std::vector<int32_t>& out, size_t at, size_t count) {
    const char* base = reinterpret_cast<const char*>(out.data());
    return std::string(base + at, count);
}

// Name fields are 200 bytes wide and filled up with zeros; a longer name is cut. The names are
// UTF-16BE and contain zero bytes themselves, so whole fields are compared instead of C strings.
std::string padded(const std::string& name) {
    std::string field = name;
    field.resize(200, '\0');
    return field;
}

// Checks the record of mode 20 against the font's tables. Slots 16 and 34 and the name at byte 556
// depend on how the font was chosen and are left to the caller. The facts must be complete and
// unitsPerEm not zero, and the call must have been made without the form bit, because the two gaps
// are expected to be untouched.
void expectDescriptor(const std::vector<int32_t>& out, const FontFacts& f) {
    const int64_t upm = f.value("unitsPerEm");
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(out[i], f.value("panose", i)) << "panose " << i;
    }
    for (size_t i = 0; i < 4; ++i) {
        // The record stores the ranges as signed numbers. Without the cast a range with its top
        // bit set would be negative and never equal the 64-bit value from the facts.
        EXPECT_EQ(static_cast<uint32_t>(out[10 + i]), f.value("unicodeRanges", i));
    }
    EXPECT_EQ(static_cast<uint32_t>(out[14]), f.value("codePageRanges", 0));
    EXPECT_EQ(static_cast<uint32_t>(out[15]), f.value("codePageRanges", 1));
    EXPECT_EQ(out[17], f.value("fsType"));
    EXPECT_EQ(out[18], f.value("fsSelection"));
    EXPECT_EQ(out[19], f.value("hasGlyf"));
    EXPECT_EQ(out[20], f.value("hasPost"));
    EXPECT_EQ(out[21], f.value("firstChar"));
    EXPECT_EQ(out[22], f.value("lastChar"));
    // From here on, heights and box edges are in thousandths of an em, while the class and angle
    // values are compared as the facts give them.
    EXPECT_EQ(out[23], perEm(f.value("winAscent"), upm));
    EXPECT_EQ(out[24], perEm(f.value("winDescent"), upm));
    EXPECT_EQ(out[25], perEm(f.value("capHeight"), upm));
    EXPECT_EQ(out[26], f.value("widthClass"));
    EXPECT_EQ(out[27], f.value("weightClass"));
    EXPECT_EQ(out[28], perEm(f.value("xHeight"), upm));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out[29 + i], perEm(f.value("bbox", i), upm)) << "bbox " << i;
    }
    EXPECT_EQ(out[33], f.value("italicAngle"));
    EXPECT_EQ(out[35], f.value("hasUnicodeCmap"));
    EXPECT_EQ(out[36], f.value("hasSymbolCmap"));
    // The full name takes bytes 148 to 347 and the family name bytes 352 to 551. The 4-byte gaps
    // behind them are slots 87 and 138.
    EXPECT_EQ(recordBytes(out, 148, 200), padded(f.names.at("fullName")));
    EXPECT_EQ(recordBytes(out, 352, 200), padded(f.names.at("familyName")));
    EXPECT_EQ(out[87], -7) << "bytes 348-351 are not written";
    EXPECT_EQ(out[138], -7) << "bytes 552-555 are not written";
}

// Selects fonts by face name, so the platform finds the font, and compares the record with the
// file that the face is expected to come from.
TEST(FontParamsDescriptor, PlatformFontsFieldByField) {
    struct Case {
        const char* face;
        const char* path;
        int member;
        int32_t isCollection;
        const char* platformName;  // the face name of the outline metrics
    };
    // The mono face is member 1 of its collection file. Its facts must be read from that member,
    // since another member has names of its own.
    const Case cases[] = {
        {"Liberation Sans", kLiberationSans, 0, 0, "Liberation Sans"},
        {"DejaVu Sans", kDejaVuSans, 0, 0, "DejaVu Sans"},
        {"WenQuanYi Zen Hei Mono", kZenHei, 1, 1, "WenQuanYi Zen Hei Mono"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        FParam p;
        p.face = c.face;
        p.modeWord = 20;
        ASSERT_EQ(p.call(), 0);
        FontFacts facts = fontFacts(c.path, c.member);
        // Ends the test when the script failed; otherwise the lookups in expectDescriptor would
        // throw.
        ASSERT_FALSE(facts.fields.empty());
        expectDescriptor(p.out, facts);
        EXPECT_EQ(p.out[16], c.isCollection);
        EXPECT_EQ(p.out[34], 0) << "symbolFont";
        // For a platform font this name is plain one-byte text ending in zero, unlike the two
        // UTF-16BE names before it.
        EXPECT_STREQ(reinterpret_cast<const char*>(p.out.data()) + 556, c.platformName);
    }
}

// With the font file bit the record comes from the file at fontPath, though face still holds its
// default. The field at byte 556 then repeats the full name in UTF-16BE with zero padding, where a
// platform font has its one-byte face name.
TEST(FontParamsDescriptor, FileModeRepeatsTheFullName) {
    const std::string path = support::fixtureFont("os2_v4.ttf");
    FParam p;
    // The mode number and the option bits share one 16-bit word, so options are added with a
    // bitwise or.
    p.modeWord = 20 | PDFBYTES_FPARAM_FONT_FILE;
    p.fontPath = path;
    ASSERT_EQ(p.call(), 0);
    FontFacts facts = fontFacts(path);
    expectDescriptor(p.out, facts);
    EXPECT_EQ(recordBytes(p.out, 556, 200), padded(facts.names.at("fullName")));
}

// The form bit fills the two slots the record otherwise leaves alone, by
// the outlines the font's directory names; without it they stay unwritten.
TEST(FontParamsDescriptor, FontFileFormByOutlines) {
    struct Case {
        const char* fixture;
        int32_t form;
    };
    const Case cases[] = {
        {"basic.ttf", PDFBYTES_FONT_FILE_TRUETYPE},
        {"cff_cid.otf", PDFBYTES_FONT_FILE_OPENTYPE},
        {"cff2_variable.otf", PDFBYTES_FONT_FILE_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        FParam p;
        p.modeWord = 20 | PDFBYTES_FPARAM_FONT_FILE | PDFBYTES_FPARAM_FONT_FILE_FORM;
        p.fontPath = support::fixtureFont(c.fixture);
        ASSERT_EQ(p.call(), 0);
        // Byte 348 is slot 87 and byte 552 is slot 138, the two gaps that expectDescriptor wants
        // untouched when the bit is off.
        EXPECT_EQ(p.out[348 / 4], c.form);
        // Only the font with the OpenType form has a stem width to report, 80 for this fixture.
        // The other two must get a written 0, which differs from the -7 of an untouched slot.
        EXPECT_EQ(p.out[552 / 4], c.form == PDFBYTES_FONT_FILE_OPENTYPE ? 80 : 0) << "StdVW";
        // The same file again without the form bit, in a fresh object so that its slots start at
        // -7.
        FParam plain;
        plain.modeWord = 20 | PDFBYTES_FPARAM_FONT_FILE;
        plain.fontPath = p.fontPath;
        ASSERT_EQ(plain.call(), 0);
        EXPECT_EQ(plain.out[348 / 4], -7);
        EXPECT_EQ(plain.out[552 / 4], -7);
    }
}

// Scaling to thousandths of an em would divide by zero here. The call must still succeed and give
// 0 in each scaled slot.
TEST(FontParamsDescriptor, ZeroUnitsPerEmGivesZeroScaledValues) {
    FParam p;
    p.modeWord = 20 | PDFBYTES_FPARAM_FONT_FILE;
    p.fontPath = support::fixtureFont("units_per_em_zero.ttf");
    ASSERT_EQ(p.call(), 0);
    // Slots 23 to 25 are the ascent, descent and cap height, 28 is the x-height and 29 to 32 the
    // bounding box. The zeros are compared directly because perEm would itself divide by zero.
    for (size_t i : {23u, 24u, 25u, 28u, 29u, 30u, 31u, 32u}) {
        EXPECT_EQ(p.out[i], 0) << i;
    }
}

// Mode 7 gives its answer as the return value, in the flag values of a PDF font descriptor: 4 for
// symbolic and 32 for nonsymbolic.
TEST(FontParamsSymbolic, SymbolFlagByFont) {
    struct Case {
        std::string fixture;  // empty: Liberation Sans from the platform
        int32_t expected;
    };
    const Case cases[] = {
        {"", 32},
        {"symbol_f020.ttf", 4},
        {"symbol_0020.ttf", 32},
        {"symbol_latin.ttf", 32},
        {"symbol_map_only.ttf", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        FParam p;
        p.modeWord = 7;
        // Only the fixtures are read from a file. The first case leaves the bit off and goes by
        // the default face name.
        if (!c.fixture.empty()) {
            p.modeWord |= PDFBYTES_FPARAM_FONT_FILE;
            p.fontPath = support::fixtureFont(c.fixture);
        }
        EXPECT_EQ(p.call(), c.expected);
    }
}

// Mode 1 and the width modes report the platform's metrics of the logical
// font, scaled to thousandths of an inch; the widths agree with the font's
// own advances to a pixel.
TEST(FontParamsMetrics, TextMetricsAndWidthsOfTheLogicalFont) {
    // The size 10.9 shows what happens to a fraction: the session is opened with 10, and the call
    // given 10.9 must report the same metrics.
    for (float size : {10.9f, 24.0f}) {
        SCOPED_TRACE(size);
        auto session = pdfbytes::text::MeasureSession::open("Liberation Sans",
                                                            static_cast<int16_t>(size), 0, 0, 1252);
        ASSERT_TRUE(session);
        pdfbytes::platform::TextMetrics tm;
        ASSERT_TRUE(session->font().textMetrics(tm));
        const int32_t dpiX =
            session->context().deviceCaps(pdfbytes::platform::DeviceCap::LogPixelsX);
        const int32_t dpiY =
            session->context().deviceCaps(pdfbytes::platform::DeviceCap::LogPixelsY);

        FParam metrics;
        metrics.size = size;
        metrics.modeWord = 1;
        ASSERT_EQ(metrics.call(), 0);
        // Pixels become thousandths of an inch by integer division: 20 pixels at 96 dpi give 20000
        // / 96 = 208.
        EXPECT_EQ(metrics.out[0], tm.height * 1000 / dpiY);
        EXPECT_EQ(metrics.out[1], tm.externalLeading * 1000 / dpiY);
        EXPECT_EQ(metrics.out[2], tm.ascent * 1000 / dpiY);
        EXPECT_EQ(metrics.out[3], tm.firstChar);
        EXPECT_EQ(metrics.out[4], tm.lastChar);
        // Mode 1 fills five slots; the sixth must keep its marker.
        EXPECT_EQ(metrics.out[5], -7);

        FParam widths;
        widths.size = size;
        widths.modeWord = 2;
        ASSERT_EQ(widths.call(), 0);
        // Both end codes count: a font reporting 32 to 255 has 224 widths in slots 0 to 223, and
        // slot 224 must be untouched.
        const size_t count = size_t{tm.lastChar} - tm.firstChar + 1;
        EXPECT_EQ(widths.out[count], -7) << "one entry per code";
        FontFacts facts = fontFacts(kLiberationSans, 0, {'A', 'W', 'i', ' '});
        // Pixels per em from the whole-number size: 10 points at 96 dpi are about 13.3 pixels, and
        // 24 points are 32.
        const double ppem = dpiY * static_cast<int>(size) / 72.0;
        for (char c : std::string("AWi ")) {
            double pixels = facts.advance(facts.glyphOf.at(c)) * ppem / facts.value("unitsPerEm");
            // Widths start at the font's first character, not at code 0. The value is turned back
            // from thousandths of an inch to pixels: 208 at 96 dpi is 19.97.
            double reported = widths.out[static_cast<size_t>(c - tm.firstChar)] * dpiX / 1000.0;
            EXPECT_NEAR(reported, pixels, 1.5) << c;
        }
    }
}

// Mode 21 fills an existing glyph map from the font, and the string conversion then reads that
// map. The test runs both steps, because the effect of the first shows only in the output of the
// second.
TEST(FontParamsGlyphMap, FillsTheGlyphMapThatWideCodesRead) {
    int32_t codeMap = 0, glyphMap = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &glyphMap, 1), 0);
    FParam p;
    p.face = "DejaVu Sans";
    p.modeWord = 21;
    p.mapHandle = glyphMap;
    ASSERT_EQ(p.call(), 0);
    // On success the first slot repeats the handle that was passed in.
    EXPECT_EQ(p.out[0], glyphMap);

    // The wide string conversion now writes each character's glyph.
    const std::string text = "Az\xe9";
    char digits[64] = {};
    int32_t counter = 0;
    // Three characters come back as four hex digits each, 12 in all, and the result is 6.
    ASSERT_EQ(
        _mo_MakeUnicodeString(text.data(), 3, &codeMap, &counter, digits, 0, 1252, 1, &glyphMap),
        6);
    // The byte E9 in code page 1252 is U+00E9, so the same number serves as the character to look
    // up.
    FontFacts facts = fontFacts(kDejaVuSans, 0, {'A', 'z', 0xE9});
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04X%04X%04X",
                  static_cast<unsigned>(facts.glyphOf.at('A')),
                  static_cast<unsigned>(facts.glyphOf.at('z')),
                  static_cast<unsigned>(facts.glyphOf.at(0xE9)));
    // Just the 12 digits are compared, so the check does not depend on what follows them in the
    // buffer.
    EXPECT_EQ(std::string(digits, 12), expected);
    // The release has to come before the last case below, which passes the old handle again and
    // expects it to be refused.
    _mo_MUSRelease(codeMap, glyphMap, 1);

    // Handle 0 means that no map was given. That is no error: the call succeeds and reports 0 in
    // the first slot.
    FParam none;
    none.modeWord = 21;
    EXPECT_EQ(none.call(), 0);
    EXPECT_EQ(none.out[0], 0);
    FParam released;
    released.modeWord = 21;
    released.mapHandle = glyphMap;
    EXPECT_EQ(released.call(), -500) << "a released map is never reached";
}

TEST(FontParamsFailures, RefusedCalls) {
    const std::string dir = support::scratchDir();
    int32_t codeMap = 0, glyphMap = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &glyphMap, 0), 0);
    // Leaves codeMap holding the handle of a released map, which the second case uses.
    _mo_MUSRelease(codeMap, 0, 0);
    struct Case {
        const char* what;
        int16_t modeWord;
        std::string fontPath;
        int32_t mapHandle;
        int32_t expected;
    };
    const std::string fixture = support::fixtureFont("basic.ttf");
    // A missing or released map gives -500, a font file problem -1. Modes 8, 9 and 10 write to
    // fontPath while the font file bit reads from it, so the two cannot be combined and the call
    // must refuse them.
    const Case cases[] = {
        {"mode 10 without a map", 10, dir + "/u.ttf", 0, -500},
        {"mode 10 with a released map", 10, dir + "/u.ttf", codeMap, -500},
        {"font file missing", 20 | PDFBYTES_FPARAM_FONT_FILE, dir + "/missing.ttf", 0, -1},
        {"font file bit with mode 8", 8 | PDFBYTES_FPARAM_FONT_FILE, fixture, 0, -1},
        {"font file bit with mode 9", 9 | PDFBYTES_FPARAM_FONT_FILE, fixture, 0, -1},
        {"font file bit with mode 10", 10 | PDFBYTES_FPARAM_FONT_FILE, fixture, 0, -1},
    };
    // Taken before the calls, to show at the end that no refused call has written over the fixture
    // that fontPath names.
    const std::vector<uint8_t> before = support::readFile(fixture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FParam p;
        p.modeWord = c.modeWord;
        p.fontPath = c.fontPath;
        p.mapHandle = c.mapHandle;
        p.streamPath = dir + "/stream.bin";
        EXPECT_EQ(p.call(), c.expected);
        // A refused call must leave neither a stream file nor a font file behind, not even an
        // empty one.
        EXPECT_FALSE(support::fileExists(dir + "/stream.bin"));
        EXPECT_FALSE(support::fileExists(dir + "/u.ttf"));
    }
    EXPECT_EQ(support::readFile(fixture), before) << "the font read is never written";
}

// Bit 0x400 on a file that holds no font the reader takes is a font file
// that cannot be read, in every mode that reads one.
TEST(FontParamsFailures, FileThatHoldsNoFontIsNoFont) {
    const std::string dir = support::scratchDir();
    const std::vector<uint8_t> font = support::readFile(support::fixtureFont("basic.ttf"));
    // Writes the bytes into the scratch folder and returns the path, so that the list below can be
    // built in place.
    auto written = [&](const std::string& name, std::vector<uint8_t> bytes) {
        support::writeFile(dir + "/" + name, bytes);
        return dir + "/" + name;
    };
    std::vector<uint8_t> badVersion = font;
    // Changes one bit in the first byte of the version tag and leaves the rest of the font intact,
    // so the tag alone has to be enough for refusal.
    badVersion[0] ^= 0x40;
    // The last file keeps 40 bytes: the 12-byte header, one whole 16-byte table record and 12
    // bytes of the next, so the directory breaks off in the middle of a record.
    std::vector<std::string> files = {
        written("empty.ttf", {}),
        written("text.ttf", std::vector<uint8_t>(font.size(), 'a')),
        written("version.ttf", badVersion),
        written("cut-directory.ttf", std::vector<uint8_t>(font.begin(), font.begin() + 40)),
    };
    // A path that opens but delivers no bytes and is not a regular file. Windows has no such path.
    if (!support::runningOnWindows()) {
        files.push_back("/dev/null");
    }
    for (const std::string& file : files) {
        for (int16_t mode : {7, 20, 21}) {
            SCOPED_TRACE(file + " mode " + std::to_string(mode));
            FParam p;
            p.modeWord = mode | PDFBYTES_FPARAM_FONT_FILE;
            p.fontPath = file;
            EXPECT_EQ(p.call(), -1);
            // The font has to be checked before any output is stored, so the first slot must still
            // hold its marker.
            EXPECT_EQ(p.out[0], -7) << "nothing written";
        }
    }
    // The unchanged bytes, written the same way, are accepted. This shows that the refusals above
    // come from the contents and not from the folder or the way the files are written.
    FParam whole;
    whole.modeWord = 20 | PDFBYTES_FPARAM_FONT_FILE;
    whole.fontPath = written("font.ttf", font);
    EXPECT_EQ(whole.call(), 0);
}

// The stream file: the four header lines, then a zlib stream that inflates
// to the font file, compressed in 2000-byte chunks with a sync flush after
// every chunk but the last.
void expectStreamOf(const std::string& streamPath, const std::vector<uint8_t>& font,
                    int32_t result) {
    StreamFile stream = readStreamFile(streamPath);
    // The assertion leaves only this helper, not the test that called it. The lines below index
    // the vector and need all four entries.
    ASSERT_EQ(stream.headerLines.size(), 4u);
    EXPECT_EQ(stream.headerLines[0], "/Filter /FlateDecode");
    // Length1 is the size of the font before compression.
    EXPECT_EQ(stream.headerLines[1], "/Length1 " + std::to_string(font.size()));
    EXPECT_EQ(stream.headerLines[2], ">>");
    EXPECT_EQ(stream.headerLines[3], "stream");
    EXPECT_TRUE(stream.inflatedWhole);
    EXPECT_TRUE(stream.inflated == font) << "the stream inflates to the font file";
    // The returned number is the length of the zlib stream alone, without the four header lines.
    EXPECT_EQ(result, static_cast<int32_t>(stream.compressed.size()));
    // The number of chunks less one: 4001 bytes need at least 2 flushes, 4000 bytes at least 1.
    // The font must not be empty, or the subtraction would wrap around. It is a lower bound
    // because the pattern can also occur by chance.
    EXPECT_GE(syncFlushCount(stream.compressed), (font.size() - 1) / 2000);
    // Compares byte for byte, so it holds only where the stream was made by a deflate that gives
    // the same output as the zlib linked into the tests.
    EXPECT_TRUE(stream.compressed == chunkedDeflate(font)) << "2000-byte chunks, sync flushes";
}

// Mode 8 cuts a subset for the bytes marked in the usage string. One call gives four things that
// are checked here: the font file, its stream file, the missing codes in out and the widths.
TEST(FontParamsAnsiSubset, LiberationSansSubsetStreamWidthsAndMissingCodes) {
    const std::string dir = support::scratchDir();
    // The bytes above ASCII are chosen for code page 1252: 80 is the euro sign U+20AC, E9 is
    // U+00E9 and 81 has no character.
    const std::string text = "Hello, World! \x80\xe9\x81";
    FParam p;
    p.modeWord = 8;
    p.usage = usageOf(text);
    p.fontPath = dir + "/subset.ttf";
    p.streamPath = dir + "/stream.bin";
    const int32_t result = p.call();
    ASSERT_GT(result, 0);
    const std::vector<uint8_t> subset = support::readFile(p.fontPath);
    // More than 4000 bytes means at least three chunks, so the stream check below sees at least
    // two sync flushes.
    ASSERT_GT(subset.size(), 4000u) << "several chunks";
    expectStreamOf(p.streamPath, subset, result);

    // 0x81 is undefined in 1252: missing, with the code page's undefined bytes.
    const std::vector<int32_t> missing = {0x00, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D};
    // The first slot holds the count, 7 here, and the codes follow in ascending order. Six of them
    // do not occur in the text but are listed all the same.
    ASSERT_EQ(p.out[0], static_cast<int32_t>(missing.size()));
    EXPECT_EQ(std::vector<int32_t>(p.out.begin() + 1, p.out.begin() + 1 + missing.size()), missing);

    FontFacts facts = fontFacts(kLiberationSans, 0, {'H', 'e', ',', ' ', 0x20AC, 0xE9});
    // Two leading entries, 1 and 255, come before one width for each byte value. Code E9 (233) is
    // therefore at 235, and the last width is at 257.
    EXPECT_EQ(p.widths[0], 1);
    EXPECT_EQ(p.widths[1], 255);
    for (auto [code, unicode] : std::vector<std::pair<int, int>>{
             {'H', 'H'}, {'e', 'e'}, {',', ','}, {' ', ' '}, {0x80, 0x20AC}, {0xE9, 0xE9}}) {
        // Widths are stored by byte code but looked up in the font by Unicode character, which
        // matters for 80: its width is that of the euro sign's glyph.
        EXPECT_EQ(p.widths[2 + code], facts.width(facts.glyphOf.at(unicode))) << code;
    }
    EXPECT_EQ(p.widths[258], 0xEEEE) << "258 entries";

    support::SubsetCheck check;
    check.source = kLiberationSans;
    check.subset = p.fontPath;
    check.mode = "ansi";
    // The characters of the text once each, as Unicode. Byte 81 is left out because it has no
    // character and so no glyph to keep.
    FontFacts used = fontFacts(kLiberationSans, 0,
                               {'H', 'e', 'l', 'o', ',', ' ', 'W', 'r', 'd', '!', 0x20AC, 0xE9});
    for (const auto& [c, glyph] : used.glyphOf) {
        check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
    }
    EXPECT_EQ(support::subsetDifferences(check), "");
}

// With no stream path there is no compressed length to return, so success is 0, and the subset is
// still written.
TEST(FontParamsAnsiSubset, WithoutStreamPathOnlyTheFontFile) {
    const std::string dir = support::scratchDir();
    FParam p;
    p.modeWord = 8;
    p.usage = usageOf("abc");
    p.fontPath = dir + "/subset.ttf";
    EXPECT_EQ(p.call(), 0);
    EXPECT_GT(support::readFile(p.fontPath).size(), 0u);
}

// In mode 8 the subset file comes first. If it cannot be written, the result is -666 and no stream
// file appears, even though the stream's own path could be written.
TEST(FontParamsAnsiSubset, UnwritableFontFileIsNoFontData) {
    const std::string dir = support::scratchDir();
    FParam p;
    p.modeWord = 8;
    p.usage = usageOf("abc");
    p.fontPath = dir + "/no-such-folder/subset.ttf";
    p.streamPath = dir + "/stream.bin";
    EXPECT_EQ(p.call(), -666);
    EXPECT_FALSE(support::fileExists(p.streamPath));
}

// Mode 9 takes the whole font without a usage string. The copy must equal the installed file byte
// for byte, and the stream must inflate to the same bytes.
TEST(FontParamsWholeFont, RawCopyAndStreamOfTheWholeFont) {
    const std::string dir = support::scratchDir();
    FParam p;
    p.modeWord = 9;
    p.fontPath = dir + "/whole.ttf";
    p.streamPath = dir + "/stream.bin";
    const int32_t result = p.call();
    ASSERT_GT(result, 0);
    const std::vector<uint8_t> whole = support::readFile(kLiberationSans);
    EXPECT_TRUE(support::readFile(p.fontPath) == whole);
    expectStreamOf(p.streamPath, whole, result);
}

// A code map made by the string conversion, with Arabic text shaped into
// presentation forms, a character the font lacks and Latin letters.
TEST(FontParamsUnicodeSubset, CodeMapSubsetRecordsAndWidths) {
    // The second pass asks for glyph numbers in the records instead of codes, which also adds a
    // glyph list behind the widths.
    for (bool glyphIds : {false, true}) {
        SCOPED_TRACE(glyphIds);
        // Asking again empties the test's folder, so the second pass cannot read files left by the
        // first.
        const std::string dir = support::scratchDir();
        int32_t codeMap = 0, glyphMap = 0, counter = 0;
        ASSERT_EQ(_mo_MUSInit(&codeMap, &glyphMap, 0), 0);
        // Visual order bytes in 1256: alef lam beh, Latin letters and U+0E01
        // (Thai ko kai, through UTF-8), which DejaVu Sans lacks.
        char digits[256];
        const std::string arabic = "\xc7\xe1\xc8 Ab";
        ASSERT_GT(_mo_MakeUnicodeString(arabic.data(), static_cast<int32_t>(arabic.size()),
                                        &codeMap, &counter, digits, 0, 1256, 0, nullptr),
                  0);
        const std::string thai = "\xe0\xb8\x81";
        ASSERT_EQ(
            _mo_MakeUnicodeString(thai.data(), 3, &codeMap, &counter, digits, 0, 65001, 0, nullptr),
            1);
        // The counter stands at the next free code, and codes start at 1, so one less is the
        // number of codes in use.
        const int32_t codes = counter - 1;

        FParam p;
        p.face = "DejaVu Sans";
        p.modeWord = static_cast<int16_t>(10 | (glyphIds ? PDFBYTES_FPARAM_GLYPH_IDS : 0));
        p.mapHandle = codeMap;
        p.codePage = 0;
        p.fontPath = dir + "/unicode.ttf";
        p.streamPath = dir + "/stream.bin";
        const int32_t result = p.call();
        ASSERT_GT(result, 0);
        expectStreamOf(p.streamPath, support::readFile(p.fontPath), result);

        // One missing code, the Thai letter; the others found in the font.
        ASSERT_EQ(p.out[0], 1);
        EXPECT_EQ(p.out[1], 0x0E01);
        // The record is a count of missing characters, the characters themselves, a count of
        // codes, then one pair per code. With one missing character the pairs start at slot 3;
        // with none they would start at slot 2.
        ASSERT_EQ(p.out[2], codes);
        std::vector<int> units;
        for (int32_t j = 0; j < codes; ++j) {
            units.push_back(p.out[4 + 2 * j]);
        }
        // The space is looked up as well, because its glyph stands in for a character that the
        // font lacks.
        units.push_back(' ');
        FontFacts facts = fontFacts(kDejaVuSans, 0, units);
        std::set<int32_t> seenCodes, recordGlyphs;
        support::SubsetCheck check;
        check.source = kDejaVuSans;
        check.subset = p.fontPath;
        check.mode = "unicode";
        check.glyphIds = glyphIds;
        const int64_t space = facts.glyphOf.at(' ');
        for (int32_t j = 0; j < codes; ++j) {
            const int32_t first = p.out[3 + 2 * j];
            const int32_t unicode = p.out[4 + 2 * j];
            // The facts give -1 for a character that is not mapped. The subset draws such a
            // character as a space, so the space's glyph and width are expected for it.
            const int64_t glyph =
                facts.glyphOf.at(unicode) >= 0 ? facts.glyphOf.at(unicode) : space;
            check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
            // In this form the first number of a pair is the glyph itself. It says nothing about
            // the code, so the widths are checked further down through the glyph list.
            if (glyphIds) {
                EXPECT_EQ(first, glyph) << unicode;
                recordGlyphs.insert(first);
                continue;
            }
            const int32_t code = first;
            ASSERT_GE(code, 1);
            ASSERT_LE(code, codes);
            // Together with the range check above, the size of this set shows that each code from
            // 1 to n is used exactly once.
            seenCodes.insert(code);
            EXPECT_EQ(p.widths[static_cast<size_t>(code + 2)], facts.width(glyph)) << unicode;
            // The pair that the subset's own format 6 character map must hold: this code leads to
            // this glyph.
            check.format6.emplace_back(code, static_cast<int>(glyph));
        }
        if (glyphIds) {
            // Behind the widths, the glyph of each code 1..n.
            std::set<int32_t> listed;
            for (int32_t k = 1; k <= codes; ++k) {
                // The widths of codes 0 to n fill entries 2 to n + 2, and the glyph of code k
                // follows at n + 3 + k. With 5 codes, the glyph of code 1 is at 9 and that of code
                // 5 at 13.
                const uint16_t glyph = p.widths[static_cast<size_t>(codes + 3 + k)];
                listed.insert(glyph);
                EXPECT_EQ(p.widths[static_cast<size_t>(k + 2)], facts.width(glyph)) << k;
            }
            // Compared as sets, because the records name no code by which the two lists could be
            // matched one to one.
            EXPECT_EQ(listed, recordGlyphs);
        } else {
            EXPECT_EQ(seenCodes.size(), static_cast<size_t>(codes));
        }
        // The leading entries are 0 and n here, where the one-byte subset has 1 and 255.
        EXPECT_EQ(p.widths[0], 0);
        EXPECT_EQ(p.widths[1], codes);
        // Arabic letters arrive as presentation forms.
        EXPECT_TRUE(std::any_of(units.begin(), units.end(), [](int u) { return u >= 0xFE70; }));
        // The pairs were gathered in record order, which need not be the order of the codes.
        std::sort(check.format6.begin(), check.format6.end());
        EXPECT_EQ(support::subsetDifferences(check), "");
        _mo_MUSRelease(codeMap, 0, 0);
    }
}

// A map of code points holds characters beyond U+FFFF: the subset keeps the
// glyph the face's format 12 map gives each (as fontTools reads it), the
// record holds the code point, and a character the face lacks is listed and
// drawn as the space.
TEST(FontParamsUnicodeSubset, CharactersBeyondTheBasicPlaneFromAMapOfCodePoints) {
    const std::string dir = support::scratchDir();
    int32_t codeMap = 0, counter = 0;
    // No glyph map is wanted, so its place is a null pointer.
    ASSERT_EQ(_mo_MUSInit(&codeMap, nullptr, PDFBYTES_MUS_CODE_POINTS), 0);
    // "A", U+1F600 (DejaVu Sans has it), U+10300 (it has it too), U+1F9E0 (it lacks it).
    const std::string text = "A\xF0\x9F\x98\x80\xF0\x90\x8C\x80\xF0\x9F\xA7\xA0";
    char digits[64];
    // The 13 UTF-8 bytes are four characters, of one, four, four and four bytes, and each gets one
    // code.
    ASSERT_EQ(_mo_MakeUnicodeString(text.data(), static_cast<int32_t>(text.size()), &codeMap,
                                    &counter, digits, 0, 65001, 0, nullptr),
              4);
    FParam p;
    p.face = "DejaVu Sans";
    p.modeWord = 10;
    p.mapHandle = codeMap;
    p.codePage = 0;
    p.fontPath = dir + "/beyond.ttf";
    p.streamPath = dir + "/stream.bin";
    ASSERT_GT(p.call(), 0);
    ASSERT_EQ(p.out[0], 1);
    // A slot holds the whole code point in 32 bits, not a pair of surrogates.
    EXPECT_EQ(p.out[1], 0x1F9E0);
    ASSERT_EQ(p.out[2], 4);
    FontFacts facts = fontFacts(kDejaVuSans, 0, {'A', ' ', 0x1F600, 0x10300, 0x1F9E0});
    // These two checks are about the installed font, not the call. If it lacked U+1F600 or had
    // U+1F9E0, the rest of the test would no longer show what it is meant to show.
    ASSERT_GT(facts.glyphOf.at(0x1F600), 0);
    ASSERT_EQ(facts.glyphOf.at(0x1F9E0), -1);
    support::SubsetCheck check;
    check.source = kDejaVuSans;
    check.subset = p.fontPath;
    check.mode = "unicode";
    std::set<int32_t> unicodes;
    for (int32_t j = 0; j < 4; ++j) {
        const int32_t code = p.out[3 + 2 * j];
        const int32_t unicode = p.out[4 + 2 * j];
        unicodes.insert(unicode);
        int64_t glyph = facts.glyphOf.at(unicode);
        // U+1F9E0 is listed as missing but keeps its code and its record, with the glyph and width
        // of the space.
        glyph = glyph >= 0 ? glyph : facts.glyphOf.at(' ');
        check.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
        check.format6.emplace_back(code, static_cast<int>(glyph));
        EXPECT_EQ(p.widths[static_cast<size_t>(code + 2)], facts.width(glyph)) << unicode;
    }
    // The order of the records is left open; only the set of characters is fixed, and it includes
    // the missing one.
    EXPECT_EQ(unicodes, (std::set<int32_t>{'A', 0x1F600, 0x10300, 0x1F9E0}));
    std::sort(check.format6.begin(), check.format6.end());
    EXPECT_EQ(support::subsetDifferences(check), "");
    _mo_MUSRelease(codeMap, 0, 0);
}

}  // namespace

namespace {

// A collection member is cut from the collection file: the subsets must
// agree with that member. The whole-font mode has no standalone font to give
// for a member (the platform announces the collection's size but delivers
// from the member's own tables), so it reports no font data.
TEST(FontParamsCollection, MemberSubsetsAndNoWholeFont) {
    const std::string dir = support::scratchDir();
    const char* face = "WenQuanYi Zen Hei Mono";

    FParam ansi;
    ansi.face = face;
    ansi.modeWord = 8;
    ansi.usage = usageOf("Zen Hei 10");
    ansi.fontPath = dir + "/ansi.ttf";
    ansi.streamPath = dir + "/ansi.stream";
    const int32_t ansiResult = ansi.call();
    ASSERT_GT(ansiResult, 0);
    expectStreamOf(ansi.streamPath, support::readFile(ansi.fontPath), ansiResult);
    // All these characters are ASCII, so the Unicode value is also the byte code that indexes the
    // widths below.
    FontFacts latin = fontFacts(kZenHei, 1, {'Z', 'e', 'n', ' ', 'H', 'i', '1', '0'});
    support::SubsetCheck ansiCheck;
    ansiCheck.source = kZenHei;
    ansiCheck.member = 1;
    ansiCheck.subset = ansi.fontPath;
    ansiCheck.mode = "ansi";
    for (const auto& [c, glyph] : latin.glyphOf) {
        ansiCheck.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
        EXPECT_EQ(ansi.widths[static_cast<size_t>(2 + c)], latin.width(glyph)) << c;
    }
    EXPECT_EQ(support::subsetDifferences(ansiCheck), "");

    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    // Two Chinese characters of three bytes each, U+4E2D and U+6587, then a space and an A: four
    // characters in eight bytes.
    const std::string text = "\xe4\xb8\xad\xe6\x96\x87 A";  // UTF-8
    char digits[64];
    ASSERT_EQ(_mo_MakeUnicodeString(text.data(), static_cast<int32_t>(text.size()), &codeMap,
                                    &counter, digits, 0, 65001, 0, nullptr),
              4);
    FParam unicode;
    unicode.face = face;
    unicode.modeWord = 10;
    unicode.mapHandle = codeMap;
    unicode.codePage = 65001;  // no undefined bytes to add to the missing ones
    unicode.fontPath = dir + "/unicode.ttf";
    // No stream path is set, so success is 0 and not a compressed length.
    ASSERT_EQ(unicode.call(), 0);
    ASSERT_EQ(unicode.out[0], 0) << "no missing characters";
    // With no missing characters the number of codes moves up to slot 1, and the pairs start at
    // slot 2.
    ASSERT_EQ(unicode.out[1], 4);
    FontFacts cjk = fontFacts(kZenHei, 1, {0x4E2D, 0x6587, ' ', 'A'});
    support::SubsetCheck unicodeCheck;
    unicodeCheck.source = kZenHei;
    unicodeCheck.member = 1;
    unicodeCheck.subset = unicode.fontPath;
    unicodeCheck.mode = "unicode";
    for (int32_t j = 0; j < 4; ++j) {
        const int32_t code = unicode.out[2 + 2 * j];
        const int64_t glyph = cjk.glyphOf.at(unicode.out[3 + 2 * j]);
        unicodeCheck.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
        unicodeCheck.format6.emplace_back(code, static_cast<int>(glyph));
    }
    std::sort(unicodeCheck.format6.begin(), unicodeCheck.format6.end());
    EXPECT_EQ(support::subsetDifferences(unicodeCheck), "");
    _mo_MUSRelease(codeMap, 0, 0);

    FParam whole;
    whole.face = face;
    whole.modeWord = 9;
    whole.fontPath = dir + "/whole.ttf";
    whole.streamPath = dir + "/whole.stream";
    // The call must find out that there is no font data before it opens a file: neither the copy
    // nor the stream may exist afterwards, though both paths could be written.
    EXPECT_EQ(whole.call(), -666);
    EXPECT_FALSE(support::fileExists(whole.fontPath));
    EXPECT_FALSE(support::fileExists(whole.streamPath));
}

}  // namespace

namespace {

// A stream file or raw copy that cannot be written is a failure (-1), never
// a compressed length; mode 9 without fontPath makes no raw copy.
TEST(FontParamsFiles, StreamFileAndRawCopyThatCannotBeWritten) {
    const std::string dir = support::scratchDir();
    // This folder is never created, so a file below it cannot be opened for writing.
    const std::string missingFolder = dir + "/no-such-folder";
    struct Case {
        const char* what;
        int16_t mode;
        std::string fontPath, streamPath;
        bool positive;  // else -1
    };
    // The three failures each break one output at a time. For the whole font a copy that cannot be
    // written gives -1, unlike the -666 of a subset file in mode 8. In the last case the empty
    // path means that no copy is wanted, so the stream alone is enough for success.
    const Case cases[] = {
        {"subset, stream not writable", 8, dir + "/a.ttf", missingFolder + "/a.stream", false},
        {"whole font, copy not writable", 9, missingFolder + "/w.ttf", dir + "/w.stream", false},
        {"whole font, stream not writable", 9, dir + "/w2.ttf", missingFolder + "/w.stream", false},
        {"whole font without a copy", 9, "", dir + "/only.stream", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FParam p;
        p.modeWord = c.mode;
        p.usage = usageOf("abc");
        p.fontPath = c.fontPath;
        p.streamPath = c.streamPath;
        const int32_t result = p.call();
        if (c.positive) {
            EXPECT_GT(result, 0);
            expectStreamOf(c.streamPath, support::readFile(kLiberationSans), result);
        } else {
            EXPECT_EQ(result, -1);
        }
    }
}

}  // namespace

namespace {

// Faces with CFF outlines, through the platform (the font set "cff"): the
// descriptor, the one-byte widths and the measured widths follow the font's
// tables as fontTools reads them, the font is not symbolic, and mode 20
// with the form bit names FontFile3 and the Private DICT's stem.
TEST(FontParamsCff, DescriptorWidthsAndMetricsFollowTheTables) {
    struct Case {
        const char* face;
        const char* file;
        int member;
        int32_t stemV;  // StdVW of the Private DICT (font DICT 0), 1/1000 em
    };
    const Case cases[] = {
        {"Nimbus Sans", kNimbusSans, 0, 93},
        {"Noto Sans CJK SC", kNotoSansCjk, kNotoSansCjkScMember, 85},
    };
    // Each face is taken through the descriptor, the symbolic flag, a one-byte subset and the
    // measured widths, all against the facts of one file and member.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const std::string path = cffTestFont(c.file);
        FontFacts facts = fontFacts(path, c.member, {'A', 'W', 'i', ' '});
        ASSERT_FALSE(facts.fields.empty());

        FParam descriptor;
        descriptor.face = c.face;
        descriptor.modeWord = 20;
        ASSERT_EQ(descriptor.call(), 0);
        expectDescriptor(descriptor.out, facts);
        // The copy takes over the filled buffer, in which slots 87 and 138 still hold -7. The
        // values checked next can therefore only come from the second call.
        FParam form = descriptor;
        form.modeWord = 20 | PDFBYTES_FPARAM_FONT_FILE_FORM;
        ASSERT_EQ(form.call(), 0);
        EXPECT_EQ(form.out[348 / 4], PDFBYTES_FONT_FILE_OPENTYPE);
        EXPECT_EQ(form.out[552 / 4], c.stemV);

        FParam symbolic;
        symbolic.face = c.face;
        symbolic.modeWord = 7;
        EXPECT_EQ(symbolic.call(), 32);

        FParam ansi;
        ansi.face = c.face;
        ansi.modeWord = 8;
        ansi.usage = usageOf("AWi ");
        ansi.fontPath = support::scratchDir() + "/ansi.otf";
        // No stream path is given, so 0 is already a success; any negative result is a failure.
        ASSERT_GT(ansi.call(), -1);
        for (char ch : std::string("AWi ")) {
            EXPECT_EQ(ansi.widths[static_cast<size_t>(ch) + 2], facts.width(facts.glyphOf.at(ch)))
                << ch;
        }

        auto session = pdfbytes::text::MeasureSession::open(c.face, 24, 0, 0, 1252);
        ASSERT_TRUE(session);
        pdfbytes::platform::TextMetrics tm;
        ASSERT_TRUE(session->font().textMetrics(tm));
        const int32_t dpiX =
            session->context().deviceCaps(pdfbytes::platform::DeviceCap::LogPixelsX);
        const int32_t dpiY =
            session->context().deviceCaps(pdfbytes::platform::DeviceCap::LogPixelsY);
        FParam metrics;
        metrics.face = c.face;
        metrics.size = 24;
        metrics.modeWord = 1;
        ASSERT_EQ(metrics.call(), 0);
        // Only plausible values are asked for here; the exact scaling is covered by the Liberation
        // Sans test.
        EXPECT_GT(metrics.out[2], 0) << "ascent";
        EXPECT_GE(metrics.out[0], metrics.out[2]) << "height";
        // The copy starts with the metrics still in its first slots, which the width call then has
        // to overwrite.
        FParam widths = metrics;
        widths.modeWord = 2;
        // A difference of 256 means 257 codes: 32 to 287 is still accepted, 32 to 288 is not. Such
        // a face must be refused, and there are then no widths to compare.
        if (tm.lastChar - tm.firstChar >= 256) {
            EXPECT_EQ(widths.call(), -1) << "more than 256 codes";
            continue;
        }
        ASSERT_EQ(widths.call(), 0);
        // At 96 dpi, 24 points are 32 pixels per em, so an advance of half an em should measure
        // about 16 pixels.
        const double ppem = dpiY * 24 / 72.0;
        for (char ch : std::string("AWi ")) {
            double pixels = facts.advance(facts.glyphOf.at(ch)) * ppem / facts.value("unitsPerEm");
            double reported = widths.out[static_cast<size_t>(ch - tm.firstChar)] * dpiX / 1000.0;
            EXPECT_NEAR(reported, pixels, 1.5) << ch;
        }
    }
}

}  // namespace
