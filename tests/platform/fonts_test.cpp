// What the library relies on from a font selected into the measurement
// context, checked against the font files themselves on both binaries.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/test_support.h"
#include "text/measure_context.h"

namespace {

using namespace pdfbytes;
using platform::AbcWidth;
using platform::FontSelection;
using platform::TextMetrics;

// PDFBYTES_TEST_FONTS has to expand to a string literal, because the path is joined to it by
// literal concatenation at compile time. The tests that compare against these files check with
// installed() first and skip when the file is absent.
constexpr const char* kLiberationSans = PDFBYTES_TEST_FONTS "/LiberationSans-Regular.ttf";
constexpr const char* kZenHei = PDFBYTES_TEST_FONTS "/wqy-zenhei.ttc";
// Plain ASCII throughout, 56 characters, so ascii() can widen it unit by unit and the byte and
// UTF-16 runs hold the same text.
constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog, 1234567890!";

// A font selected into a display context, released in the protocol's order.
class Selected {
  public:
    // Each step runs only if the one before it succeeded: context, then font, then selection. A
    // failure at any point leaves selection_ empty, and operator bool reports that, so the
    // constructor neither throws on purpose nor asserts.
    explicit Selected(const char* face, int16_t size = 100, uint16_t bold = 0, uint16_t italic = 0,
                      uint16_t codePage = 1252) {
        dc_ = text::openMeasureDC();
        if (!dc_) {
            return;
        }
        platform::LogFont lf;
        // This class takes bold before italic, while buildLogFont is given italic before bold.
        // Both are uint16_t here, so swapping them would compile and only show up as wrong weights
        // and slants.
        text::buildLogFont(*dc_, lf, face, size, italic, bold, codePage);
        font_ = platform::Font::create(lf);
        if (font_) {
            selection_.emplace(*dc_, *font_);
        }
    }
    // Test this, normally with ASSERT_TRUE, before using * or ->. Both dereference the optional
    // unchecked, which is undefined behaviour while it is empty.
    explicit operator bool() const { return selection_.has_value(); }
    const FontSelection& operator*() const { return *selection_; }
    const FontSelection* operator->() const { return &*selection_; }

  private:
    // The declaration order of these three matters. Members are destroyed in reverse, so the
    // selection ends first, then the font goes, then the context. Moving selection_ above the
    // others would leave it ending after the font and context it was built from.
    std::unique_ptr<platform::DisplayContext> dc_;
    std::unique_ptr<platform::Font> font_;
    std::optional<FontSelection> selection_;
};

// Starting from -1 keeps a failed call that leaves cx alone from passing for the width 0 of an
// empty run. The check is EXPECT rather than ASSERT because a fatal assertion can't be used in a
// function that returns a value.
int32_t extent(const FontSelection& font, const std::string& bytes) {
    int32_t cx = -1;
    EXPECT_TRUE(font.textExtent(std::span<const char>(bytes), cx));
    return cx;
}

int32_t extent(const FontSelection& font, const std::u16string& units) {
    int32_t cx = -1;
    EXPECT_TRUE(font.textExtent(std::span<const char16_t>(units), cx));
    return cx;
}

// Widens each char on its own, which is right only below 0x80. Where char is signed, a higher byte
// would be sign-extended, for example 0xE9 to 0xFFE9.
std::u16string ascii(const std::string& bytes) {
    return std::u16string(bytes.begin(), bytes.end());
}

bool installed(const char* path) {
    return pdfbytes::testing::fileExists(path);
}

TEST(FontMetrics, PositiveAndConsistentForEveryFaceAndSize) {
    for (const char* face :
         {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans"}) {
        for (int16_t size : {80, 100, 120}) {
            for (uint16_t bold : {0, 1}) {
                Selected font(face, size, bold);
                ASSERT_TRUE(font) << face;
                TextMetrics tm;
                ASSERT_TRUE(font->textMetrics(tm));
                SCOPED_TRACE(std::string(face) + " " + std::to_string(size));
                EXPECT_GT(tm.ascent, 0);
                EXPECT_GT(tm.descent, 0);
                EXPECT_EQ(tm.ascent + tm.descent, tm.height);
                // A negative height asks for the em: the cell holds it and
                // the internal leading (rounded on its own) lies above it.
                int32_t em = size * 96 / 72;
                // Integer division drops the fraction: size 100 gives 100 * 96 / 72 = 133, size 80
                // gives 106 and size 120 exactly 160. The tolerance of 1 covers that cut and the
                // separate rounding of the leading.
                EXPECT_NEAR(tm.height - tm.internalLeading, em, 1);
                EXPECT_GE(tm.externalLeading, 0);
                EXPECT_GT(tm.averageCharWidth, 0);
                EXPECT_GE(tm.maxCharWidth, tm.averageCharWidth);
                EXPECT_LT(tm.firstChar, tm.lastChar);
                EXPECT_EQ(tm.weight, bold ? 700 : 400);
            }
        }
    }
}

TEST(FontMetrics, PositiveHeightIsTheCellHeight) {
    Selected font("Liberation Sans");
    ASSERT_TRUE(font);
    auto dc = text::openMeasureDC();
    ASSERT_TRUE(dc);
    for (int32_t height : {20, 133}) {
        platform::LogFont lf;
        text::buildLogFont(*dc, lf, "Liberation Sans", 10, 0, 0, 1252);
        // Replaces the height buildLogFont derived from size 10, so that size has no bearing on
        // the result. The sign is what is tested here: a positive height must come back unchanged
        // as tm.height, with no leading added on top.
        lf.height = height;
        auto cell = platform::Font::create(lf);
        ASSERT_TRUE(cell);
        // Declared after cell, so it is destroyed before it at the end of each turn. That frees
        // the one shared context for the font of the next height.
        FontSelection selection(*dc, *cell);
        TextMetrics tm;
        ASSERT_TRUE(selection.textMetrics(tm));
        EXPECT_EQ(tm.height, height);
    }
}

TEST(FontMetrics, ExtremeHeightsNeitherCrashNorLie) {
    auto dc = text::openMeasureDC();
    ASSERT_TRUE(dc);
    // Covers the smallest request of either sign and both ends of the range. INT32_MIN is the
    // awkward one, as its magnitude does not fit in an int32_t and plain negation would overflow.
    for (int32_t height : {INT32_MIN, -1, 1, INT32_MAX}) {
        platform::LogFont lf;
        text::buildLogFont(*dc, lf, "Liberation Sans", 10, 0, 0, 1252);
        lf.height = height;
        auto font = platform::Font::create(lf);
        if (!font) {
            continue;  // refusing the size is an answer too
        }
        FontSelection selection(*dc, *font);
        TextMetrics tm;
        ASSERT_TRUE(selection.textMetrics(tm)) << height;
        EXPECT_EQ(tm.ascent + tm.descent, tm.height) << height;
        EXPECT_GE(tm.height, 0) << height;
    }
}

TEST(FontMetrics, ItalicAndCharacterSetAreReported) {
    Selected italic("Liberation Serif", 100, 0, 1);
    Selected cyrillic("Liberation Sans", 100, 0, 0, 1251);
    ASSERT_TRUE(italic && cyrillic);
    TextMetrics tm;
    ASSERT_TRUE(italic->textMetrics(tm));
    EXPECT_NE(tm.italic, 0);
    std::string name;
    ASSERT_TRUE(italic->outlineFaceName(name));
    EXPECT_EQ(name, "Liberation Serif Italic");
    ASSERT_TRUE(cyrillic->textMetrics(tm));
    // 204 is the Windows number of the Russian character set, the one that belongs to code page
    // 1251. It shows that the code page passed to Selected reaches the font.
    EXPECT_EQ(tm.charSet, 204);
}

TEST(FontSubstitution, MissingFacesAreServed) {
    struct Case {
        const char* requested;
        const char* servedPrefix;
    };
    // Arial is served by its metric-compatible face on both binaries; any
    // face at all for a name that nothing knows.
    const Case cases[] = {{"Arial", "Liberation Sans"}, {"No Such Face 12345", ""}, {"", ""}};
    for (const auto& c : cases) {
        Selected font(c.requested);
        ASSERT_TRUE(font) << c.requested;
        std::string name;
        ASSERT_TRUE(font->outlineFaceName(name));
        EXPECT_FALSE(name.empty());
        // rfind with position 0 can match only at the start, so this is a prefix test: a served
        // name may carry a style after the family name.
        EXPECT_EQ(name.rfind(c.servedPrefix, 0), 0u) << c.requested << " -> " << name;
        uint16_t fsType = 0xFFFF;
        // Only the success of the call is checked, since the embedding bits depend on whichever
        // face was served.
        EXPECT_TRUE(font->embeddingType(fsType));
    }
}

TEST(TextExtent, BoldIsWiderThanThin) {
    Selected thin("Liberation Sans", 100, 0);
    Selected bold("Liberation Sans", 100, 1);
    ASSERT_TRUE(thin && bold);
    EXPECT_GT(extent(*bold, std::string(kSentence)), extent(*thin, std::string(kSentence)));
}

TEST(TextExtent, GrowsWithTheRunAndMatchesTheUtf16Run) {
    for (const char* face : {"Liberation Sans", "Liberation Mono", "DejaVu Sans"}) {
        Selected font(face);
        ASSERT_TRUE(font) << face;
        std::string text = kSentence;
        int32_t previous = extent(*font, std::string());
        EXPECT_EQ(previous, 0);
        // Measures every prefix from 1 to 56 characters. Each must be at least as wide as the one
        // before, and the byte and UTF-16 calls must agree at every length, so a mismatch is
        // reported at the first character that causes it.
        for (size_t n = 1; n <= text.size(); ++n) {
            std::string prefix = text.substr(0, n);
            int32_t bytes = extent(*font, prefix);
            EXPECT_GE(bytes, previous) << face << " " << n;
            EXPECT_EQ(bytes, extent(*font, ascii(prefix))) << face << " " << n;
            previous = bytes;
        }
        EXPECT_GT(previous, 0);
    }
}

TEST(AbcWidths, SumToTheAdvanceOfEachCharacter) {
    Selected font("Liberation Serif", 120);
    ASSERT_TRUE(font);
    // One entry for each code from 32 to 126 inclusive, 126 - 32 + 1 = 95, so a code's entry sits
    // at code - 32.
    std::vector<AbcWidth> abc(95);
    ASSERT_TRUE(font->abcWidths(32, 126, abc));
    int32_t total = 0;
    std::string all;
    for (uint32_t code = 32; code <= 126; ++code) {
        const AbcWidth& w = abc[code - 32];
        std::string one(1, static_cast<char>(code));
        int32_t advance = w.a + static_cast<int32_t>(w.b) + w.c;
        EXPECT_EQ(advance, extent(*font, one)) << code;
        EXPECT_GE(w.b, 1u) << code;
        total += advance;
        all += one;
    }
    // The whole run must measure exactly the sum of its characters taken alone. Kerning, or
    // rounding done once per run instead of per character, would break this.
    EXPECT_EQ(total, extent(*font, all));
    // A reversed range must be refused even though the buffer has room to spare.
    EXPECT_FALSE(font->abcWidths(40, 39, abc));
    std::vector<AbcWidth> small(2);
    // Codes 32 to 40 need nine entries and only two are given, so the call must fail rather than
    // fill part of the range.
    EXPECT_FALSE(font->abcWidths(32, 40, small));
}

TEST(FontData, SingleFontGivesItsFileAndRefusesTheCollectionTag) {
    if (!installed(kLiberationSans)) {
        GTEST_SKIP() << "Liberation Sans is not installed";
    }
    Selected font("Liberation Sans");
    ASSERT_TRUE(font);
    std::vector<uint8_t> file = pdfbytes::testing::readFile(kLiberationSans);
    // An empty buffer asks for the size alone. The same call with a buffer of that size then reads
    // the data.
    int64_t size = font->fontData(0, 0, {});
    ASSERT_EQ(size, static_cast<int64_t>(file.size()));
    std::vector<uint8_t> bytes(file.size());
    ASSERT_EQ(font->fontData(0, 0, bytes), size);
    EXPECT_EQ(bytes, file);
    const uint8_t sfntVersion[] = {0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), sfntVersion, 4), 0);

    // A window inside the font, one ending at its end, one running past it.
    std::vector<uint8_t> window(3000);
    ASSERT_EQ(font->fontData(0, 1000, window), 3000);
    EXPECT_TRUE(std::equal(window.begin(), window.end(), file.begin() + 1000));
    // The last offset at which a full 3000-byte window still fits. One byte further must give the
    // error value, not a shortened read.
    auto last = static_cast<uint32_t>(file.size() - window.size());
    EXPECT_EQ(font->fontData(0, last, window), 3000);
    EXPECT_EQ(font->fontData(0, last + 1, window), platform::kFontDataError);

    // A font from a plain file must refuse the collection tag both as a size query and as a read,
    // so the answer tells a single font from a collection member.
    EXPECT_EQ(font->fontData(platform::kCollectionTag, 0, {}), platform::kFontDataError);
    EXPECT_EQ(font->fontData(platform::kCollectionTag, 0, window), platform::kFontDataError);
}

TEST(FontData, CollectionMemberGivesTheWholeCollection) {
    if (!installed(kZenHei)) {
        GTEST_SKIP() << "WenQuanYi Zen Hei is not installed";
    }
    Selected font("WenQuanYi Zen Hei", 100, 0, 0, 936);
    ASSERT_TRUE(font);
    std::vector<uint8_t> file = pdfbytes::testing::readFile(kZenHei);
    // With the collection tag, offsets and size refer to the whole .ttc file, and so the size must
    // equal the file's and the first bytes must be its header.
    int64_t size = font->fontData(platform::kCollectionTag, 0, {});
    ASSERT_EQ(size, static_cast<int64_t>(file.size()));
    std::vector<uint8_t> head(4096);
    ASSERT_EQ(font->fontData(platform::kCollectionTag, 0, head), 4096);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), file.begin()));
    EXPECT_EQ(std::memcmp(head.data(), "ttcf", 4), 0);
    // Table 0 starts at the member's own offset table.
    ASSERT_EQ(font->fontData(0, 0, head), 4096);
    const uint8_t sfntVersion[] = {0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(head.data(), sfntVersion, 4), 0);
}

}  // namespace
