// Stream data that PDF decodes itself: copied unchanged from the picture.
#include <gtest/gtest.h>

#include "image_object_support.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// The IDAT chunks' data, concatenated: the PNG's zlib stream.
Bytes imageData(const Bytes& png) {
    Bytes out;
    // Skips the 8-byte signature; the step of 12 + length below covers each chunk's length, type,
    // data and checksum.
    size_t at = 8;
    while (at + 8 <= png.size()) {
        size_t length = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 |
                        size_t{png[at + 2]} << 8 | png[at + 3];
        std::string type(png.begin() + static_cast<ptrdiff_t>(at + 4),
                         png.begin() + static_cast<ptrdiff_t>(at + 8));
        if (type == "IDAT") {
            // Chunk borders have no meaning inside the zlib stream, so the pieces are joined
            // without their headers and checksums.
            out.insert(out.end(), png.begin() + static_cast<ptrdiff_t>(at + 8),
                       png.begin() + static_cast<ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    return out;
}

// The result must equal the file's size, because the host writes it as the stream's length.
TEST(StreamCopies, JpegAndJpeg2000AreTheWholeFile) {
    std::string folder = scratchDir();
    for (const char* name : {"rgb.jpg", "grey.jpg", "cmyk.jpg", "rgb.jp2", "rgb.j2k"}) {
        std::string path = objectPictures() + "/" + name;
        DobmpRun run = runDobmp({.input = path}, folder);
        Bytes file = readFile(path);
        EXPECT_EQ(run.result, static_cast<int32_t>(file.size())) << name;
        EXPECT_EQ(run.data, file) << name;
    }
}

// With the default version of 17 even the 16-bit picture passes through unchanged; the same file
// at version 14 is compressed anew.
TEST(StreamCopies, PngImageDataPassesThroughWithItsFilterBytes) {
    std::string folder = scratchDir();
    for (const char* name :
         {"rgb8.png", "palette8.png", "palette4.png", "grey1.png", "rgb16.png"}) {
        std::string path = objectPictures() + "/" + name;
        DobmpRun run = runDobmp({.input = path}, folder);
        Bytes expected = imageData(readFile(path));
        // Guards the comparison below, which two empty values would pass.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(run.data, expected) << name;
        EXPECT_EQ(run.result, static_cast<int32_t>(expected.size())) << name;
    }
}

TEST(StreamCopies, HuffmanBitmapIsCopiedFromItsPixelData) {
    std::string folder = scratchDir();
    BmpLayout l;
    l.width = 16;
    l.height = 2;
    l.bitsPerPixel = 1;
    l.compression = 3;
    l.palette = {{0, 0, 0}, {255, 255, 255}};
    l.pixels = {0x00, 0x1C, 0x11, 0x80, 0x01};
    // The bitmap is built in both of buildBmp's layouts, and the copied data must be the same five
    // bytes each time.
    for (bool array : {false, true}) {
        DobmpRun run =
            runDobmp({.input = writtenPicture(folder, "mh.bmp", buildBmp(l, array))}, folder);
        EXPECT_EQ(run.data, l.pixels) << array;
        EXPECT_NE(run.dictionary.find("/BlackIs1 false/Columns 16/Rows 2"), std::string::npos);
    }
}

// Page 3 of three, its segments with one- and four-byte page associations:
// they become page 1, the end of page is left out, other pages stay out.
TEST(StreamCopies, Jbig2PageIsRenumberedToPageOne) {
    std::string folder = scratchDir();
    std::vector<Jbig2SegmentLayout> segments;
    uint32_t number = 0;
    for (uint32_t page = 1; page <= 3; ++page) {
        // The widths are 8, 16 and 24, so the width of 24 checked below can only come from page 3.
        segments.push_back({number++, 48, page, false, 0, jbig2PageInformation(8 * page, 4), {}});
        // Only the region of page 3 has the four-byte page field; the page information before it
        // keeps the one-byte form, so one page covers both.
        segments.push_back({number++, 38, page, page == 3, 0, {uint8_t(page), 0xAB}, {}});
        segments.push_back({number++, 49, page, false, 0, {}, {}});
    }
    segments.push_back({number++, 51, 0, false, 0, {}, {}});
    // The order of headers and data in the file differs between the two forms, but the expected
    // output does not: each header is followed directly by its data.
    for (bool sequential : {false, true}) {
        Jbig2File file = buildJbig2(segments, sequential, 3);
        DobmpRun run =
            runDobmp({.input = writtenPicture(folder, "three.jb2", file.bytes), .page = 3}, folder);
        ASSERT_GT(run.result, 0);
        EXPECT_EQ(run.width, 24);
        Bytes expected;
        // Three segments per page put page 3 at indices 6 to 8. Index 8 is the end of page and 9
        // the end of file, and neither belongs in the output.
        for (size_t i : {size_t{6}, size_t{7}}) {
            Bytes header(file.bytes.begin() + file.headerOffsets[i],
                         file.bytes.begin() + file.headerOffsets[i] + file.headerLengths[i]);
            if (i == 6) {
                header[6] = 1;  // number, flags, referred-to count, then the page
            } else {
                // Page 1 as a big-endian number, at the same position 6. The field keeps its
                // width, so the header's length does not change.
                Bytes four = {0, 0, 0, 1};
                std::copy(four.begin(), four.end(), header.begin() + 6);
            }
            expected.insert(expected.end(), header.begin(), header.end());
            const Bytes& data = segments[i].data;
            expected.insert(expected.end(), data.begin(), data.end());
        }
        EXPECT_EQ(run.data, expected) << sequential;
    }
}

}  // namespace
}  // namespace pdfbytes::testing
