// GetPicInfo and GetPicInfoIsGrayscale: what they write, in which cases, and
// what they leave alone.
#include <gtest/gtest.h>

#include "pdfbytes.h"
#include "probe_builders.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// Writes small hand-built pictures to disk and checks what the two exports report about them
// through their output pointers. BMP and JBIG2 bytes come from the shared builders, go into a
// scratch folder through written(), and are described by info(), which gathers a call's results
// here. Outputs start at -9, a value no test expects from a successful call, so an output that
// still holds -9 was not written. The failure cases rely on this to show that a failed call leaves
// its outputs alone.
struct Info {
    int32_t result;
    int32_t kind = -9, width = -9, height = -9, bits = -9, effective = -9, pages = -9;
};

Info info(const std::string& path, int32_t page = 1) {
    Info i{};
    i.kind = i.width = i.height = i.bits = i.effective = i.pages = -9;
    i.result = GetPicInfo(path.c_str(), &i.kind, &i.width, &i.height, &i.bits, &i.effective, page,
                          &i.pages);
    return i;
}

// One scratch folder per test, made on first use.
std::string written(const std::string& name, const Bytes& bytes) {
    // Both statics outlive a test. The test's own info pointer tells when a new test has begun, so
    // files written by one test share a folder, and a repeated name there overwrites the earlier
    // file.
    static std::string dir;
    static const void* owner = nullptr;
    const void* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (owner != test) {
        dir = scratchDir();
        owner = test;
    }
    std::string path = dir + "/" + name;
    writeFile(path, bytes);
    return path;
}

// The bitmap header says 64 x 48 with 0 bits per pixel, so a test can tell whether a reported
// value came from this header or from the embedded picture.
BmpLayout wrapping(uint32_t compression, Bytes embedded) {
    BmpLayout l;
    l.width = 64;
    l.height = 48;
    l.bitsPerPixel = 0;
    l.compression = compression;
    l.pixels = std::move(embedded);
    return l;
}

TEST(GetPicInfo, BitmapsWrappingJpegAndPng) {
    // Compression 4 marks an embedded JPEG. The payload is 100 zero bytes with no JPEG header to
    // read, so the width of 64 can only come from the bitmap header.
    Info jpeg = info(written("jpeg.bmp", buildBmp(wrapping(4, Bytes(100, 0)))));
    ASSERT_EQ(jpeg.result, 0);
    EXPECT_EQ(jpeg.kind, 0);
    EXPECT_EQ(jpeg.effective, 1);
    EXPECT_EQ(jpeg.bits, 24);
    EXPECT_EQ(jpeg.width, 64);

    // Compression 5 marks an embedded PNG. Its own 300 x 20 at depth 4 must replace the wrapper's
    // 64 x 48, while kind stays 0 and only effective names the PNG.
    Info png = info(written("png.bmp", buildBmp(wrapping(5, buildPng(300, 20, 4, 3)))));
    ASSERT_EQ(png.result, 0);
    EXPECT_EQ(png.kind, 0);
    EXPECT_EQ(png.effective, 2);
    EXPECT_EQ(png.width, 300);
    EXPECT_EQ(png.height, 20);
    EXPECT_EQ(png.bits, 4);
}

TEST(GetPicInfo, TopDownBitmapReportsItsAbsoluteHeight) {
    BmpLayout l;
    // A negative height in a BMP header means the rows are stored from the top down.
    l.height = -11;
    Info i = info(written("topdown.bmp", buildBmp(l)));
    EXPECT_EQ(i.height, 11);
    EXPECT_EQ(i.pages, 0);
}

TEST(GetPicInfo, Jbig2PageAndPageCount) {
    std::vector<Jbig2SegmentLayout> segmentList;
    for (uint32_t page = 1; page <= 3; ++page) {
        Jbig2SegmentLayout s;
        s.number = page;
        s.type = 48;
        s.page = page;
        // Each page gets its own size, so page 2 must give 20 x 40 and a mix-up of pages would
        // show.
        s.data = jbig2PageInformation(10 * page, 20 * page);
        segmentList.push_back(s);
    }
    Jbig2SegmentLayout end;
    end.number = 4;
    end.type = 51;
    end.page = 0;
    segmentList.push_back(end);
    std::string path = written("three.jb2", buildJbig2(segmentList, false, 3).bytes);
    Info second = info(path, 2);
    ASSERT_EQ(second.result, 0);
    EXPECT_EQ(second.kind, 9);
    EXPECT_EQ(second.effective, 9);
    EXPECT_EQ(second.width, 20);
    EXPECT_EQ(second.height, 40);
    EXPECT_EQ(second.bits, 1);
    EXPECT_EQ(second.pages, 3);
    int32_t grey = -9;
    EXPECT_EQ(GetPicInfoIsGrayscale(path.c_str(), &grey, 2), PDFBYTES_PROBE_DONE);
    EXPECT_EQ(grey, 1);

    Info fourth = info(path, 4);
    EXPECT_EQ(fourth.result, -1);
    EXPECT_EQ(fourth.width, -9);
    // The successful call above left 1 here, so the marker is set again before the failing call.
    grey = -9;
    EXPECT_EQ(GetPicInfoIsGrayscale(path.c_str(), &grey, 4), PDFBYTES_PROBE_NOT_A_PICTURE);
    EXPECT_EQ(grey, -9);
}

TEST(GetPicInfo, FailuresWriteNothing) {
    const std::pair<std::string, int32_t> cases[] = {
        {written("x", {}) + "-missing.bmp", -500},
        {written("unknown.bin", {'X', 'Y', 'Z', 0}), -1},
        {written("empty.bin", {}), -1},
        {written("bad.emf", {1, 0, 1, 0}), -4},
    };
    for (const auto& [path, expected] : cases) {
        Info i = info(path);
        EXPECT_EQ(i.result, expected) << path;
        EXPECT_EQ(i.kind, -9);
        EXPECT_EQ(i.width, -9);
        EXPECT_EQ(i.pages, -9);
        int32_t grey = -9;
        EXPECT_EQ(GetPicInfoIsGrayscale(path.c_str(), &grey, 1), expected);
        EXPECT_EQ(grey, -9);
    }
    EXPECT_EQ(GetPicInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr),
              PDFBYTES_PROBE_NOT_OPENED);
}

TEST(GetPicInfoIsGrayscale, OneBitBitmapPalettes) {
    BmpLayout blackWhite;
    blackWhite.bitsPerPixel = 1;
    blackWhite.palette = {{0, 0, 0}, {255, 255, 255}};
    BmpLayout whiteBlack = blackWhite;
    whiteBlack.palette = {{255, 255, 255}, {0, 0, 0}};
    int32_t grey = -9;
    ASSERT_EQ(GetPicInfoIsGrayscale(written("bw.bmp", buildBmp(blackWhite)).c_str(), &grey, 1),
              PDFBYTES_PROBE_DONE);
    EXPECT_EQ(grey, 1);
    // grey still holds 1 from the first palette, so reading 0 shows that the export wrote it. The
    // same two colours in reverse order do not count as greyscale.
    ASSERT_EQ(GetPicInfoIsGrayscale(written("wb.bmp", buildBmp(whiteBlack)).c_str(), &grey, 1),
              PDFBYTES_PROBE_DONE);
    EXPECT_EQ(grey, 0);
}

}  // namespace
}  // namespace pdfbytes::testing
