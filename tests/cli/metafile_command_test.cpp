// wmf: the metafile read back record by record in Python, as the format
// lays it out: a header whose size is the file's, one bitmap copy of the
// picture's size with SRCCOPY, and the end record.
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// Runs the wmf command on bitmaps that Pillow makes and has a Python script take the resulting
// metafile apart. The script walks the records by their own sizes, counted in 16-bit words, and
// its assertions stop it before it prints when the structure is wrong. What the C++ side compares
// is therefore a single line, the width and height. A second test gives the command a text file
// and expects a message and no output.
const char* const kMakeBitmap =
    "import sys\n"
    "from PIL import Image\n"
    "Image.new(sys.argv[2], (int(sys.argv[3]), int(sys.argv[4])), 'red').save(sys.argv[1])\n";

// Prints "width height" of the one bitmap copy the metafile holds.
const char* const kReadMetafile =
    "import sys, struct\n"
    "d = open(sys.argv[1], 'rb').read()\n"
    "kind, header, version, words = struct.unpack('<HHHI', d[:10])\n"
    "assert (kind, header) == (1, 9) and words * 2 == len(d), 'bad header'\n"
    "records, at = [], 18\n"
    "while at < len(d):\n"
    "    size, function = struct.unpack('<IH', d[at:at + 6])\n"
    "    assert size >= 3, 'bad record size'\n"
    "    records.append((function, d[at + 6:at + size * 2])); at += size * 2\n"
    "assert at == len(d) and records[-1] == (0, b''), 'no end record'\n"
    "copies = [r for f, r in records if f in (0x0B41, 0x0F43)]\n"
    "assert len(copies) == 1, 'not one bitmap copy'\n"
    "function = [f for f, r in records if f in (0x0B41, 0x0F43)][0]\n"
    "p = copies[0]\n"
    "assert struct.unpack('<I', p[:4])[0] == 0x00CC0020, 'not SRCCOPY'\n"
    "if function == 0x0F43: p = p[:4] + p[6:]\n"
    "sh, sw, sy, sx, dh, dw, dy, dx = struct.unpack('<8h', p[4:20])\n"
    "assert (sh, sw, dh, dw, dx, dy) == (dh, dw, sh, sw, 0, 0), 'not drawn at its own size'\n"
    "print(dw, dh)\n";

TEST(WmfCommand, DrawsTheBitmapOnceAtItsOwnSize) {
    std::string dir = scratchDir();
    // Three pixel depths, with widths whose rows do not fill whole groups of four bytes: 5 RGB
    // pixels take 15 bytes and are padded to 16, 17 palette indexes to 20, and 9 one-bit pixels
    // need 2 bytes, padded to 4.
    struct Case {
        std::string mode;
        int width, height;
    } cases[] = {{"RGB", 5, 3}, {"P", 17, 2}, {"1", 9, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        std::string bitmap = dir + "/picture.bmp";
        pythonOutput(kMakeBitmap,
                     {bitmap, c.mode, std::to_string(c.width), std::to_string(c.height)});
        ToolRun run = runTool({"wmf", bitmap, dir + "/picture.wmf"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        // The script accepts two kinds of copy record. One has an extra two-byte field after the
        // raster operation, which is cut out so that the eight sizes and positions can be read at
        // the same offsets for both.
        EXPECT_EQ(pythonOutput(kReadMetafile, {dir + "/picture.wmf"}),
                  std::to_string(c.width) + " " + std::to_string(c.height) + "\n");
        ToolRun piped = runTool({"wmf", "-"}, bitmap);
        // Compared inside EXPECT_TRUE, so a mismatch is reported as false and the binary contents
        // are not printed.
        EXPECT_TRUE(piped.standardOutput == readText(dir + "/picture.wmf"));
    }
}

TEST(WmfCommand, RefusesWhatIsNoBitmapAndWritesNothing) {
    std::string dir = scratchDir();
    writeFile(dir + "/notes.txt", "not a bitmap");
    ToolRun run = runTool({"wmf", dir + "/notes.txt", dir + "/notes.wmf"});
    EXPECT_EQ(run.exitCode, 1);
    // The match is anchored at position 0, so the message must begin this way while its ending is
    // free.
    EXPECT_EQ(
        run.standardError.rfind("pdfbytes wmf: '" + dir + "/notes.txt' could not be loaded", 0), 0u)
        << run.standardError;
    EXPECT_FALSE(fileExists(dir + "/notes.wmf"));
}

}  // namespace
}  // namespace pdfbytes::testing
