// The PNG scanline exports take their buffers before they touch a file: with
// the address space capped below what a row length asks for, they fail and
// the host's existing output stays as it was. Linux only: the cap is
// RLIMIT_AS (neither valgrind nor the sanitizers keep to it).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

#ifndef _WIN32

TEST(PngScanlineMemory, RowsWhoseBuffersCannotBeHadLeaveTheOutputAlone) {
    if (!memoryFiguresAreNative()) {
        GTEST_SKIP() << "the address-space cap is not kept in this build";
    }
    const std::string dir = scratchDir();
    const std::string input = dir + "/rows.bin", output = dir + "/out.bin";
    writeFile(input, std::vector<uint8_t>(64, 7));
    const std::vector<uint8_t> previous = {'o', 'l', 'd'};
    writeFile(output, previous);
    const uint8_t types[] = {1};
    constexpr int32_t kGibibyte = 1 << 30;
    int32_t plain, alpha;
    {
        AddressSpaceCap cap(256u << 20);
        ASSERT_TRUE(cap.applied());
        plain = CreatePNGDataFromFile(input.c_str(), output.c_str(), types, 1, 0, kGibibyte, 4, 1,
                                      0, 0, 0);
        alpha = CreatePNGAlphaDataFromFile(input.c_str(), input.c_str(), output.c_str(), 1, 1,
                                           types, 1, 0, kGibibyte, 3, kGibibyte / 3, 1, 1, 1, 0, 0);
    }
    EXPECT_EQ(plain, 0);
    EXPECT_EQ(alpha, 0);
    EXPECT_EQ(readFile(output), previous);
}

#endif

}  // namespace
}  // namespace pdfbytes::testing
