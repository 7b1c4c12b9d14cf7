// The font selected into the measurement context and the same font read
// from its file give the same parsed fields and the same subset bytes, on
// both binaries (GDI under Wine for the DLL, our platform layer for the .so).
#include <gtest/gtest.h>

#include "fonts/font_test_support.h"
#include "support/test_support.h"
#include "text/measure_context.h"
#include "util/file.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::testing;

// Reads one face twice, once through the font selected in a measuring session and once from its
// file, and requires equal results. For each font the order is fixed: name a source, call
// readFont, then collect characters and cut the subset. Collecting changes the font object, so the
// parsed fields are compared before it. The subset bytes cover more than the field list does,
// which compares tables and glyphs by count.
struct Parsed {
    std::unique_ptr<TrueTypeFont> font;
    std::vector<uint8_t> subset;
};

// Collects the same characters in the plain mode and cuts the subset.
std::vector<uint8_t> cut(TrueTypeFont& font) {
    std::set<int32_t> characters;
    // These characters each fit one UTF-16 unit, so no surrogate pair is split. The space is the
    // smallest unit, whose glyph stands in for characters the face lacks.
    for (char16_t unit : std::u16string(u"Parity 0123 \u00E9\u4E2D\u6587\u05D0\u0627")) {
        characters.insert(unit);
    }
    font.collectCharacterSet(characters);
    // Usage string and widths stay empty: in the plain mode the glyphs come from the set collected
    // above.
    return font.buildSubsetFont({}, 0, SubsetMode::Plain, {});
}

void expectSameFields(const TrueTypeFont& a, const TrueTypeFont& b) {
    EXPECT_EQ(a.parsed().isCollection(), b.parsed().isCollection());
    EXPECT_EQ(a.parsed().tables().size(), b.parsed().tables().size());
    EXPECT_EQ(a.parsed().locaTable(), b.parsed().locaTable());
    EXPECT_EQ(a.parsed().advanceWidths(), b.parsed().advanceWidths());
    EXPECT_EQ(a.parsed().glyphs().size(), b.parsed().glyphs().size());
    EXPECT_EQ(a.parsed().glyfOffset(), b.parsed().glyfOffset());
    EXPECT_EQ(a.parsed().head().unitsPerEm, b.parsed().head().unitsPerEm);
    EXPECT_EQ(a.parsed().symbolFont(), b.parsed().symbolFont());
    EXPECT_EQ(a.parsed().os2().fsType, b.parsed().os2().fsType);
    EXPECT_EQ(a.parsed().os2().panose, b.parsed().os2().panose);
    EXPECT_EQ(a.parsed().os2().ulCodePageRange1, b.parsed().os2().ulCodePageRange1);
    EXPECT_EQ(a.parsed().os2().usWinAscent, b.parsed().os2().usWinAscent);
    EXPECT_EQ(a.parsed().os2().sCapHeight, b.parsed().os2().sCapHeight);
    EXPECT_EQ(a.parsed().head().xMax, b.parsed().head().xMax);
    EXPECT_EQ(a.parsed().italicAngle(), b.parsed().italicAngle());
    EXPECT_EQ(a.parsed().names().fullName, b.parsed().names().fullName);
    EXPECT_EQ(a.parsed().names().familyName, b.parsed().names().familyName);
    EXPECT_EQ(a.parsed().hasUnicodeCmap(), b.parsed().hasUnicodeCmap());
}

TEST(FontSourceParity, SelectedFontMatchesItsFile) {
    struct Case {
        const char* face;
        const char* path;
        int32_t isCollection;
        std::u16string fullName;
    };
    const Case cases[] = {
        {"DejaVu Sans", kDejaVuSans, 0, u"DejaVu Sans"},
        {"Liberation Serif", kLiberationSerif, 0, u"Liberation Serif"},
        {"WenQuanYi Zen Hei Mono", kZenHei, 1, u"WenQuanYi Zen Hei Mono"},
        {"Droid Sans Fallback", kDroidFallback, 0, u"Droid Sans Fallback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // Declared before selected, so the session and its font outlive the reader that uses them.
        auto session = pdfbytes::text::MeasureSession::open(c.face, 10, 0, 0, 1252);
        ASSERT_TRUE(session);
        TrueTypeFont selected(c.face);
        selected.useDeviceContext(session->font());
        selected.readFont();

        auto file = pdfbytes::util::File::open(c.path, "rb");
        ASSERT_TRUE(file);
        TrueTypeFont fromFile(c.face);
        fromFile.useFontFile(file);
        fromFile.readFont();

        EXPECT_EQ(selected.parsed().isCollection(), c.isCollection);
        // Checked against fixed text, as two readers that picked the same wrong collection member
        // would still agree.
        EXPECT_EQ(nameField(fromFile.parsed().names().fullName), utf16be(c.fullName));
        expectSameFields(selected, fromFile);
        std::vector<uint8_t> fromContext = cut(selected);
        // Two empty subsets would also compare equal.
        EXPECT_FALSE(fromContext.empty());
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not the bytes
        // of two fonts.
        EXPECT_TRUE(fromContext == cut(fromFile)) << "subset bytes differ";
    }
}

}  // namespace
