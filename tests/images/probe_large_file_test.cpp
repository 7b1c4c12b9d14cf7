// Probing reads only the parts of a picture its walk visits: sparse files of
// almost 2 GiB whose headers lie at both ends are described, and ExtractFromBMP
// copies a large embedded file out, with peak memory far below the file's
// size. Linux only: the peak is VmHWM, reset through /proc/self/clear_refs
// (the sanitizers and valgrind add their own memory).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "pdfbytes.h"
#include "probe_builders.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

#ifndef _WIN32

namespace fs = std::filesystem;

constexpr uint64_t kMebibyte = 1 << 20;
// The windows and the buffers of one call, with room to spare; reading the
// whole file would take hundreds of times this.
constexpr uint64_t kPeakAllowance = 16 * kMebibyte;
constexpr uint32_t kFarOffset = 0x7FF00000;  // near the 2 GiB limit of pictures

uint64_t statusKibibytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stoull(line.substr(field.size() + 1));
        }
    }
    return 0;
}

// Peak resident memory from now on is measured against what is resident now.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

template <class Call>
uint64_t peakGrowth(Call&& call) {
    uint64_t before = statusKibibytes("VmRSS");
    call();
    uint64_t peak = statusKibibytes("VmHWM");
    return peak > before ? (peak - before) * 1024 : 0;
}

// `head` at the start, `tail` at `tailOffset`, holes in between.
std::string sparseFile(const std::string& path, const Bytes& head, uint64_t tailOffset,
                       const Bytes& tail) {
    writeFile(path, head);
    fs::resize_file(path, tailOffset + tail.size());
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(tailOffset));
    file.write(reinterpret_cast<const char*>(tail.data()),
               static_cast<std::streamsize>(tail.size()));
    EXPECT_TRUE(file.good());
    return path;
}

struct LargeCase {
    const char* name;
    Bytes head;
    Bytes tail;  // at kFarOffset
    int32_t kind, width, height, bitsPerPixel;
};

LargeCase bmpCase() {
    BmpLayout l;
    l.width = 30000;
    l.height = -20000;
    return {"bmp", buildBmp(l), {'e', 'n', 'd'}, 0, 30000, 20000, 24};
}

// The header chunk comes after an ancillary chunk that fills the file.
LargeCase pngCase() {
    Bytes head = pngSignature();
    appendBe32(head, kFarOffset - static_cast<uint32_t>(head.size()) - 12);
    appendText(head, "tEXt");
    Bytes tail;
    appendPngChunk(tail, "IHDR", pngHeaderData(7000, 5000, 8, 2));
    appendPngChunk(tail, "IEND", {});
    return {"png", head, tail, 2, 7000, 5000, 24};
}

// The only image file directory lies at the far end.
LargeCase tiffCase() {
    Bytes head;
    appendText(head, "II");
    appendLe16(head, 42);
    appendLe32(head, kFarOffset);
    Bytes tail;
    appendLe16(tail, 2);
    for (auto [tag, type, value] : {std::array<uint32_t, 3>{256, 3, 640}, {257, 4, 480}}) {
        appendLe16(tail, static_cast<uint16_t>(tag));
        appendLe16(tail, static_cast<uint16_t>(type));
        appendLe32(tail, 1);
        appendLe32(tail, value);
    }
    appendLe32(tail, 0);
    return {"tiff", head, tail, 4, 640, 480, 0};
}

class LargePicture : public ::testing::TestWithParam<LargeCase (*)()> {
  protected:
    void SetUp() override {
        if (!memoryFiguresAreNative() || !resetPeak()) {
            GTEST_SKIP() << "peak memory cannot be measured in this build";
        }
    }
};

TEST_P(LargePicture, IsDescribedInBoundedMemory) {
    const LargeCase c = GetParam()();
    const std::string path =
        sparseFile(scratchDir() + "/large." + c.name, c.head, kFarOffset, c.tail);
    int32_t kind = -1, width = 0, height = 0, bits = -1, effective = -1, pages = -1;
    ASSERT_TRUE(resetPeak());
    uint64_t growth = peakGrowth([&] {
        EXPECT_EQ(GetPicInfo(path.c_str(), &kind, &width, &height, &bits, &effective, 1, &pages),
                  PDFBYTES_PROBE_DONE);
    });
    fs::remove(path);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, c.bitsPerPixel);
    EXPECT_LT(growth, kPeakAllowance);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LargePicture, ::testing::Values(&bmpCase, &pngCase, &tiffCase),
                         [](const auto& info) { return std::string(info.param().name); });

TEST(LargeBitmapExtraction, StreamsTheEmbeddedFile) {
    if (!memoryFiguresAreNative() || !resetPeak()) {
        GTEST_SKIP() << "peak memory cannot be measured in this build";
    }
    constexpr uint64_t kSize = 96 * kMebibyte;
    BmpLayout l;
    l.compression = 5;
    l.pixelOffset = 54;
    const std::string dir = scratchDir();
    const Bytes tail = {'l', 'a', 's', 't'};
    const std::string input =
        sparseFile(dir + "/wrapped.bmp", buildBmp(l), kSize - tail.size(), tail);
    const std::string output = dir + "/embedded.png";
    int32_t copied = 0;
    ASSERT_TRUE(resetPeak());
    uint64_t growth = peakGrowth([&] { copied = ExtractFromBMP(input.c_str(), output.c_str()); });
    EXPECT_EQ(copied, static_cast<int32_t>(kSize - 54));
    EXPECT_EQ(fs::file_size(output), kSize - 54);
    std::ifstream out(output, std::ios::binary);
    out.seekg(-4, std::ios::end);
    char last[4] = {};
    out.read(last, 4);
    EXPECT_EQ(std::string(last, 4), "last");
    EXPECT_LT(growth, kPeakAllowance);
    fs::remove(input);
    fs::remove(output);
}

#endif

}  // namespace
}  // namespace pdfbytes::testing
