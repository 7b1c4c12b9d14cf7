// The main() of every test program: a child run (support/child_process.h)
// runs its group's cases alone; any other run is GoogleTest's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/child_process.h"

int main(int argc, char** argv) {
    std::string group;
    const int childCases = pdfbytes::testing::takeChildArgument(argc, argv, group);
    if (childCases == 0) {
        // A parent that asks for cases the program lacks must not see a pass.
        std::fprintf(stderr, "no child cases named %s in this program\n", group.c_str());
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (childCases > 0) {
        GTEST_FLAG_SET(filter, group + ".*");
    }
    return RUN_ALL_TESTS();
}
