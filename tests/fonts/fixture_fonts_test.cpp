// The fixture fonts are made at test time; their bytes must not depend on
// the run, or the committed fuzz seeds and any expected subset bytes drift.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture_fonts.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
namespace support = pdfbytes::testing;

// Builds the fonts a second time into this test's own folder and compares them by name with the
// copy that fixtureFont() serves to the whole program.
TEST(FixtureFonts, BuilderWritesTheSameBytesEveryRun) {
    const std::string again = support::scratchDir();
    ASSERT_EQ(support::runPython({support::testScriptPath("fonts/font_builder.py"), again}), 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(again)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(support::readFile(entry.path().string()),
                  support::readFile(support::fixtureFont(name)))
            << name;
        ++compared;
    }
    // Without a lower bound, a builder that wrote nothing would pass, as the loop would have
    // compared nothing.
    EXPECT_GT(compared, 20);
}

TEST(FixtureFonts, CommittedFuzzSeedsAreTheBuildersFonts) {
    const std::string seeds = support::scratchDir();
    ASSERT_EQ(support::runPython(
                  {support::testScriptPath("fonts/font_builder.py"), "--fuzz-seeds", seeds}),
              0);
    // The path climbs out of the scripts' folder to reach the committed corpus.
    const fs::path committed =
        fs::path(support::testScriptPath("..")) / "fuzz" / "corpus" / "font_subset_fuzz";
    // Goes by the names the builder writes now, so a newly added seed fails until it is committed.
    for (const auto& entry : fs::directory_iterator(seeds)) {
        const fs::path seed = committed / entry.path().filename();
        EXPECT_EQ(support::readFile(seed.string()), support::readFile(entry.path().string()))
            << seed.filename().string()
            << " differs from the builder's; rerun it with --fuzz-seeds";
    }
}

}  // namespace
