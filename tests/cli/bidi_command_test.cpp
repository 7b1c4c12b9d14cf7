// bidi: each line reordered on its own, line ends kept, with the worked
// examples of the reordering (E0 E1 E2 are alef, bet, gimel in code page
// 1255; C7 C8 C9 are Arabic letters in 1256).
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

TEST(BidiCommand, ReordersEveryLineAndKeepsItsLineEnd) {
    std::string dir = scratchDir();
    struct Case {
        std::vector<std::string> options;
        std::string logical, visual;
    } cases[] = {
        {{},
         "abc \xE0\xE1\xE2 def\r\n\xE0\xE1 123 \xE2\n\n\xE0 (\xE1) \xE2",
         "abc \xE2\xE1\xE0 def\r\n\xE2 123 \xE1\xE0\n\n\xE2 (\xE1) \xE0"},
        {{"--code-page", "1255"}, "\xE0 3.14 \xE1\r\n", "\xE1 3.14 \xE0\r\n"},
        {{"--code-page", "1256"}, "\xC7\xC8\xC9 12\n", "12 \xC9\xC8\xC7\n"},
        {{}, "no right-to-left text at all\n", "no right-to-left text at all\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logical);
        writeFile(dir + "/logical.txt", c.logical);
        std::vector<std::string> arguments{"bidi"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("-");
        ToolRun run = runTool(arguments, dir + "/logical.txt");
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardOutput, c.visual);
    }
}

// Positions past 32767 bytes: the whole right-to-left line turns around.
TEST(BidiCommand, ReordersLinesLongerThanSixteenBitPositions) {
    std::string dir = scratchDir();
    std::string logical, visual;
    for (int i = 0; i < 40000; ++i) {
        logical += static_cast<char>(0xE0 + i % 27);
    }
    visual.assign(logical.rbegin(), logical.rend());
    writeFile(dir + "/long.txt", "abc\n" + logical + "\n");
    ToolRun run = runTool({"bidi", dir + "/long.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_TRUE(run.standardOutput == "abc\n" + visual + "\n");
}

}  // namespace
}  // namespace pdfbytes::testing
