// getFParam on fonts that the platform selects but no system carries,
// installed for a child run of this program (the Windows fonts folder under
// Wine, a fontconfig file of its own on Linux), on both binaries:
// - the embedding permission of modes 8, 9 and 10 is the one the platform
//   reports: GDI's outline metrics on Windows, the same bits computed from
//   OS/2 fsType on Linux, on fonts that differ only in their fsType;
// - a symbol font through every mode that reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fonts/fixture_fonts.h"
#include "fonts/font_params_support.h"
#include "support/child_process.h"
#include "support/test_support.h"
#include "text/measure_context.h"

namespace {

using namespace pdfbytes::fonts::testing;
namespace support = pdfbytes::testing;
namespace fs = std::filesystem;

constexpr const char* kChildVariable = "PDFBYTES_INSTALLED_FONTS_CHILD";
constexpr const char* kFontConfigVariable = "FONTCONFIG_FILE";
constexpr const char* kDejaVuSansMono = PDFBYTES_TEST_FONTS "/DejaVuSansMono.ttf";
const char* const kFiles[] = {"pdfbytes-embed-restricted.ttf", "pdfbytes-embed-preview.ttf",
                              "pdfbytes-embed-reserved.ttf",   "pdfbytes-embed-editable.ttf",
                              "pdfbytes-symbol.ttf",           "pdfbytes-cff2.otf"};

// Where the child finds the fonts; removed again when the test ends.
class InstalledFonts {
  public:
    explicit InstalledFonts(const std::string& dir) {
#ifdef _WIN32
        const char* windows = std::getenv("WINDIR");
        fs::path fonts = fs::path(windows ? windows : "C:\\windows") / "Fonts";
        fs::create_directories(fonts);
        for (const char* file : kFiles) {
            fs::path name = file;
            fs::copy_file(fs::path(dir) / name, fonts / name, fs::copy_options::overwrite_existing);
            installed_.push_back(fonts / name);
        }
#else
        // The test's own fonts on top of the ones the whole program runs on.
        const char* outer = std::getenv(kFontConfigVariable);
        outer_ = outer ? outer : "";
        const std::string base = outer_.empty() ? "/etc/fonts/fonts.conf" : outer_;
        const std::string conf = dir + "/fonts.conf";
        support::writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig>\n  <include>" + base +
                                     "</include>\n  <dir>" + dir + "</dir>\n  <cachedir>" + dir +
                                     "/cache</cachedir>\n</fontconfig>\n");
        support::setEnvironment(kFontConfigVariable, conf);
#endif
    }
    ~InstalledFonts() {
        std::error_code ignored;
        for (const fs::path& path : installed_) {
            fs::remove(path, ignored);
        }
#ifndef _WIN32
        if (outer_.empty()) {
            support::clearEnvironment(kFontConfigVariable);
        } else {
            support::setEnvironment(kFontConfigVariable, outer_);
        }
#endif
    }

  private:
    std::vector<fs::path> installed_;
    std::string outer_;
};

TEST(InstalledFonts, ChildRunOnFontsOfItsOwn) {
    const std::string dir = support::scratchDir();
    ASSERT_EQ(support::runPython({support::testScriptPath("fonts/installed_fonts.py"),
                                  kDejaVuSansMono, dir, support::fixtureFont("cff2_variable.otf")}),
              0);
    InstalledFonts fonts(dir);
    support::setEnvironment(kChildVariable, dir);
    const int code =
        support::runChildCases("InstalledFontsChild", dir + "/child.stdout", dir + "/child.stderr");
    support::clearEnvironment(kChildVariable);
    EXPECT_EQ(code, 0) << support::readText(dir + "/child.stdout");
}

// The child side, on the fonts the parent installed.
PDFBYTES_CHILD_CASE(InstalledFontsChild, ModesByEmbeddingBits) {
    const char* dir = std::getenv(kChildVariable);
    ASSERT_TRUE(dir && *dir);
    struct Case {
        const char* face;
        uint16_t reported;  // the bits GDI keeps: 0x0002, 0x0004, 0x0008, 0x0100, 0x0200
        int32_t fsType;     // as the font file holds it (mode 20)
        bool embeds;
    };
    const Case cases[] = {
        {"PdfBytes Embed Restricted", 0x0002, 0x0002, false},
        {"PdfBytes Embed Preview", 0x0004, 0x0004, true},
        {"PdfBytes Embed Reserved", 0x030E, 0xFFFF, true},
        {"PdfBytes Embed Editable", 0x000A, 0x000A, true},
    };
    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    char digits[16];
    ASSERT_EQ(_mo_MakeUnicodeString("Ab", 2, &codeMap, &counter, digits, 0, 1252, 0, nullptr), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        auto session = pdfbytes::text::MeasureSession::open(c.face, 10, 0, 0, 1252);
        ASSERT_TRUE(session);
        std::string served;
        ASSERT_TRUE(session->font().outlineFaceName(served));
        ASSERT_EQ(served, c.face) << "the font is installed";
        uint16_t bits = 0;
        ASSERT_TRUE(session->font().embeddingType(bits));
        EXPECT_EQ(bits, c.reported);

        for (int16_t mode : {8, 9, 10}) {
            FParam p;
            p.face = c.face;
            p.modeWord = mode;
            p.usage = usageOf("Ab");
            p.mapHandle = codeMap;
            p.fontPath = std::string(dir) + "/out-" + std::to_string(mode) + ".ttf";
            p.streamPath = std::string(dir) + "/out.stream";
            fs::remove(p.fontPath);
            fs::remove(p.streamPath);
            const int32_t result = p.call();
            if (c.embeds) {
                EXPECT_GT(result, 0) << "mode " << mode;
            } else {
                EXPECT_EQ(result, -500) << "mode " << mode;
                EXPECT_FALSE(support::fileExists(p.fontPath));
                EXPECT_FALSE(support::fileExists(p.streamPath));
            }
        }
        FParam descriptor;
        descriptor.face = c.face;
        descriptor.modeWord = 20;
        EXPECT_EQ(descriptor.call(), 0);
        EXPECT_EQ(descriptor.out[17], c.fsType);
        FParam symbolic;
        symbolic.face = c.face;
        symbolic.modeWord = 7;
        EXPECT_EQ(symbolic.call(), 32);
    }
    _mo_MUSRelease(codeMap, 0, 0);
}

// Call this after the variable has been checked, because building a std::string from a null
// pointer is undefined.
std::string symbolFile() {
    return std::string(std::getenv(kChildVariable)) + "/pdfbytes-symbol.ttf";
}

PDFBYTES_CHILD_CASE(InstalledFontsChild, SymbolFontInEveryMode) {
    const char* dir = std::getenv(kChildVariable);
    ASSERT_TRUE(dir && *dir);
    const char* face = "PdfBytes Symbol";
    auto session = pdfbytes::text::MeasureSession::open(face, 10, 0, 0, 42);
    ASSERT_TRUE(session);
    std::string served;
    ASSERT_TRUE(session->font().outlineFaceName(served));
    ASSERT_EQ(served, face) << "the font is installed";

    FParam symbolic;
    symbolic.face = face;
    symbolic.codePage = 42;
    symbolic.modeWord = 7;
    EXPECT_EQ(symbolic.call(), 4);

    FParam descriptor = symbolic;
    descriptor.modeWord = 20;
    ASSERT_EQ(descriptor.call(), 0);
    EXPECT_EQ(static_cast<uint32_t>(descriptor.out[14]), 0x80000000u);
    EXPECT_EQ(descriptor.out[21], 0xF020);
    EXPECT_EQ(descriptor.out[34], 1) << "symbolFont";
    EXPECT_EQ(descriptor.out[35], 0) << "no (3,1) map";
    EXPECT_EQ(descriptor.out[36], 1) << "a (3,0) map";

    // One-byte codes c look up U+F000 + c; a byte the font lacks is missing
    // and drawn with the symbol space.
    FParam ansi = symbolic;
    ansi.modeWord = 8;
    ansi.usage = usageOf("Ab\xe9");
    ansi.fontPath = std::string(dir) + "/symbol-ansi.ttf";
    ASSERT_EQ(ansi.call(), 0);
    EXPECT_EQ(ansi.out[0], 1);
    EXPECT_EQ(ansi.out[1], 0xE9);
    FontFacts facts = fontFacts(symbolFile(), 0, {0xF041, 0xF062, 0xF020, 0xF627});
    EXPECT_EQ(ansi.widths[2 + 'A'], facts.width(facts.glyphOf.at(0xF041)));
    support::SubsetCheck check;
    check.source = symbolFile();
    check.subset = ansi.fontPath;
    check.mode = "ansi";
    check.keptGlyphs = {static_cast<uint32_t>(facts.glyphOf.at(0xF041)),
                        static_cast<uint32_t>(facts.glyphOf.at(0xF062)),
                        static_cast<uint32_t>(facts.glyphOf.at(0xF020))};
    EXPECT_EQ(support::subsetDifferences(check), "");

    // Unicode characters the font lacks are tried at U+F000 + their value.
    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    char digits[32];
    ASSERT_EQ(_mo_MakeUnicodeString("Ab", 2, &codeMap, &counter, digits, 0, 1252, 0, nullptr), 2);
    FParam unicode = symbolic;
    unicode.modeWord = 10;
    unicode.mapHandle = codeMap;
    unicode.fontPath = std::string(dir) + "/symbol-unicode.ttf";
    ASSERT_EQ(unicode.call(), 0);
    ASSERT_EQ(unicode.out[0], 0);
    ASSERT_EQ(unicode.out[1], 2);
    support::SubsetCheck unicodeCheck;
    unicodeCheck.source = symbolFile();
    unicodeCheck.subset = unicode.fontPath;
    unicodeCheck.mode = "unicode";
    for (int j = 0; j < 2; ++j) {
        const int32_t code = unicode.out[2 + 2 * j];
        const int32_t tried = unicode.out[3 + 2 * j];
        EXPECT_TRUE(tried == 0xF041 || tried == 0xF062) << tried;
        const int64_t glyph = facts.glyphOf.count(tried) ? facts.glyphOf.at(tried) : -1;
        unicodeCheck.keptGlyphs.push_back(static_cast<uint32_t>(glyph));
        unicodeCheck.format6.emplace_back(code, static_cast<int>(glyph));
    }
    std::sort(unicodeCheck.format6.begin(), unicodeCheck.format6.end());
    EXPECT_EQ(support::subsetDifferences(unicodeCheck), "");
    _mo_MUSRelease(codeMap, 0, 0);

    // Without a glyph at either place, and without U+0020, the record holds
    // no glyph (0xFFFF) under the value last tried.
    codeMap = 0;
    counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    ASSERT_EQ(_mo_MakeUnicodeString("\xe9", 1, &codeMap, &counter, digits, 0, 1252, 0, nullptr), 1);
    FParam lacking = symbolic;
    lacking.modeWord = 10 | 0x200;
    lacking.mapHandle = codeMap;
    lacking.fontPath = std::string(dir) + "/symbol-lacking.ttf";
    ASSERT_EQ(lacking.call(), 0);
    EXPECT_EQ(lacking.out[0], 1);
    EXPECT_EQ(lacking.out[1], 0xF0E9);
    EXPECT_EQ(lacking.out[2], 1);
    EXPECT_EQ(lacking.out[3], 0xFFFF);
    EXPECT_EQ(lacking.out[4], 0xF0E9);
    _mo_MUSRelease(codeMap, 0, 0);

    // The glyph map takes the symbol codes as the font's map holds them.
    int32_t codes = 0, glyphMap = 0;
    ASSERT_EQ(_mo_MUSInit(&codes, &glyphMap, 1), 0);
    FParam fill = symbolic;
    fill.modeWord = 21;
    fill.mapHandle = glyphMap;
    ASSERT_EQ(fill.call(), 0);
    counter = 0;
    char wide[32] = {};
    ASSERT_EQ(
        _mo_MakeUnicodeString("\xef\x81\x81", 3, &codes, &counter, wide, 0, 65001, 1, &glyphMap),
        2);  // U+F041
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04X",
                  static_cast<unsigned>(facts.glyphOf.at(0xF041)));
    EXPECT_EQ(std::string(wide, 4), expected);
    _mo_MUSRelease(codes, glyphMap, 1);
}

// Outlines that no PDF font file takes: the embedding modes refuse the font
// with their own result and write nothing; the others read it as any font.
PDFBYTES_CHILD_CASE(InstalledFontsChild, Cff2OutlinesAreRefused) {
    const char* dir = std::getenv(kChildVariable);
    ASSERT_TRUE(dir && *dir);
    const char* face = "PdfBytes CFF2";
    auto session = pdfbytes::text::MeasureSession::open(face, 10, 0, 0, 1252);
    ASSERT_TRUE(session);
    std::string served;
    ASSERT_TRUE(session->font().outlineFaceName(served));
    ASSERT_EQ(served, face) << "the font is installed";
    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    char digits[16];
    ASSERT_EQ(_mo_MakeUnicodeString("A", 1, &codeMap, &counter, digits, 0, 1252, 0, nullptr), 1);
    for (int16_t mode : {8, 9, 10}) {
        FParam p;
        p.face = face;
        p.modeWord = mode;
        p.usage = usageOf("A");
        p.mapHandle = codeMap;
        p.fontPath = std::string(dir) + "/cff2-" + std::to_string(mode) + ".otf";
        p.streamPath = std::string(dir) + "/cff2.stream";
        EXPECT_EQ(p.call(), PDFBYTES_FPARAM_CFF2_REFUSED) << "mode " << mode;
        EXPECT_FALSE(support::fileExists(p.fontPath));
        EXPECT_FALSE(support::fileExists(p.streamPath));
    }
    _mo_MUSRelease(codeMap, 0, 0);
    FParam descriptor;
    descriptor.face = face;
    descriptor.modeWord = 20 | PDFBYTES_FPARAM_FONT_FILE_FORM;
    ASSERT_EQ(descriptor.call(), 0);
    EXPECT_EQ(descriptor.out[348 / 4], PDFBYTES_FONT_FILE_NONE);
    EXPECT_EQ(descriptor.out[19], 0) << "has glyf";
    FParam symbolic;
    symbolic.face = face;
    symbolic.modeWord = 7;
    EXPECT_EQ(symbolic.call(), 32);
}

// The file the platform selected an installed face from, and other
// spellings of it: a link (a symbolic one on Linux; on Windows, where making
// symbolic ones needs a privilege, a hard link, in the fonts folder as hard
// links stay on their volume), "." in the path and, on Windows, the other
// case and forward slashes. The link goes with the object.
struct SelectedFile {
    std::string installed;
    std::vector<std::string> spellings;
    std::string link;
    SelectedFile() = default;
    SelectedFile(const SelectedFile&) = delete;
    SelectedFile& operator=(const SelectedFile&) = delete;
    ~SelectedFile() {
        std::error_code ignored;
        fs::remove(link, ignored);
    }
};

void selectedFileOf(const std::string& dir, const std::string& file, SelectedFile& selected) {
#ifdef _WIN32
    const char* windows = std::getenv("WINDIR");
    const std::string fonts = std::string(windows ? windows : "C:\\windows") + "\\Fonts";
    selected.installed = fonts + "\\" + file;
    std::string upper = selected.installed;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string slashes = selected.installed;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    (void)dir;
    selected.link = fonts + "\\pdfbytes-another-name.ttf";
    fs::create_hard_link(selected.installed, selected.link);
    selected.spellings = {selected.installed, selected.link, fonts + "\\.\\" + file, upper,
                          slashes};
#else
    selected.installed = dir + "/" + file;
    selected.link = dir + "/another-name.ttf";
    fs::create_symlink(selected.installed, selected.link);
    selected.spellings = {selected.installed, selected.link, dir + "/./" + file};
#endif
}

// An installed font in a folder the process can write: a subset, a copy or
// a stream file written over the very file the face was selected from would
// replace the installed font. Refused, the font left as it was.
PDFBYTES_CHILD_CASE(InstalledFontsChild, OutputsOverTheSelectedFontFileAreRefused) {
    const char* dir = std::getenv(kChildVariable);
    ASSERT_TRUE(dir && *dir);
    SelectedFile selected;
    selectedFileOf(dir, "pdfbytes-embed-preview.ttf", selected);
    const std::vector<uint8_t> original = support::readFile(selected.installed);
    ASSERT_FALSE(original.empty()) << selected.installed;
    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    char digits[16];
    ASSERT_EQ(_mo_MakeUnicodeString("Ab", 2, &codeMap, &counter, digits, 0, 1252, 0, nullptr), 2);
    for (int16_t mode : {8, 9, 10}) {
        for (const std::string& spelling : selected.spellings) {
            SCOPED_TRACE(std::to_string(mode) + " " + spelling);
            FParam p;
            p.face = "PdfBytes Embed Preview";
            p.modeWord = mode;
            p.usage = usageOf("Ab");
            p.mapHandle = codeMap;
            // Stopped at the first write let through: the platform may still
            // read the font it replaced.
            p.fontPath = spelling;
            ASSERT_EQ(p.call(), -1);
            p.fontPath = std::string(dir) + "/subset.ttf";
            p.streamPath = spelling;
            ASSERT_EQ(p.call(), -1);
            ASSERT_EQ(support::readFile(selected.installed), original);
        }
        FParam elsewhere;
        elsewhere.face = "PdfBytes Embed Preview";
        elsewhere.modeWord = mode;
        elsewhere.usage = usageOf("Ab");
        elsewhere.mapHandle = codeMap;
        elsewhere.fontPath = std::string(dir) + "/subset.ttf";
        elsewhere.streamPath = std::string(dir) + "/subset.stream";
        EXPECT_GT(elsewhere.call(), 0) << mode;
    }
    _mo_MUSRelease(codeMap, 0, 0);
}

}  // namespace
