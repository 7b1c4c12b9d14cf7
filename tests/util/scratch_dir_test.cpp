// A test's scratch folder is cleared before it is used again: what a link
// inside it points to lives elsewhere and must outlive the clean-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

namespace fs = std::filesystem;

// Links are made by the Linux ln on both binaries: the Windows build under
// Wine cannot make Unix links itself, and these are the links that hurt.
void link(const std::string& target, const std::string& name) {
    ASSERT_EQ(runProgram({"/bin/ln", "-s", target, name}), 0) << name;
}

TEST(ScratchDir, ClearingRemovesLinksAndLeavesWhatTheyPointTo) {
    std::string folder = scratchDir();
    std::string outside = sharedScratchDir("outside");
    removeTree(outside);
    fs::create_directories(outside + "/folder");
    writeFile(outside + "/file", std::string("kept"));
    writeFile(outside + "/folder/inner", std::string("kept too"));

    fs::create_directories(folder + "/sub");
    writeFile(folder + "/sub/own", std::string("goes"));
    link(outside + "/file", folder + "/to-file");
    link(outside + "/folder", folder + "/to-folder");
    link(outside + "/folder", folder + "/sub/deeper-to-folder");
    link(outside + "/nothing", folder + "/dangling");

    std::string again = scratchDir();
    ASSERT_EQ(again, folder);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(readText(outside + "/file"), "kept");
    EXPECT_EQ(readText(outside + "/folder/inner"), "kept too");
    // Nothing listed in the folder may be a link left behind: the Linux ls
    // sees the dangling ones that Windows calls do not list.
    std::string listing = folder + ".listing";
    ASSERT_EQ(runProgram({"/bin/ls", "-A", folder}, listing), 0);
    EXPECT_EQ(readText(listing), "");
    removeTree(outside);
    EXPECT_FALSE(fileExists(outside));
}

}  // namespace
}  // namespace pdfbytes::testing
