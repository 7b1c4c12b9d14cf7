/*
 * Checks that two exported calls give fixed results for varied input, and that LogFolder replaces,
 * clears and cuts the text it holds.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/log_folder.h"
#include "pdfbytes.h"

namespace {

TEST(FrameExports, VersionIsConstant) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(getVersion(), 190);
    }
}

TEST(FrameExports, SetLogFolderAcceptsAnyTextAndReturnsZero) {
    std::string longText(5000, 'x');
    EXPECT_EQ(SetLogFolder("C:\\logs\\"), 0);
    EXPECT_EQ(SetLogFolder(longText.c_str()), 0);
    EXPECT_EQ(SetLogFolder(""), 0);
    EXPECT_EQ(SetLogFolder(nullptr), 0);
}

using pdfbytes::frame::LogFolder;

TEST(LogFolder, SecondFolderReplacesTheFirstAndEmptyClears) {
    LogFolder folder;
    folder.set("C:\\a\\much\\longer\\folder\\");
    // Shorter than the first folder on purpose: a tail left over from the longer text would show
    // in the comparison.
    folder.set("D:\\b\\");
    EXPECT_EQ(folder.get(), "D:\\b\\");
    folder.set("");
    EXPECT_EQ(folder.get(), "");
}

TEST(LogFolder, LongTextKeepsTheFirst271Characters) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    LogFolder folder;
    folder.set(text);
    EXPECT_EQ(folder.get(), text.substr(0, 271));
    // Text of exactly 271 characters is the longest that comes back whole; the 300 above lose
    // their last 29.
    folder.set(text.substr(0, 271));
    EXPECT_EQ(folder.get(), text.substr(0, 271));
}

}  // namespace
