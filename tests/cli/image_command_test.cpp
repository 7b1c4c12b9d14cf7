// image: bodies of image objects for pictures that Pillow writes, their data
// inflated by Python's zlib and their side files read back.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// Runs the tool's image command on four small pictures and checks the object bodies it writes. The
// fixture has Pillow write the pictures into a scratch folder before each test, and the tests put
// their outputs in that same folder. A body is taken apart at its stream line: what stands before
// it is compared with the dictionary the tool prints, and what follows is the data, inflated by
// Python or compared as it is. A refused picture must end in exit code 1 with no output file.
const char* const kMakePictures =
    "import sys\n"
    "from PIL import Image\n"
    "d = sys.argv[1]\n"
    "Image.new('L', (7, 5), 200).save(d + '/grey.png')\n"
    "Image.new('RGBA', (4, 3), (255, 0, 0, 128)).save(d + '/rgba.png')\n"
    "p = Image.new('P', (4, 3)); p.putpalette([255, 0, 0, 0, 0, 255] * 128)\n"
    "p.save(d + '/indexed.bmp')\n"
    "Image.new('RGB', (2, 2)).save(d + '/picture.gif')\n";

// Prints the length of what the data after "stream\r\n" inflates to.
const char* const kInflatedLength =
    "import sys, zlib\n"
    "body = open(sys.argv[1], 'rb').read()\n"
    "print(len(zlib.decompress(body[body.index(b'stream\\r\\n') + 8:])))\n";

// The marker is eight bytes long, six letters plus CR and LF. Without the npos check, npos + 8
// would wrap round to 7 and return a wrong part of the body.
std::string afterStreamLine(const std::string& body) {
    size_t at = body.find("stream\r\n");
    return at == std::string::npos ? std::string() : body.substr(at + 8);
}

class ImageCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = scratchDir();
        pythonOutput(kMakePictures, {dir});
    }
    std::string dir;
};

TEST_F(ImageCommand, WritesTheBodyAndPrintsItsDictionary) {
    ToolRun run = runTool(
        {"image", "--length-object", "12", "--print-length", dir + "/grey.png", dir + "/grey.obj"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    std::string body = readText(dir + "/grey.obj");
    std::string data = afterStreamLine(body);
    // A body is the dictionary, the eight marker bytes and the data up to the end of the file, so
    // taking off the last two leaves exactly what was printed.
    EXPECT_EQ(run.standardOutput, body.substr(0, body.size() - data.size() - 8));
    EXPECT_NE(run.standardOutput.find("/Width 7 /Height 5 /Length 12 0 R"), std::string::npos)
        << run.standardOutput;
    // The dictionary just refers to object 12 for its length, so the number itself has to come
    // from here. It counts the compressed bytes, not the 40 they inflate to.
    EXPECT_EQ(run.standardError, std::to_string(data.size()) + "\n");
    // Rows of 7 grey samples, each after its PNG filter byte.
    EXPECT_EQ(pythonOutput(kInflatedLength, {dir + "/grey.obj"}), "40\n");

    ToolRun piped = runTool({"image", "--length-object", "12", "-"}, dir + "/grey.png");
    EXPECT_EQ(piped.standardOutput, body) << "the body alone on standard output";
}

TEST_F(ImageCommand, WritesTheTransparencyAsASoftMaskOnlyWhenAsked) {
    ToolRun run =
        runTool({"image", "--soft-mask", dir + "/mask.obj", dir + "/rgba.png", dir + "/rgba.obj"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardOutput.find("/SMask 2 0 R"), std::string::npos) << run.standardOutput;
    // The mask data is not compressed: one alpha byte for each of the 4 x 3 pixels, and the
    // picture's alpha of 128 is 0x80.
    EXPECT_EQ(afterStreamLine(readText(dir + "/mask.obj")), std::string(12, '\x80'));

    ToolRun without = runTool({"image", dir + "/rgba.png", dir + "/plain.obj"});
    EXPECT_EQ(without.exitCode, 0) << without.standardError;
    EXPECT_EQ(without.standardOutput.find("/SMask"), std::string::npos);
}

TEST_F(ImageCommand, APaletteNeedsItsSideFile) {
    ToolRun refused = runTool({"image", dir + "/indexed.bmp", dir + "/indexed.obj"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.standardError.find("name its file with --side-file"), std::string::npos)
        << refused.standardError;
    EXPECT_FALSE(fileExists(dir + "/indexed.obj"));

    ToolRun run = runTool(
        {"image", "--side-file", dir + "/palette.bin", dir + "/indexed.bmp", dir + "/indexed.obj"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardOutput.find("/Indexed"), std::string::npos) << run.standardOutput;
    std::string palette = readText(dir + "/palette.bin");
    // 256 colours of three bytes; the script repeats its red and blue pair of six bytes 128 times.
    ASSERT_EQ(palette.size(), 768u);
    // The explicit length 6 is needed because the literal holds zero bytes, at the first of which
    // the string would otherwise end.
    EXPECT_EQ(palette.substr(0, 6), std::string("\xFF\0\0\0\0\xFF", 6));
}

TEST_F(ImageCommand, RefusesAPictureItCannotWrite) {
    ToolRun run = runTool({"image", dir + "/picture.gif", dir + "/picture.obj"});
    EXPECT_EQ(run.exitCode, 1);
    // rfind with position 0 can match at the start alone, so this tests a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(
        run.standardError.rfind(
            "pdfbytes image: '" + dir + "/picture.gif': not a picture that can be written", 0),
        0u)
        << run.standardError;
    EXPECT_FALSE(fileExists(dir + "/picture.obj"));
}

}  // namespace
}  // namespace pdfbytes::testing
