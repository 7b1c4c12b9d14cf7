// Child runs of a test program (support/child_process.h): their cases are
// no test of the program's own, and a parent never mistakes a child that
// ran nothing for one that passed.
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;

TEST(ChildRun, CasesAreListedOnlyInTheirChildRun) {
    const std::string dir = scratchDir();
    ASSERT_EQ(runProgram({selfPath(), "--gtest_list_tests"}, dir + "/list"), 0);
    const std::string list = readText(dir + "/list");
    EXPECT_NE(list.find("ChildRun."), std::string::npos);
    EXPECT_EQ(list.find("ChildExport."), std::string::npos);
    EXPECT_EQ(list.find("DISABLED_"), std::string::npos);
}

TEST(ChildRun, AGroupWithoutCasesFails) {
    const std::string dir = scratchDir();
    EXPECT_NE(runChildCases("NoSuchGroup", dir + "/out", dir + "/err"), 0);
}

}  // namespace
