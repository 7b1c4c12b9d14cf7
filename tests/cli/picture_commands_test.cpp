// info and extract-bmp on pictures that Pillow writes, so the sizes and
// depths expected come from the program that made the file.
#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// Checks the info and extract-bmp commands against pictures of known mode, size and format.
// makePicture has Pillow write a picture and returns its path; wrapInBmp builds by hand a BMP
// around a JPEG. The info tests compare the whole report, once from a named file and once through
// standard input. The extract-bmp tests expect the wrapped JPEG back byte for byte, and an error
// for a BMP with ordinary pixels.
const char* const kMakePicture =
    "import sys\n"
    "from PIL import Image\n"
    "mode, w, h, fmt = sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]\n"
    "Image.new(mode, (w, h), 1 if mode == '1' else 'white').save(sys.argv[1], fmt)\n";

// The name does not decide the format, which is passed to Pillow separately. The script fills mode
// "1" with the number 1 and the other modes with the colour name white.
std::string makePicture(const std::string& dir, const std::string& name, const std::string& mode,
                        int width, int height, const std::string& format) {
    std::string path = dir + "/" + name;
    pythonOutput(kMakePicture, {path, mode, std::to_string(width), std::to_string(height), format});
    return path;
}

// A BMP whose pixel data is a whole JPEG file (compression 4).
std::string wrapInBmp(const std::string& jpeg, int width, int height) {
    // Writes the low bytes of the value first, as BMP headers need: le(54, 4) gives 36 00 00 00 in
    // hex.
    auto le = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return out;
    };
    // The file header has 14 bytes and the info header 40, so the JPEG starts at offset 54. The
    // same 54 is written as the data offset below. The bit count is 0 because with this
    // compression the JPEG itself sets the depth, and the 16 zero bytes fill the four remaining
    // fields of the info header.
    uint32_t size = static_cast<uint32_t>(54 + jpeg.size());
    return "BM" + le(size, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(width, 4) + le(height, 4) +
           le(1, 2) + le(0, 2) + le(4, 4) + le(static_cast<uint32_t>(jpeg.size()), 4) +
           std::string(16, '\0') + jpeg;
}

TEST(InfoCommand, DescribesPicturesAsTheirMakerWroteThem) {
    std::string dir = scratchDir();
    struct Case {
        std::string name, mode, format;
        int width, height;
        std::string expected;
    } cases[] = {
        {"grey.png", "L", "PNG", 7, 5,
         "kind: 2 (PNG)\neffective-kind: 2 (PNG)\nwidth: 7\nheight: 5\nbits-per-pixel: 8\n"
         "page-count: 0\ngrey-bits: 8 (greyscale)\n"},
        {"colour.png", "RGB", "PNG", 30, 2,
         "kind: 2 (PNG)\neffective-kind: 2 (PNG)\nwidth: 30\nheight: 2\nbits-per-pixel: 24\n"
         "page-count: 0\ngrey-bits: 0 (not greyscale)\n"},
        {"mono.bmp", "1", "BMP", 9, 4,
         "kind: 0 (BMP)\neffective-kind: 0 (BMP)\nwidth: 9\nheight: 4\nbits-per-pixel: 1\n"
         "page-count: 0\ngrey-bits: 1 (greyscale)\n"},
        {"photo.jpg", "RGB", "JPEG", 16, 12,
         "kind: 1 (JPEG)\neffective-kind: 1 (JPEG)\nwidth: 16\nheight: 12\nbits-per-pixel: 24\n"
         "page-count: 0\ngrey-bits: 0 (not greyscale)\n"},
    };
    // For these plain pictures kind and effective-kind agree. The one-bit BMP counts as greyscale
    // with 1 bit, while the RGB pictures report 0 grey bits even though they are filled with
    // white.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = makePicture(dir, c.name, c.mode, c.width, c.height, c.format);
        ToolRun run = runTool({"info", path});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_EQ(run.standardOutput, c.expected);
        ToolRun piped = runTool({"info", "-"}, path);
        EXPECT_EQ(piped.standardOutput, c.expected);
    }
}

TEST(InfoCommand, SaysWhyAFileIsNoPicture) {
    std::string dir = scratchDir();
    writeFile(dir + "/notes.txt", "plain text, not a picture\n");
    ToolRun run = runTool({"info", dir + "/notes.txt"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    // Compared in full, line break included, so more text on standard error would fail the test as
    // well.
    EXPECT_EQ(run.standardError, "pdfbytes info: '" + dir +
                                     "/notes.txt': not a picture format that is recognised, or "
                                     "its headers are damaged\n");
}

TEST(ExtractBmpCommand, CopiesOutTheJpegThatABmpCarries) {
    std::string dir = scratchDir();
    std::string jpeg = readText(makePicture(dir, "photo.jpg", "RGB", 16, 12, "JPEG"));
    writeFile(dir + "/wrapped.bmp", wrapInBmp(jpeg, 16, 12));

    ToolRun info = runTool({"info", dir + "/wrapped.bmp"});
    // This is where the two kinds differ: the container is a BMP, but the picture data inside it
    // is a JPEG.
    EXPECT_NE(info.standardOutput.find("kind: 0 (BMP)\neffective-kind: 1 (JPEG)\n"),
              std::string::npos)
        << info.standardOutput;

    ToolRun run = runTool({"extract-bmp", dir + "/wrapped.bmp", dir + "/out.jpg"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    // The tool has to copy the embedded file, not decode and encode it again, as a new encoding
    // need not give the same bytes.
    EXPECT_EQ(readText(dir + "/out.jpg"), jpeg);
    ToolRun piped = runTool({"extract-bmp", "-"}, dir + "/wrapped.bmp");
    EXPECT_EQ(piped.standardOutput, jpeg);
}

TEST(ExtractBmpCommand, APlainBmpHasNothingToExtract) {
    std::string dir = scratchDir();
    // A 3 x 3 RGB picture that Pillow saves as BMP holds uncompressed pixels, so there is no
    // embedded file to copy out.
    std::string path = makePicture(dir, "plain.bmp", "RGB", 3, 3, "BMP");
    ToolRun run = runTool({"extract-bmp", path, dir + "/out.jpg"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardError, "pdfbytes extract-bmp: '" + path +
                                     "' is not a BMP that carries a JPEG or PNG file\n");
    // The refusal must come without creating the named output.
    EXPECT_FALSE(fileExists(dir + "/out.jpg"));
}

}  // namespace
}  // namespace pdfbytes::testing
