/*
 * Runs the Python helpers behind the font tests: one script writes the fixture fonts into a shared
 * folder, another compares a subset with its source. The first request for a fixture triggers the
 * build, and later requests only join a name to the folder. A check is turned into command-line
 * options, and its outcome comes back as text, empty for agreement.
 */
#include "fixture_fonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"

namespace pdfbytes::testing {

namespace {

// Beside the per-test folders of scratchDir(), so that every test of the
// program's run reads the same fonts.
std::string fixtureFontDir() {
    std::string dir = sharedScratchDir("fixture-fonts");
    const std::string log = dir + ".log";
    // The failure is recorded without stopping the test, and the folder path is returned all the
    // same.
    if (runPython({testScriptPath("fonts/font_builder.py"), dir}, log, log) != 0) {
        ADD_FAILURE() << "font_builder.py failed:\n" << readText(log);
    }
    return dir;
}

std::string joined(const std::vector<uint32_t>& glyphs) {
    std::string text;
    for (uint32_t g : glyphs) {
        text += (text.empty() ? "" : ",") + std::to_string(g);
    }
    return text;
}

}  // namespace

std::string fixtureFont(const std::string& name) {
    // Initialised once per process, so a failed build is not tried again.
    static const std::string dir = fixtureFontDir();
    return dir + "/" + name;
}

std::string subsetDifferences(const SubsetCheck& check) {
    std::vector<std::string> args{testScriptPath("fonts/subset_oracle.py"),
                                  check.source,
                                  check.subset,
                                  "--glyphs=" + joined(check.keptGlyphs),
                                  "--member=" + std::to_string(check.member),
                                  "--mode=" + check.mode};
    if (check.glyphIds) {
        args.push_back("--glyph-ids");
    }
    if (!check.format6.empty()) {
        // Codes 1 and 2 with glyphs 5 and 7 become "1:5,2:7".
        std::string pairs;
        for (const auto& [code, glyph] : check.format6) {
            pairs +=
                (pairs.empty() ? "" : ",") + std::to_string(code) + ":" + std::to_string(glyph);
        }
        args.push_back("--format6=" + pairs);
    }
    const std::string report = check.subset + ".oracle.txt";
    const int status = runPython(args, report, report);
    if (status == 0) {
        return "";
    }
    // An empty report must not be returned as it is, since callers take an empty string for
    // agreement.
    std::string text = readText(report);
    return text.empty() ? "subset oracle exited with " + std::to_string(status) : text;
}

}  // namespace pdfbytes::testing
