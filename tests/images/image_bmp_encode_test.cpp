// BMP pixels as FlateDecode stream data: what zlib inflates from it is what
// Pillow decodes from the same bitmap, the conversions of the bitfield
// layouts give their known values, and run-length holes become mask bits.
#include <gtest/gtest.h>

#include "image_object_support.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// The products wrap at 256: entry 7 has red 259 - 256 = 3. Since 37 is odd, even 256 entries all
// differ in red, so a wrong index shows as a wrong colour.
std::vector<Rgb> colours(int count) {
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back({static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i * 11),
                           static_cast<uint8_t>(i * 5 + 3)});
    }
    return palette;
}

// Rows of `width` pixels with `bits` each, padded to 4 bytes, filled with a
// pattern that reaches every value.
Bytes patternRows(int width, int height, int bits) {
    // Rounds the row up to whole 32-bit units: 13 pixels of 4 bits are 52 bits, which take two
    // units, or 8 bytes.
    size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    Bytes pixels(stride * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        // An odd step modulo 256 repeats only after 256 bytes, so neighbouring bytes and rows
        // differ. Padding bytes are filled too, and would show if they leaked into the stream.
        pixels[i] = static_cast<uint8_t>(i * 151 + 7);
    }
    return pixels;
}

// A negative height means that the rows are stored top-down; the pixels must already be padded or
// run-length encoded.
BmpLayout layout(int width, int height, uint16_t bits, Bytes pixels, uint32_t compression = 0) {
    BmpLayout l;
    l.width = width;
    l.height = height;
    l.bitsPerPixel = bits;
    l.compression = compression;
    l.pixels = std::move(pixels);
    return l;
}

struct PillowCase {
    const char* name;
    BmpLayout bmp;  // no pixels: the Pillow picture of that name
    Space space;
    int bits;
    bool alpha;
};

std::vector<PillowCase> pillowCases() {
    BmpLayout fourBit = layout(13, 5, 4, patternRows(13, 5, 4));
    fourBit.palette = colours(16);
    BmpLayout twoColour = layout(19, 4, 1, patternRows(19, 4, 1));
    twoColour.palette = {{200, 10, 10}, {10, 10, 200}};
    BmpLayout rgb555 = layout(7, 3, 16, patternRows(7, 3, 16));
    BmpLayout rgb565 = layout(7, 3, 16, patternRows(7, 3, 16), 3);
    rgb565.masks = {0xF800, 0x07E0, 0x001F, 0};
    rgb565.masksAfterHeader = true;
    BmpLayout bgra = layout(6, 4, 32, patternRows(6, 4, 32), 3);
    bgra.infoSize = 124;
    bgra.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // The layout takes height -3, but patternRows needs the positive row count because it sizes
    // the buffer from it.
    BmpLayout topDown = layout(5, -3, 24, patternRows(5, 3, 24));
    // Run-length data here fills every pixel and has no odd RLE4 absolute
    // runs: the Pillow decoder mishandles those.
    BmpLayout rle8 = layout(6, 3, 8, {3, 9, 0, 3, 1, 2, 3, 0, 0, 0, 6, 4, 0, 0, 2, 5, 4, 6}, 1);
    rle8.palette = colours(256);
    // The first row is the run 1 2 1 2 1; the second is an absolute run 3 4 5 6 followed by a
    // single 7. Four absolute pixels fill two bytes, so no padding byte follows them.
    BmpLayout rle4 = layout(5, 2, 4, {5, 0x12, 0, 0, 0, 4, 0x34, 0x56, 1, 0x70}, 2);
    rle4.palette = colours(16);
    return {
        {"mono", {}, Space::Grey, 1, false},
        {"grey8", {}, Space::Grey, 8, false},
        {"palette8", {}, Space::Indexed, 8, false},
        {"rgb24", {}, Space::Rgb, 8, false},
        {"rgba32", {}, Space::Rgb, 8, false},
        {"palette4", fourBit, Space::Indexed, 4, false},
        {"palette1", twoColour, Space::Indexed, 1, false},
        {"rgb565", rgb565, Space::Rgb, 8, false},
        {"bgra_v5", bgra, Space::Rgb, 8, true},
        {"top_down", topDown, Space::Rgb, 8, false},
        {"rle8", rle8, Space::Indexed, 8, false},
        {"rle4", rle4, Space::Indexed, 4, false},
        {"rgb555", rgb555, Space::Rgb, 8, false},
    };
}

class BmpAgainstPillow : public ::testing::TestWithParam<PillowCase> {};

// Both sides are brought to plain RGB before comparing: our stream is inflated and its indices or
// grey values are expanded with the side file's palette, while Pillow decodes the same bitmap on
// its own.
TEST_P(BmpAgainstPillow, InflatesToThePixelsPillowDecodes) {
    const PillowCase& c = GetParam();
    std::string folder = scratchDir();
    std::string path = c.bmp.pixels.empty()
                           ? objectPictures() + "/" + c.name + ".bmp"
                           : writtenPicture(folder, std::string(c.name) + ".bmp", buildBmp(c.bmp));
    DobmpRun run = runDobmp({.input = path, .maskNumber = 0}, folder);
    ASSERT_GT(run.result, 0);
    Bytes samples = inflateAll(run.data);
    Bytes palette = run.sideFile;
    Bytes ours = samplesAsRgb(samples, run.width, run.height, c.space, c.bits, palette);
    PillowPixels pillow = pillowPixels(path);
    ASSERT_EQ(ours.size(), pillow.rgb.size());
    // Pillow truncates v * 255 / 31 (or 63); the bitmap rules widen 5-bit
    // channels by bit copies and round 5-6-5 ones, at most one apart.
    std::string name = c.name;
    // Five-bit 4 shows the difference: Pillow gives 4 * 255 / 31 = 32, while copying bits gives 32
    // + 1 = 33. The other layouts must match exactly.
    int tolerance = name == "rgb555" || name == "rgb565" ? 1 : 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        ASSERT_LE(std::abs(ours[i] - pillow.rgb[i]), tolerance) << "byte " << i;
    }
    if (c.alpha) {
        EXPECT_EQ(run.maskSamples, pillow.alpha);
    } else {
        // Without alpha, either no mask file or one without samples is accepted.
        EXPECT_FALSE(run.maskFileExists && !run.maskSamples.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, BmpAgainstPillow, ::testing::ValuesIn(pillowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares compressed bytes, not only what they inflate to: zlib's output can depend on how its
// input is divided between calls, so a change in that division can fail here while the pixels stay
// right.
TEST(BmpStreamData, CompressedInTheRhythmOfTheStagingArea) {
    std::string folder = scratchDir();
    // 120 × 40 pixels: 14400 bytes of samples, several full staging areas.
    BmpLayout big = layout(120, 40, 24, patternRows(120, 40, 24));
    std::string path = writtenPicture(folder, "big.bmp", buildBmp(big));
    DobmpRun run = runDobmp({.input = path}, folder);
    // The reference is compressed from the samples inflated out of our own stream, so this test
    // says nothing about whether the pixels themselves are correct.
    writeFile(folder + "/samples.raw", inflateAll(run.data));
    ASSERT_EQ(runPython({testScriptPath("images/zlib_rhythm.py"), folder + "/samples.raw", "-1",
                         folder + "/expected.z"}),
              0);
    EXPECT_EQ(run.data, readFile(folder + "/expected.z"));
}

// The masks are in the order red, green, blue, alpha; pixel is the raw value before any
// conversion.
struct PixelCase {
    const char* name;
    uint16_t bits;
    uint32_t compression;
    std::array<uint32_t, 4> masks;
    uint32_t pixel;
    Rgb rgb;
};

// One pixel per bitmap, its value written little-endian.
TEST(BmpStreamData, BitfieldPixelsConvertAsTheLayoutSays) {
    // In 0x0421 each 5-bit channel is 1, which widens to 8. In 0x0F80 the 4-bit green is 8, giving
    // 8 * 255 / 15 = 136. The 10-bit blue 512 gives 512 * 255 / 1023 = 127 after truncation, where
    // dropping the low two bits would give 128.
    const PixelCase cases[] = {
        {"555 white", 16, 0, {}, 0x7FFF, {255, 255, 255}},
        {"555 low bits", 16, 0, {}, 0x0421, {8, 8, 8}},
        {"565 red", 16, 3, {0xF800, 0x07E0, 0x001F, 0}, 0xF800, {255, 0, 0}},
        {"565 green", 16, 3, {0xF800, 0x07E0, 0x001F, 0}, 0x07E0, {0, 255, 0}},
        {"555 bitfields", 16, 3, {0x7C00, 0x03E0, 0x001F, 0}, 0x0421, {8, 8, 8}},
        {"444 scaled", 16, 3, {0x0F00, 0x00F0, 0x000F, 0}, 0x0F80, {255, 136, 0}},
        {"10-bit channels",
         32,
         3,
         {0x3FF00000, 0x000FFC00, 0x000003FF, 0},
         0x3FF00200,
         {255, 0, 127}},
        {"8-bit channels",
         32,
         3,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0},
         0x00123456,
         {0x12, 0x34, 0x56}},
    };
    std::string folder = scratchDir();
    for (const PixelCase& c : cases) {
        Bytes pixel;
        for (int i = 0; i < c.bits / 8; ++i) {
            pixel.push_back(static_cast<uint8_t>(c.pixel >> (8 * i)));
        }
        // A bitmap row takes a multiple of 4 bytes, so a 16-bit pixel gets two bytes of padding.
        pixel.resize(4, 0);
        BmpLayout l = layout(1, 1, c.bits, pixel, c.compression);
        l.masks = c.masks;
        // Bit fields with the 40-byte header keep their masks behind it; compression 0 has none,
        // and 16-bit pixels are then read as 5-5-5.
        l.masksAfterHeader = c.compression == 3;
        DobmpRun run = runDobmp({.input = writtenPicture(folder, "one.bmp", buildBmp(l))}, folder);
        ASSERT_GT(run.result, 0) << c.name;
        EXPECT_EQ(inflateAll(run.data), Bytes(c.rgb.begin(), c.rgb.end())) << c.name;
    }
}

// Depths Pillow does not read (2 bits) and the row layout of packed indices:
// rows from the top, the file's padding left out.
TEST(BmpStreamData, PackedRowsGoOutTopFirstWithoutPadding) {
    struct PackedCase {
        const char* name;
        int width;
        uint16_t bits;
        Bytes fileRows;  // bottom row first, each padded to 4 bytes
        Bytes stream;
    };
    // Five 2-bit pixels need 10 bits, hence two bytes a row: 0x1B 0x80 holds the indices 0 1 2 3
    // 2. It comes first in the file as the bottom row, and so last in the stream.
    const PackedCase cases[] = {
        {"1 bit, 8 pixels, 3 rows",
         8,
         1,
         {0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0},
         {0x03, 0x02, 0x01}},
        {"2 bits, 5 pixels", 5, 2, {0x1B, 0x80, 0, 0, 0xE4, 0x40, 0, 0}, {0xE4, 0x40, 0x1B, 0x80}},
        {"4 bits, 3 pixels", 3, 4, {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0}, {0x45, 0x60, 0x12, 0x30}},
    };
    std::string folder = scratchDir();
    for (const PackedCase& c : cases) {
        // Every width here fits in one 4-byte row, so the row count follows from the data size.
        int rows = static_cast<int>(c.fileRows.size() / 4);
        BmpLayout l = layout(c.width, rows, c.bits, c.fileRows);
        l.palette = colours(1 << c.bits);
        DobmpRun run =
            runDobmp({.input = writtenPicture(folder, "packed.bmp", buildBmp(l))}, folder);
        ASSERT_GT(run.result, 0) << c.name;
        EXPECT_EQ(inflateAll(run.data), c.stream) << c.name;
        // Three bytes for each of the 2^bits palette entries: 12 for 2 bits, 48 for 4 bits.
        EXPECT_EQ(run.sideFile.size(), 3u << c.bits) << c.name;
    }
}

TEST(BmpStreamData, AlphaAllOpaqueDropsTheMask) {
    std::string folder = scratchDir();
    BmpLayout l = layout(
        3, 2, 32,
        {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}, 3);
    l.infoSize = 124;
    l.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    DobmpRun run = runDobmp({.input = writtenPicture(folder, "opaque.bmp", buildBmp(l)),
                             .lengthObject = 4,
                             .maskNumber = 0},
                            folder);
    ASSERT_GT(run.result, 0);
    // No pixel is transparent, so no mask object is used and the number comes back as 0.
    EXPECT_EQ(run.maskNumber, 0);
    // The mask would have been object 5, the one after length object 4. The percent sign starts a
    // PDF comment, so readers skip the reference.
    EXPECT_NE(run.dictionary.find("\r\n%/SMask 5 0 R\r\n"), std::string::npos);
    EXPECT_TRUE(run.maskSamples.empty());
    // The file stores blue, green, red, alpha; the stream holds red, green, blue, so 1 2 3 255
    // becomes 3 2 1.
    EXPECT_EQ(inflateAll(run.data), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 3, 2, 1, 6, 5, 4, 9, 8, 7}));
}

// The mask rows of a 5-pixel-wide plane without their padding bits.
Bytes significantBits(Bytes rows) {
    for (uint8_t& row : rows) {
        // Five pixels occupy the top five bits of each byte; the low three are padding, whose
        // value these tests leave open.
        row &= 0xF8;
    }
    return rows;
}

// A 5 × 3 RLE8 bitmap, bottom-up; rows from the bottom in the file.
struct HoleCase {
    const char* name;
    // 1 for 8-bit runs, 2 for 4-bit runs; with 2, indices holds two pixels a byte, so a row takes
    // three bytes.
    uint32_t compression;
    Bytes data;
    Bytes indices;  // stream data, rows from the top
    Bytes mask;     // one byte per mask row: 5 pixels in the high bits
};

TEST(BmpRunLengths, HolesBecomeTransparentAndIndexZero) {
    // A mask bit of 1 marks a painted pixel. In the delta case, 4 lands at the bottom left, then
    // the jump of 2 right and 1 up leads to column 3, where only two of the three 5s fit: masks
    // 0x80 and 0x18. Pixels never reached are holes if the data has its end mark; without that
    // mark they count as opaque, with index 0.
    const HoleCase cases[] = {
        {"lines ended early",
         1,
         {2, 7, 0, 0, 1, 8, 0, 0, 5, 9, 0, 1},
         {9, 9, 9, 9, 9, 8, 0, 0, 0, 0, 7, 7, 0, 0, 0},
         {0xF8, 0x80, 0xC0}},
        {"delta",
         1,
         {1, 4, 0, 2, 2, 1, 3, 5, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 4, 0, 0, 0, 0},
         {0x00, 0x18, 0x80}},
        {"data ends without end of bitmap",
         1,
         {5, 3, 2, 6},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3, 3, 3},
         {0xF8, 0xF8, 0xF8}},
        {"absolute run and a run past the row",
         1,
         {0, 3, 1, 2, 3, 0, 9, 4, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4},
         {0x00, 0x00, 0xF8}},
        {"rle4 odd row",
         2,
         {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 1},
         {0, 0, 0, 0x34, 0x50, 0, 0x12, 0x12, 0x10},
         {0x00, 0xE0, 0xF8}},
    };
    std::string folder = scratchDir();
    for (const HoleCase& c : cases) {
        BmpLayout l = layout(5, 3, c.compression == 1 ? 8 : 4, c.data, c.compression);
        l.palette = colours(c.compression == 1 ? 256 : 16);
        DobmpRun run = runDobmp({.input = writtenPicture(folder, "rle.bmp", buildBmp(l)),
                                 .lengthObject = 1,
                                 .maskNumber = 0},
                                folder);
        ASSERT_GT(run.result, 0) << c.name;
        EXPECT_EQ(inflateAll(run.data), c.indices) << c.name;
        // A mask with every pixel painted is dropped, so the expected number is 0 and the samples
        // are empty.
        bool opaque = c.mask == Bytes{0xF8, 0xF8, 0xF8};
        // With length object 1, the mask's own length is object 3, and that last number is the one
        // handed back.
        EXPECT_EQ(run.maskNumber, opaque ? 0 : 3) << c.name;
        EXPECT_EQ(significantBits(run.maskSamples), opaque ? Bytes{} : c.mask) << c.name;
        if (!opaque) {
            EXPECT_NE(run.maskDictionary.find("/Width 5 /Height 3 /Length 3 0 R /ColorSpace "
                                              "/DeviceGray /BitsPerComponent 1 "),
                      std::string::npos);
        }
    }
}

TEST(BmpRunLengths, TopDownBitmapMasksItsFirstRowsFirst) {
    std::string folder = scratchDir();
    // The first encoded row is the top one here: two 7s and three holes give 0xC0, then five 1s
    // give 0xF8. A bottom-up bitmap would put these rows in the opposite order.
    BmpLayout l = layout(5, -2, 8, {2, 7, 0, 0, 5, 1, 0, 1}, 1);
    l.palette = colours(256);
    DobmpRun run = runDobmp(
        {.input = writtenPicture(folder, "down.bmp", buildBmp(l)), .maskNumber = 0}, folder);
    ASSERT_GT(run.result, 0);
    EXPECT_EQ(inflateAll(run.data), (Bytes{7, 7, 0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(significantBits(run.maskSamples), (Bytes{0xC0, 0xF8}));
}

}  // namespace
}  // namespace pdfbytes::testing
