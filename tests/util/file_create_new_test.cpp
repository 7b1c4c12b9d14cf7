// A new file is new: nothing already there under its name is opened,
// overwritten or followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "util/file.h"

namespace pdfbytes::testing {
namespace {

using util::File;

TEST(FileCreateNew, MakesAFileOnlyWhereThereIsNone) {
    std::string folder = scratchDir();
    std::string name = folder + "/new";
    File file = File::createNew(name.c_str());
    ASSERT_TRUE(file);
    EXPECT_TRUE(file.write(std::string("abc")));
    // The same File reads back what it wrote, so the position has to return to the start first.
    ASSERT_TRUE(file.seek(0));
    uint8_t back[3] = {};
    EXPECT_EQ(file.read(back), 3u);
    EXPECT_EQ(back[2], 'c');
    EXPECT_TRUE(file.close());

    // The name is now taken. The text check after it shows that the refused attempt did not
    // truncate the file either.
    EXPECT_FALSE(File::createNew(name.c_str()));
    EXPECT_EQ(readText(name), "abc");
    EXPECT_FALSE(File::createNew(folder.c_str()));
    // Missing parent folders are not created on the way; the call fails instead.
    EXPECT_FALSE(File::createNew((folder + "/no/such/folder/f").c_str()));
    EXPECT_FALSE(File::createNew(nullptr));
}

#ifndef _WIN32
TEST(FileCreateNew, RefusesLinksAndKeepsItselfPrivate) {
    std::string folder = scratchDir();
    std::string victim = folder + "/victim";
    writeFile(victim, std::string("precious"));
    std::filesystem::create_symlink(victim, folder + "/to-victim");
    // The target does not exist, so a creation that followed this link would make the file
    // "nothing", which the exists check below would find.
    std::filesystem::create_symlink(folder + "/nothing", folder + "/dangling");
    EXPECT_FALSE(File::createNew((folder + "/to-victim").c_str()));
    EXPECT_FALSE(File::createNew((folder + "/dangling").c_str()));
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_FALSE(std::filesystem::exists(folder + "/nothing"));

    // The temporary File is gone at the end of this statement, but the file stays on disk for its
    // permissions to be read.
    ASSERT_TRUE(File::createNew((folder + "/private").c_str()));
    auto permissions = std::filesystem::status(folder + "/private").permissions();
    using std::filesystem::perms;
    // Masks out the owner's bits: the test asks only that group and others have no access.
    EXPECT_EQ(permissions & (perms::group_all | perms::others_all), perms::none);
}
#endif

}  // namespace
}  // namespace pdfbytes::testing
