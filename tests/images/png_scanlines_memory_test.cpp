// The PNG scanline exports take their buffers before they touch a file: with
// the address space capped below what a row length asks for, they fail and
// the host's existing output stays as it was. Linux only: the cap is
// RLIMIT_AS (neither valgrind nor the sanitizers keep to it).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "support/test_support.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace pdfbytes::testing {
namespace {

#ifndef _WIN32

// The address space in use now, from /proc/self/statm (pages).
uint64_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// Lowers the soft address-space limit for its lifetime.
class AddressSpaceCap {
  public:
    explicit AddressSpaceCap(uint64_t headroom) {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit capped = saved_;
        capped.rlim_cur = addressSpaceInUse() + headroom;
        applied_ = setrlimit(RLIMIT_AS, &capped) == 0;
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved_); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    bool applied() const { return applied_; }

  private:
    rlimit saved_{};
    bool applied_ = false;
};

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
