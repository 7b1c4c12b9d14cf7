// CreatePNGDataFromFile and CreatePNGAlphaDataFromFile through the exports:
// the scanlines they write, compressed and wrapped in PNG chunks here, must
// decode with Pillow to the rows that went in.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "png_filter_test_util.h"
#include "support/test_support.h"

namespace {

namespace png = pdfbytes::testing::png;
using pdfbytes::testing::fileExists;
using pdfbytes::testing::readFile;
using pdfbytes::testing::scratchDir;
using pdfbytes::testing::writeFile;
using png::Bytes;

// The type byte each row must carry: entry i, the last entry for the rest,
// and 0 for anything that is not a PNG filter.
uint8_t expectedType(const Bytes& types, size_t row) {
    uint8_t type = types[std::min(row, types.size() - 1)];
    return type <= 4 ? type : 0;
}

void expectTypeBytes(const Bytes& scanlines, size_t rowLength, size_t rows, const Bytes& types) {
    ASSERT_EQ(scanlines.size(), (rowLength + 1) * rows);
    for (size_t r = 0; r < rows; ++r) {
        EXPECT_EQ(scanlines[r * (rowLength + 1)], expectedType(types, r)) << "row " << r;
    }
}

int32_t createPngData(const std::string& in, const std::string& out, const Bytes& types,
                      int32_t rowLength, int32_t bytesPerPixel, int32_t rows) {
    return CreatePNGDataFromFile(in.c_str(), out.c_str(), types.data(),
                                 static_cast<int32_t>(types.size()), 0, rowLength, bytesPerPixel,
                                 rows, 0, 0, 0);
}

struct AlphaCall {
    std::string colour, alpha, out;
    bool colourFiltered = false, alphaFiltered = false;
    Bytes types{0};
    int32_t colourRowLength = 0, colourBpp = 0, alphaRowLength = 0, alphaBpp = 0, rows = 0,
            pixels = 0;

    int32_t run() const {
        return CreatePNGAlphaDataFromFile(colour.c_str(), alpha.c_str(), out.c_str(),
                                          colourFiltered, alphaFiltered, types.data(),
                                          static_cast<int32_t>(types.size()), 0, colourRowLength,
                                          colourBpp, alphaRowLength, alphaBpp, rows, pixels, 0, 0);
    }
};

// ---- CreatePNGDataFromFile ------------------------------------------------

struct ScanlineCase {
    const char* name;
    int width;
    int depth;
    int colourType;
    int bytesPerPixel;
    int rows;
    Bytes types;
};

void PrintTo(const ScanlineCase& c, std::ostream* os) {
    *os << c.name;
}

class PngScanlines : public ::testing::TestWithParam<ScanlineCase> {};

TEST_P(PngScanlines, DecodeToTheRowsThatWentIn) {
    const ScanlineCase& c = GetParam();
    const int rowLength = c.width * c.bytesPerPixel;
    std::string dir = scratchDir();
    Bytes raw = png::pictureRows(rowLength, c.rows, static_cast<uint32_t>(c.types.size() * 31));
    writeFile(dir + "/raw", raw);

    ASSERT_EQ(
        createPngData(dir + "/raw", dir + "/lines", c.types, rowLength, c.bytesPerPixel, c.rows),
        1);
    Bytes scanlines = readFile(dir + "/lines");
    expectTypeBytes(scanlines, static_cast<size_t>(rowLength), static_cast<size_t>(c.rows),
                    c.types);
    EXPECT_EQ(png::decodeScanlines(dir + "/lines", c.width, c.rows, c.depth, c.colourType), raw);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngScanlines,
    ::testing::Values(ScanlineCase{"greyNone", 23, 8, 0, 1, 5, {0}},
                      ScanlineCase{"greySub", 23, 8, 0, 1, 5, {1}},
                      ScanlineCase{"greyUp", 23, 8, 0, 1, 5, {2}},
                      ScanlineCase{"greyAverage", 23, 8, 0, 1, 5, {3}},
                      ScanlineCase{"greyPaeth", 23, 8, 0, 1, 5, {4}},
                      // Row 0 Paeth, rows 1 to 4 Sub.
                      ScanlineCase{"greyPaethThenSub", 23, 8, 0, 1, 5, {4, 1}},
                      ScanlineCase{"grey16", 11, 16, 0, 2, 6, {2, 4, 3}},
                      ScanlineCase{"greyAlpha", 10, 8, 4, 2, 5, {1, 3}},
                      // Fewer types than rows: rows 5 and 6 repeat Paeth.
                      ScanlineCase{"rgbEveryType", 17, 8, 2, 3, 7, {0, 1, 2, 3, 4}},
                      // More types than rows: the surplus is not used.
                      ScanlineCase{
                          "rgbaMoreTypesThanRows", 9, 8, 6, 4, 4, {3, 2, 1, 0, 4, 4, 4, 4}},
                      // Not a PNG filter: that row goes out unchanged as type 0.
                      ScanlineCase{"rgbInvalidType", 8, 8, 2, 3, 4, {4, 9, 2, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngScanlines, OnlyTheLowByteOfBytesPerPixelCounts) {
    std::string dir = scratchDir();
    Bytes raw = png::pictureRows(12, 3, 5);
    writeFile(dir + "/raw", raw);
    ASSERT_EQ(createPngData(dir + "/raw", dir + "/three", {1, 4}, 12, 3, 3), 1);
    ASSERT_EQ(createPngData(dir + "/raw", dir + "/masked", {1, 4}, 12, 0x7F03, 3), 1);
    EXPECT_EQ(readFile(dir + "/masked"), readFile(dir + "/three"));
    // A low byte of 0 leaves no pixel width at all.
    EXPECT_EQ(createPngData(dir + "/raw", dir + "/none", {1}, 12, 0x100, 3), 0);
}

// What a short file does not deliver reads as zero; all rows are still
// written and the export reports success.
TEST(PngScanlines, ShortInputRowsAreZeroFilled) {
    std::string dir = scratchDir();
    const int width = 13, rows = 4;
    Bytes full = png::pictureRows(width * 3, rows, 9);
    Bytes present(full.begin(), full.begin() + width * 3 * 2 + 20);
    writeFile(dir + "/raw", present);
    ASSERT_EQ(createPngData(dir + "/raw", dir + "/lines", {4, 3}, width * 3, 3, rows), 1);

    Bytes expected = present;
    expected.resize(full.size(), 0);
    EXPECT_EQ(png::decodeScanlines(dir + "/lines", width, rows, 8, 2), expected);

    writeFile(dir + "/empty", Bytes{});
    ASSERT_EQ(createPngData(dir + "/empty", dir + "/zeros", {2}, 5, 1, 2), 1);
    EXPECT_EQ(readFile(dir + "/zeros"), (Bytes{2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

TEST(PngScanlines, FailuresReturnZeroAndLeaveNoFileOpen) {
    std::string dir = scratchDir();
    writeFile(dir + "/raw", png::pictureRows(8, 2, 1));
    const int before = png::openFileCount();
    const Bytes types{1};

    EXPECT_EQ(createPngData(dir + "/missing", dir + "/out1", types, 8, 1, 2), 0);
    EXPECT_FALSE(fileExists(dir + "/out1"));
    EXPECT_EQ(createPngData(dir + "/raw", dir + "/no/such/folder/out", types, 8, 1, 2), 0);
    EXPECT_EQ(createPngData(dir + "/raw", dir + "/out2", types, -1, 1, 2), 0);
    EXPECT_EQ(CreatePNGDataFromFile((dir + "/raw").c_str(), (dir + "/out3").c_str(), types.data(),
                                    0, 0, 8, 1, 2, 0, 0, 0),
              PDFBYTES_PNG_ROWS_FAILED);
    EXPECT_EQ(CreatePNGDataFromFile((dir + "/raw").c_str(), (dir + "/out4").c_str(), nullptr, 1, 0,
                                    8, 1, 2, 0, 0, 0),
              PDFBYTES_PNG_ROWS_FAILED);
    EXPECT_EQ(CreatePNGDataFromFile(nullptr, (dir + "/out5").c_str(), types.data(), 1, 0, 8, 1, 2,
                                    0, 0, 0),
              PDFBYTES_PNG_ROWS_FAILED);
    // A successful call closes its files too.
    EXPECT_EQ(createPngData(dir + "/raw", dir + "/out6", types, 8, 1, 2), 1);

    EXPECT_EQ(png::openFileCount(), before);
    EXPECT_TRUE(png::removeFile(dir + "/raw"));
    EXPECT_TRUE(png::removeFile(dir + "/out6"));
}

#ifndef _WIN32
// The output cannot take the rows: not every row was written. Linux only:
// /dev/full is what makes every write fail.
TEST(PngScanlines, WriteFailureReturnsZero) {
    std::string dir = scratchDir();
    writeFile(dir + "/raw", png::pictureRows(64, 4, 3));
    const int before = png::openFileCount();
    EXPECT_EQ(createPngData(dir + "/raw", "/dev/full", {1}, 64, 1, 4), 0);
    EXPECT_EQ(png::openFileCount(), before);
}
#endif

// ---- CreatePNGAlphaDataFromFile -------------------------------------------

// Colour and alpha rows interleaved pixel by pixel, as the output must hold
// them before filtering.
Bytes interleave(const Bytes& colour, int colourBpp, const Bytes& alpha, int alphaBpp, int pixels,
                 int rows) {
    Bytes out;
    for (int r = 0; r < rows; ++r) {
        for (int p = 0; p < pixels; ++p) {
            for (int i = 0; i < colourBpp; ++i) {
                out.push_back(colour[(r * pixels + p) * colourBpp + i]);
            }
            for (int i = 0; i < alphaBpp; ++i) {
                out.push_back(alpha[(r * pixels + p) * alphaBpp + i]);
            }
        }
    }
    return out;
}

struct AlphaCase {
    const char* name;
    int colourBpp;  // 1 grey, 3 RGB
    int colourType;
    bool colourFiltered;
    bool alphaFiltered;
    Bytes types;
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.name;
}

class PngAlphaScanlines : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(PngAlphaScanlines, DecodeToTheInterleavedRows) {
    const AlphaCase& c = GetParam();
    const int width = 19, rows = 7;
    std::string dir = scratchDir();
    Bytes colour = png::pictureRows(width * c.colourBpp, rows, 11);
    Bytes alpha = png::pictureRows(width, rows, 12);
    writeFile(dir + "/colour", colour);
    writeFile(dir + "/alpha", alpha);

    AlphaCall call{dir + "/colour", dir + "/alpha", dir + "/lines"};
    // Filtered inputs are made by the other export, with other types than the
    // output uses, so each row filter state has to do its own work.
    if (c.colourFiltered) {
        ASSERT_EQ(createPngData(dir + "/colour", dir + "/colour.f", {4, 1, 3, 2, 0},
                                width * c.colourBpp, c.colourBpp, rows),
                  1);
        call.colour = dir + "/colour.f";
    }
    if (c.alphaFiltered) {
        ASSERT_EQ(createPngData(dir + "/alpha", dir + "/alpha.f", {2, 3}, width, 1, rows), 1);
        call.alpha = dir + "/alpha.f";
    }
    call.colourFiltered = c.colourFiltered;
    call.alphaFiltered = c.alphaFiltered;
    call.types = c.types;
    call.colourRowLength = width * c.colourBpp;
    call.colourBpp = c.colourBpp;
    call.alphaRowLength = width;
    call.alphaBpp = 1;
    call.rows = rows;
    call.pixels = width;
    ASSERT_EQ(call.run(), 1);

    const size_t outRow = static_cast<size_t>(width * (c.colourBpp + 1));
    expectTypeBytes(readFile(dir + "/lines"), outRow, rows, c.types);
    EXPECT_EQ(png::decodeScanlines(dir + "/lines", width, rows, 8, c.colourType),
              interleave(colour, c.colourBpp, alpha, 1, width, rows));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngAlphaScanlines,
    ::testing::Values(AlphaCase{"rgbaRawRaw", 3, 6, false, false, {4, 1}},
                      AlphaCase{"rgbaFilteredRaw", 3, 6, true, false, {0, 1, 2, 3, 4}},
                      AlphaCase{"rgbaRawFiltered", 3, 6, false, true, {3}},
                      AlphaCase{"rgbaFilteredFiltered", 3, 6, true, true, {2, 4, 7}},
                      AlphaCase{"greyAlphaRawRaw", 1, 4, false, false, {1}},
                      AlphaCase{"greyAlphaFilteredFiltered", 1, 4, true, true, {4, 3, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Three-byte colour and one-byte alpha, two pixels, type 0: each pixel's
// colour then its alpha. A colour row longer than the pixels need leaves the
// bytes after the last pixel zero.
TEST(PngAlphaScanlines, LayoutOfTheOutputRow) {
    std::string dir = scratchDir();
    writeFile(dir + "/colour", Bytes{11, 12, 13, 21, 22, 23, 91, 92});
    writeFile(dir + "/alpha", Bytes{101, 102});
    AlphaCall call{dir + "/colour", dir + "/alpha", dir + "/lines"};
    call.colourRowLength = 6;
    call.colourBpp = 3;
    call.alphaRowLength = 2;
    call.alphaBpp = 1;
    call.rows = 1;
    call.pixels = 2;
    ASSERT_EQ(call.run(), 1);
    EXPECT_EQ(readFile(dir + "/lines"), (Bytes{0, 11, 12, 13, 101, 21, 22, 23, 102}));

    call.colourRowLength = 8;
    call.out = dir + "/surplus";
    ASSERT_EQ(call.run(), 1);
    EXPECT_EQ(readFile(dir + "/surplus"), (Bytes{0, 11, 12, 13, 101, 21, 22, 23, 102, 0, 0}));
}

// A filtered input row whose type byte is not a PNG filter is taken as it
// stands; a file that ends early reads as zero, type byte included.
TEST(PngAlphaScanlines, InvalidInputTypeAndShortInputs) {
    std::string dir = scratchDir();
    writeFile(dir + "/colour", Bytes{9, 50, 60, 1, 5});
    writeFile(dir + "/alpha", Bytes{7});
    AlphaCall call{dir + "/colour", dir + "/alpha", dir + "/lines"};
    call.colourFiltered = true;
    call.colourRowLength = 2;
    call.colourBpp = 1;
    call.alphaRowLength = 1;
    call.alphaBpp = 1;
    call.rows = 3;
    call.pixels = 1;
    ASSERT_EQ(call.run(), 1);
    // Row 0: type 9 keeps 50 (60 lies beyond the one pixel). Row 1: Sub over
    // 5 0 after 50 60 gives 5 5, so the pixel is 5. Row 2: nothing left, type
    // 0 and zeros.
    EXPECT_EQ(readFile(dir + "/lines"), (Bytes{0, 50, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0}));
}

TEST(PngAlphaScanlines, FailuresReturnZeroAndLeaveNoFileOpen) {
    std::string dir = scratchDir();
    writeFile(dir + "/colour", png::pictureRows(6, 2, 1));
    writeFile(dir + "/alpha", png::pictureRows(2, 2, 2));
    AlphaCall good{dir + "/colour", dir + "/alpha", dir + "/out"};
    good.colourRowLength = 6;
    good.colourBpp = 3;
    good.alphaRowLength = 2;
    good.alphaBpp = 1;
    good.rows = 2;
    good.pixels = 2;
    const int before = png::openFileCount();

    auto missingColour = good;
    missingColour.colour = dir + "/missing";
    EXPECT_EQ(missingColour.run(), 0);
    auto missingAlpha = good;
    missingAlpha.alpha = dir + "/missing";
    EXPECT_EQ(missingAlpha.run(), 0);
    EXPECT_FALSE(fileExists(dir + "/out"));
    auto unwritable = good;
    unwritable.out = dir + "/no/such/folder/out";
    EXPECT_EQ(unwritable.run(), 0);

    // Geometry whose pixels do not fit the rows, or whose products overflow.
    auto tooManyPixels = good;
    tooManyPixels.pixels = 3;
    EXPECT_EQ(tooManyPixels.run(), 0);
    auto overflow = good;
    overflow.pixels = INT_MAX;
    overflow.colourBpp = 255;
    overflow.colourRowLength = INT_MAX;
    EXPECT_EQ(overflow.run(), 0);
    auto noAlphaWidth = good;
    noAlphaWidth.alphaBpp = 0x200;
    EXPECT_EQ(noAlphaWidth.run(), 0);
    auto noTypes = good;
    noTypes.types.clear();
    EXPECT_EQ(noTypes.run(), 0);
    auto negativeRow = good;
    negativeRow.alphaRowLength = -2;
    EXPECT_EQ(negativeRow.run(), 0);
    EXPECT_FALSE(fileExists(dir + "/out"));

    EXPECT_EQ(good.run(), 1);
    EXPECT_EQ(png::openFileCount(), before);
    for (const char* name : {"/colour", "/alpha", "/out"}) {
        EXPECT_TRUE(png::removeFile(dir + name)) << name;
    }
}

}  // namespace
