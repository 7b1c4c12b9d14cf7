// ExtractFromBMP: the embedded JPEG or PNG comes out byte for byte, and
// Pillow reads what came out.
#include <gtest/gtest.h>

#include "pdfbytes.h"
#include "probe_builders.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// The embedded bytes go in unchanged as the pixel data, and the header says 64 x 48 with 0 bits
// per pixel whatever picture they hold. Compression 4 marks a JPEG and 5 a PNG, as in the BMP
// format.
Bytes wrappedBmp(uint32_t compression, const Bytes& embedded, bool bitmapArray = false) {
    BmpLayout l;
    l.width = 64;
    l.height = 48;
    l.bitsPerPixel = 0;
    l.compression = compression;
    l.pixels = embedded;
    return buildBmp(l, bitmapArray);
}

// Pillow's description of a picture file: "FORMAT WIDTH HEIGHT".
std::string pillowDescription(const std::string& path) {
    // The description lands beside the picture as path + ".txt", so the picture must lie in a
    // folder that can be written.
    std::string out = path + ".txt";
    int rc = runPython({"-c",
                        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                        "im.load()\nprint(im.format, im.size[0], im.size[1])",
                        path},
                       out);
    // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void. When Python
    // fails, the test is marked and the comparison in the caller runs as well.
    EXPECT_EQ(rc, 0);
    std::string text = readText(out);
    // Python ends the line with \n or \r\n depending on the platform; both go, so callers can
    // compare with a plain "JPEG 64 48".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

TEST(ExtractFromBMP, JpegOfTenThousandBytesAfterOffset54) {
    Bytes jpeg = readFile(pillowPictures() + "/rgb.jpg");
    Bytes padded = jpeg;
    padded.resize(10000, 0);  // copied too: the image size field is not used
    Bytes bmp = wrappedBmp(4, padded);
    // 54 header bytes + 10000 embedded bytes. A palette or gap before the pixel data would move
    // the start, and the comparison with begin() + 54 below would be off.
    ASSERT_EQ(bmp.size(), 10054u);
    std::string dir = scratchDir();
    writeFile(dir + "/in.bmp", bmp);
    ASSERT_EQ(ExtractFromBMP((dir + "/in.bmp").c_str(), (dir + "/out.jpg").c_str()), 10000);
    Bytes out = readFile(dir + "/out.jpg");
    EXPECT_EQ(out, Bytes(bmp.begin() + 54, bmp.end()));
    // The zeros after the end of the JPEG do not keep Pillow from reading it.
    EXPECT_EQ(pillowDescription(dir + "/out.jpg"), "JPEG 64 48");
}

TEST(ExtractFromBMP, PngFromBitmapAndBitmapArray) {
    Bytes png = readFile(pillowPictures() + "/rgba8.png");
    for (bool bitmapArray : {false, true}) {
        std::string dir = scratchDir();
        writeFile(dir + "/in.bmp", wrappedBmp(5, png, bitmapArray));
        // On success the result is the number of bytes written, here the size of the PNG.
        ASSERT_EQ(ExtractFromBMP((dir + "/in.bmp").c_str(), (dir + "/out.png").c_str()),
                  static_cast<int32_t>(png.size()));
        EXPECT_EQ(readFile(dir + "/out.png"), png);
        // 16 x 16 is the size of the PNG itself; the 64 x 48 in the bitmap header around it plays
        // no part.
        EXPECT_EQ(pillowDescription(dir + "/out.png"), "PNG 16 16");
    }
}

TEST(ExtractFromBMP, NothingToExtract) {
    std::string dir = scratchDir();
    // The two lambdas run while the array is initialised, so their files exist before the loop
    // starts, and dir has to be declared first.
    const std::pair<std::string, int32_t> cases[] = {
        {pillowPictures() + "/rgb24.bmp", 0},
        {pillowPictures() + "/rgb8.png", 0},
        {pillowPictures() + "/rgb.jpg", 0},
        {[&] {
             // Pixel data said to start past the end of the file.
             BmpLayout l;
             l.compression = 4;
             l.pixelOffset = 5000;
             std::string path = dir + "/far.bmp";
             Bytes bmp = buildBmp(l);
             // The file ends at byte 100, far before the offset of 5000 its header gives.
             bmp.resize(100);
             writeFile(path, bmp);
             return path;
         }(),
         0},
        {[&] {
             std::string path = dir + "/unknown.bin";
             writeFile(path, Bytes{'?', '?', '?'});
             return path;
         }(),
         -1},
    };
    for (const auto& [input, expected] : cases) {
        // The cases share one output path, so from the second on the file is already there, empty,
        // from the case before.
        std::string output = dir + "/out.bin";
        EXPECT_EQ(ExtractFromBMP(input.c_str(), output.c_str()), expected) << input;
        ASSERT_TRUE(fileExists(output)) << input;
        EXPECT_TRUE(readFile(output).empty()) << input;
    }
}

TEST(ExtractFromBMP, FilesThatCannotBeOpened) {
    std::string dir = scratchDir();
    std::string input = dir + "/in.bmp";
    // A bitmap with ten embedded bytes, so the failures further down that use it come from the
    // output path, not from the input.
    writeFile(input, wrappedBmp(4, Bytes(10, 1)));
    EXPECT_EQ(ExtractFromBMP((dir + "/missing.bmp").c_str(), (dir + "/out.jpg").c_str()),
              PDFBYTES_EXTRACT_FILE_FAILED);
    // A missing input is noticed without an output being created.
    EXPECT_FALSE(fileExists(dir + "/out.jpg"));
    EXPECT_EQ(ExtractFromBMP(input.c_str(), ""), PDFBYTES_EXTRACT_FILE_FAILED);
    EXPECT_EQ(ExtractFromBMP(input.c_str(), nullptr), PDFBYTES_EXTRACT_FILE_FAILED);
    EXPECT_EQ(ExtractFromBMP(input.c_str(), (dir + "/no/such/folder/out.jpg").c_str()),
              PDFBYTES_EXTRACT_FILE_FAILED);
    EXPECT_EQ(ExtractFromBMP(nullptr, (dir + "/out2.jpg").c_str()), PDFBYTES_EXTRACT_FILE_FAILED);
}

// A probe that fails leaves the output the host had, but an output that cannot
// be opened is still reported first, as when both files were opened at once.
TEST(ExtractFromBMP, FailedProbeKeepsTheOutputAfterTheOutputWasChecked) {
    std::string dir = scratchDir();
    std::string input = dir + "/unknown.bin";
    writeFile(input, Bytes{'?', '?', '?'});
    std::string output = dir + "/out.jpg";
    writeFile(output, Bytes{1, 2, 3});
    EXPECT_EQ(ExtractFromBMP(input.c_str(), output.c_str()), PDFBYTES_PROBE_NOT_A_PICTURE);
    EXPECT_EQ(readFile(output), (Bytes{1, 2, 3}));
    // The same unknown input now gives the file error instead of the probe error: the check of the
    // output wins.
    EXPECT_EQ(ExtractFromBMP(input.c_str(), (dir + "/no/such/folder/out.jpg").c_str()),
              PDFBYTES_EXTRACT_FILE_FAILED);
}

}  // namespace
}  // namespace pdfbytes::testing
