// The embedding permission of modes 8, 9 and 10 is the one the platform
// reports for the selected font: GDI's outline metrics on Windows, the same
// bits computed from OS/2 fsType on Linux. Fonts that differ only in their
// fsType are installed for a child run of this program (the Windows fonts
// folder under Wine, a fontconfig file of its own on Linux).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fonts/font_params_support.h"
#include "support/test_support.h"
#include "text/measure_context.h"

namespace {

using namespace pdfbytes::fonts::testing;
namespace support = pdfbytes::testing;
namespace fs = std::filesystem;

// Carries the folder of the fonts to the child, which also writes its output there.
constexpr const char* kChildVariable = "PDFBYTES_EMBEDDING_CHILD";
constexpr const char* kFontConfigVariable = "FONTCONFIG_FILE";
constexpr const char* kDejaVuSansMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// Middle part of the file names, as in pdfbytes-embed-preview.ttf; they must match what
// embedding_fonts.py writes.
const char* const kTags[] = {"restricted", "preview", "reserved", "editable"};

// Changes this process's own environment, which the child started afterwards inherits.
void setVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void clearVariable(const char* name) {
#ifdef _WIN32
    // The Windows runtime removes a variable when it is given an empty value.
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

// Where the child finds the fonts; removed again when the test ends.
class InstalledFonts {
  public:
    explicit InstalledFonts(const std::string& dir) {
#ifdef _WIN32
        const char* windows = std::getenv("WINDIR");
        fs::path fonts = fs::path(windows ? windows : "C:\\windows") / "Fonts";
        fs::create_directories(fonts);
        for (const char* tag : kTags) {
            fs::path name = std::string("pdfbytes-embed-") + tag + ".ttf";
            // Overwrites, since a run that was cut short may have left its copies behind.
            fs::copy_file(fs::path(dir) / name, fonts / name, fs::copy_options::overwrite_existing);
            installed_.push_back(fonts / name);
        }
#else
        // The system's configuration is included so that its fonts stay available beside the new
        // ones, and the cache goes to the test's folder, not to a shared one.
        const std::string conf = dir + "/fonts.conf";
        support::writeFile(conf,
                           "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                           "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                           "  <dir>" +
                               dir + "</dir>\n  <cachedir>" + dir +
                               "/cache</cachedir>\n</fontconfig>\n");
        setVariable(kFontConfigVariable, conf);
#endif
    }
    ~InstalledFonts() {
        // Errors are swallowed because a destructor must not throw.
        std::error_code ignored;
        for (const fs::path& path : installed_) {
            fs::remove(path, ignored);
        }
#ifndef _WIN32
        clearVariable(kFontConfigVariable);
#endif
    }

  private:
    std::vector<fs::path> installed_;
};

TEST(FontEmbedding, PermissionAsThePlatformReportsIt) {
    const std::string dir = support::scratchDir();
    ASSERT_EQ(support::runPython(
                  {support::testScriptPath("fonts/embedding_fonts.py"), kDejaVuSansMono, dir}),
              0);
    // Has to exist before the child starts and until it has ended: the child finds the fonts
    // through it, and its destructor takes them away again.
    InstalledFonts fonts(dir);
    setVariable(kChildVariable, dir);
    // The child is this same program limited to the test below. That test is disabled in ordinary
    // runs, so the second flag is needed for it to run at all.
    const int code =
        support::runProgram({support::selfPath(), "--gtest_filter=FontEmbeddingChild.*",
                             "--gtest_also_run_disabled_tests"},
                            dir + "/child.stdout", dir + "/child.stderr");
    clearVariable(kChildVariable);
    // The child's output holds its failed expectations, which would otherwise not be seen here.
    EXPECT_EQ(code, 0) << support::readText(dir + "/child.stdout");
}

// The child side: nothing to do unless a parent installed the fonts.
TEST(FontEmbeddingChild, DISABLED_ModesByEmbeddingBits) {
    const char* dir = std::getenv(kChildVariable);
    // Started without the variable, the test fails here instead of judging fonts that are not
    // installed.
    ASSERT_TRUE(dir && *dir);
    struct Case {
        const char* face;
        uint16_t reported;  // the bits GDI keeps: 0x0002, 0x0004, 0x0008, 0x0100, 0x0200
        int32_t fsType;     // as the font file holds it (mode 20)
        bool embeds;
    };
    // 0xFFFF keeps only the five listed bits: 0x0002 + 0x0004 + 0x0008 + 0x0100 + 0x0200 = 0x030E.
    // The last row shows that 0x0002 does not forbid embedding when 0x0008 is set beside it.
    const Case cases[] = {
        {"PdfBytes Embed Restricted", 0x0002, 0x0002, false},
        {"PdfBytes Embed Preview", 0x0004, 0x0004, true},
        {"PdfBytes Embed Reserved", 0x030E, 0xFFFF, true},
        {"PdfBytes Embed Editable", 0x000A, 0x000A, true},
    };
    int32_t codeMap = 0, none = 0, counter = 0;
    ASSERT_EQ(_mo_MUSInit(&codeMap, &none, 0), 0);
    char digits[16];
    // Uses the same text, "Ab", that each call below names as its usage, and the map is shared by
    // all of them until its release at the end.
    ASSERT_EQ(_mo_MakeUnicodeString("Ab", 2, &codeMap, &counter, digits, 0, 1252, 0, nullptr), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        auto session = pdfbytes::text::MeasureSession::open(c.face, 10, 0, 0, 1252);
        ASSERT_TRUE(session);
        std::string served;
        ASSERT_TRUE(session->font().outlineFaceName(served));
        // A platform may serve another font for a face it does not know; the bits would then be
        // that font's, so the test stops.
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
            // The names are used again for each face, so old files must go first; a file found
            // after a refusal then comes from this call.
            fs::remove(p.fontPath);
            fs::remove(p.streamPath);
            const int32_t result = p.call();
            if (c.embeds) {
                EXPECT_GT(result, 0) << "mode " << mode;
            } else {
                // The refusal has to come before either file is created.
                EXPECT_EQ(result, -500) << "mode " << mode;
                EXPECT_FALSE(support::fileExists(p.fontPath));
                EXPECT_FALSE(support::fileExists(p.streamPath));
            }
        }
        // Asked of the restricted font too, and must succeed there: only the embedding modes
        // refuse it. The value is the unmasked one, 0xFFFF where the platform reported 0x030E.
        FParam descriptor;
        descriptor.face = c.face;
        descriptor.modeWord = 20;
        EXPECT_EQ(descriptor.call(), 0);
        EXPECT_EQ(descriptor.out[17], c.fsType);
        FParam symbolic;
        symbolic.face = c.face;
        symbolic.modeWord = 7;
        // The same answer is expected for all four faces, so it must not vary with the embedding
        // bits.
        EXPECT_EQ(symbolic.call(), 32);
    }
    _mo_MUSRelease(codeMap, 0, 0);
}

}  // namespace
