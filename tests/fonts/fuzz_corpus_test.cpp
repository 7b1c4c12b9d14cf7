// The fuzz target's corpus replayed on both binaries: every seed, and every
// input that once broke the engine, is read and cut in each mode, and each
// subset's tables must lie inside it, aligned.
#include <gtest/gtest.h>

#include <filesystem>

#include "fonts/cff_subset.h"
#include "fonts/font_test_support.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::fonts;
using namespace pdfbytes::fonts::testing;
namespace fs = std::filesystem;

// An empty subset passes, as a builder may give none. The two size checks come before the
// directory is walked: 12 bytes must exist before the table count at offset 4 is read, and then 16
// more for each table.
void expectTablesInside(const std::vector<uint8_t>& subset) {
    if (subset.empty()) {
        return;
    }
    ASSERT_GE(subset.size(), 12u);
    ASSERT_GE(subset.size(), 12u + 16u * u16At(subset, 4));
    for (const auto& entry : directoryOf(subset)) {
        EXPECT_EQ(entry.offset % 4, 0u) << entry.tag;
        // The sum is taken in 64 bits, since in 32 bits an offset of 0xFFFFFFF0 with length 0x20
        // would wrap to 0x10 and pass.
        EXPECT_LE(uint64_t{entry.offset} + entry.length, subset.size()) << entry.tag;
    }
}

TEST(FuzzCorpus, EverySeedGivesWellFormedSubsets) {
    fs::path corpus =
        fs::path(pdfbytes::testing::testScriptPath("..")) / "fuzz" / "corpus" / "font_subset_fuzz";
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<uint8_t> bytes = pdfbytes::testing::readFile(entry.path().string());
        std::string usage(256, '!');
        std::vector<uint16_t> widths(2 * 256 + 4);
        expectTablesInside(
            readBytes(bytes)->buildSubsetFont(usage, 1252, SubsetMode::Ansi, widths));

        pdfbytes::text::CodeMap codeMap(pdfbytes::text::kUnicodeMapInitialBuckets);
        for (uint16_t unit = 0x20; unit < 0x120; ++unit) {
            codeMap.emplace(unit, static_cast<uint16_t>(unit - 0x1F));
        }
        for (uint16_t form : {0xFED5, 0xFE92, 0xFE8E}) {  // found through the face's GSUB
            codeMap.emplace(form, static_cast<uint16_t>(form - 0xFE00));
        }
        auto unicode = readBytes(bytes);
        unicode->setUnicodeMode(1);
        unicode->setGlyphIdOutput(1);
        unicode->collectUnicodeMap(codeMap, widths);
        expectTablesInside(unicode->buildSubsetFont({}, 0, SubsetMode::Unicode, widths));

        auto plain = readBytes(bytes, "Fixture Sans Bold");
        plain->collectCharacterSet({0x20, 0x41, 0xC0, 0xC3, 0x4E00});
        expectTablesInside(plain->buildSubsetFont({}, 0, SubsetMode::Plain, {}));
        ++replayed;
    }
    EXPECT_GT(replayed, 20);
}

constexpr uint8_t kEndChar[] = {14};

// The CFF tables of the CFF reader's corpus: each one that reads gives a
// subset (every other glyph kept, the others a lone endchar) that reads
// again with the same glyph programs, subroutine counts and font DICTs.
TEST(FuzzCorpus, EveryCffSeedGivesASubsetThatReadsAgain) {
    fs::path corpus =
        fs::path(pdfbytes::testing::testScriptPath("..")) / "fuzz" / "corpus" / "cff_subset_fuzz";
    int read = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<uint8_t> bytes = pdfbytes::testing::readFile(entry.path().string());
        auto font = CffFont::read(bytes);
        if (!font) {
            continue;
        }
        ++read;
        CffSubrScanner scanner(*font);
        std::vector<bool> kept(font->glyphCount(), false);
        std::vector<uint32_t> components;
        for (uint32_t g = 0; g < font->glyphCount(); g += 2) {
            kept[g] = true;
            scanner.scanGlyph(g, components);
        }
        std::vector<uint8_t> subset = buildCffSubset(*font, kept, scanner.take());
        auto again = CffFont::read(subset);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->glyphCount(), font->glyphCount());
        EXPECT_EQ(again->globalSubrs().count(), font->globalSubrs().count());
        ASSERT_EQ(again->fontDicts().size(), font->fontDicts().size());
        for (uint32_t g = 0; g < font->glyphCount(); ++g) {
            EXPECT_EQ(again->fontDictOf(g), font->fontDictOf(g));
            auto got = again->charString(g);
            auto source = kept[g] ? font->charString(g) : std::span<const uint8_t>(kEndChar);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), source.begin(), source.end())) << g;
        }
    }
    EXPECT_GT(read, 0);
}

}  // namespace
