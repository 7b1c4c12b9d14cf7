// Pictures written by Pillow, described through the two exports: each entry
// holds what the test asked Pillow to write.
#include <gtest/gtest.h>

#include "pdfbytes.h"
#include "probe_builders.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// Checks the probe against files made by Pillow, whose sizes and formats are known beforehand.
// Each table row drives one parameterised test: the file goes through both exports by path, then
// through probeBytes() in memory, because the exports have no output for the colour model. The
// remaining tests look at reader fields such as the palette, the mask and the first IDAT offset.
// The pictures are made once per program, so the tests share one folder and must not change it.
struct PictureCase {
    const char* file;
    int32_t kind;
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t colourModel;
    int32_t greyBits;
};

// Bits per pixel leave out alpha in PNG files, so rgba8.png gives 24 and not 32. The JPEG rows
// expect 24 even for grey and CMYK, and the GIF and TIFF rows expect 0. The last column is the
// depth of a pure grey picture and 0 otherwise, also for grey with alpha.
const PictureCase kPictures[] = {
    {"mono.bmp", 0, 13, 7, 1, 1, 1},
    {"grey8.bmp", 0, 21, 9, 8, 1, 8},
    {"palette8.bmp", 0, 19, 6, 8, 2, 0},
    {"rgb24.bmp", 0, 33, 17, 24, 3, 0},
    {"rgba32.bmp", 0, 12, 5, 32, 3, 0},
    {"grey1.png", 2, 17, 3, 1, 1, 1},
    {"grey8.png", 2, 31, 8, 8, 1, 8},
    {"grey16.png", 2, 9, 4, 16, 1, 16},
    {"greyalpha8.png", 2, 10, 11, 8, 1, 0},
    {"rgb8.png", 2, 40, 30, 24, 3, 0},
    {"rgba8.png", 2, 16, 16, 24, 3, 0},
    {"palette1.png", 2, 23, 5, 1, 2, 0},
    {"palette2.png", 2, 23, 5, 2, 2, 0},
    {"palette4.png", 2, 23, 5, 4, 2, 0},
    {"palette8.png", 2, 23, 5, 8, 2, 0},
    {"rgb8_interlaced.png", 2, 40, 30, 24, 3, 0},
    {"grey.jpg", 1, 50, 20, 24, 1, 8},
    {"rgb.jpg", 1, 64, 48, 24, 3, 0},
    {"rgb_progressive.jpg", 1, 65, 49, 24, 3, 0},
    {"cmyk.jpg", 1, 30, 10, 24, 4, 0},
    {"picture.gif", 3, 45, 27, 0, 0, 0},
    {"little.tif", 4, 33, 17, 0, 0, 0},
    {"big.tif", 4, 33, 17, 0, 0, 0},
};

class PillowPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PillowPicture, InfoExportsReportWhatWasWritten) {
    const PictureCase& c = GetParam();
    std::string path = pillowPictures() + "/" + c.file;
    int32_t kind = -9, width = -9, height = -9, bits = -9, effective = -9, pages = -9;
    ASSERT_EQ(GetPicInfo(path.c_str(), &kind, &width, &height, &bits, &effective, 1, &pages),
              PDFBYTES_PROBE_DONE);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(bits, c.bitsPerPixel);
    // None of these files wraps another picture, so the effective kind equals the kind.
    EXPECT_EQ(effective, c.kind);
    EXPECT_EQ(pages, 0);
    int32_t grey = -9;
    ASSERT_EQ(GetPicInfoIsGrayscale(path.c_str(), &grey, 1), PDFBYTES_PROBE_DONE);
    EXPECT_EQ(grey, c.greyBits);

    Probed p = probeBytes(readFile(path));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.reader.colourModel, c.colourModel);
}

INSTANTIATE_TEST_SUITE_P(Files, PillowPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name) {
                                 // GoogleTest allows only letters, digits and underscores here, so
                                 // "grey8.png" becomes "grey8_png". Keeping the extension
                                 // separates it from "grey8_bmp". The cast is needed because
                                 // isalnum is undefined for negative char values.
                                 ch = isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST(PillowPng, ChunksThePictureWriterUses) {
    const std::string& folder = pillowPictures();
    Bytes file = readFile(folder + "/palette8.png");
    Probed p = probeBytes(file);
    ASSERT_EQ(p.reader.paletteEntryCount, 256);
    for (int i = 0; i < 256; ++i) {
        const auto& e = p.reader.palette[static_cast<size_t>(i)];
        ASSERT_EQ(e.red, i);
        ASSERT_EQ(e.green, 255 - i);
        // Blue wraps at 256: entry 40 has 280 % 256 = 24.
        ASSERT_EQ(e.blue, (i * 7) % 256);
    }
    EXPECT_TRUE(p.reader.predictorPassThrough);
    ASSERT_GT(p.reader.firstIdatOffset, 0u);
    // The offset points at the chunk's four-byte length field, so the type name is found in bytes
    // 4 to 7 after it.
    EXPECT_EQ(std::string(file.begin() + p.reader.firstIdatOffset + 4,
                          file.begin() + p.reader.firstIdatOffset + 8),
              "IDAT");

    Probed rgba = probeBytes(readFile(folder + "/rgba8.png"));
    EXPECT_FALSE(rgba.reader.predictorPassThrough);
    EXPECT_TRUE(rgba.reader.mask.wanted);
    EXPECT_EQ(rgba.reader.mask.bitsPerComponent, 8);

    // Version 14 stands for PDF 1.4, which has no 16-bit components, so the samples are expected
    // at 8 bits and the file's compressed data cannot pass through unchanged.
    Probed grey16 = probeBytes(readFile(folder + "/grey16.png"), 14);
    EXPECT_EQ(grey16.reader.bitsPerComponent, 8);
    EXPECT_FALSE(grey16.reader.predictorPassThrough);

    EXPECT_EQ(probeBytes(readFile(folder + "/rgb8_interlaced.png")).reader.pngInterlaceMethod, 1);
}

TEST(PillowBmp, PaletteIsStoredRedGreenBlue) {
    // BMP files store palette entries as blue, green, red. Entry 1 is unequal in all three parts,
    // so a reader that forgot to swap would give red 7 and blue 1.
    Probed p = probeBytes(readFile(pillowPictures() + "/palette8.bmp"));
    ASSERT_EQ(p.reader.paletteEntryCount, 256);
    EXPECT_EQ(p.reader.palette[1].red, 1);
    EXPECT_EQ(p.reader.palette[1].green, 254);
    EXPECT_EQ(p.reader.palette[1].blue, 7);
}

}  // namespace
}  // namespace pdfbytes::testing
