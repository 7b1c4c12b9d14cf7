// Whole PDFs made from dobmp's output as a host makes them (the soft mask
// compressed with zipFile, palettes and globals as objects of their own),
// checked by qpdf and rendered by two viewers to the pixels of the picture
// composited on white.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "image_object_support.h"
#include "pdfbytes.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// Objects 1 to 4 are the document; the image is 5 and numbers its own from 6.
constexpr int32_t kImageObject = 5;
// The image's /Length is an object of its own, written once dobmp has returned the count. Objects
// after it are numbered from here: the soft mask is 7, the mask's length 8, and a side object
// comes later.
constexpr int32_t kLengthObject = 6;

// Builds a PDF as one string and notes where each object starts. Objects may come in any order,
// but finish() needs every number from 1 to the highest.
class PdfWriter {
  public:
    void object(int32_t number, const std::string& body) {
        // Taken before the text grows, so the offset points at the first digit of the object
        // number. Writing the same number twice makes the table point at the later one.
        offsets_[number] = text_.size();
        text_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    // The bytes must already hold the dictionary, the "stream" line and the data; only the object
    // number and the closing keywords are added here.
    void stream(int32_t number, const Bytes& dictionaryAndData) {
        offsets_[number] = text_.size();
        text_ += std::to_string(number) + " 0 obj\n";
        text_.append(dictionaryAndData.begin(), dictionaryAndData.end());
        // The line break before "endstream" is not part of the data, so no /Length counts it.
        text_ += "\r\nendstream\nendobj\n";
    }
    // Call it once, after the last object; with no object at all there is no highest number to
    // read.
    std::string finish() {
        // /Size counts object 0 as well: objects 1 to 6 give 7.
        int32_t count = offsets_.rbegin()->first + 1;
        // startxref must name the byte where the word "xref" begins, so the size is kept before
        // the table is appended.
        size_t xref = text_.size();
        text_ += "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
        for (int32_t n = 1; n < count; ++n) {
            char line[32];
            // Each entry has to be exactly 20 bytes, because readers seek to entry n by
            // multiplying; the space before the line feed makes up the twentieth. A number that
            // was never written makes at() throw.
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_.at(n));
            text_ += line;
        }
        text_ += "trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R >>\nstartxref\n" +
                 std::to_string(xref) + "\n%%EOF\n";
        return text_;
    }

  private:
    // The four bytes above 127 in the second line mark the file as binary. Offsets count from this
    // header, so the first object written starts at byte 15.
    std::string text_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    // Ordered by object number, which is how finish() finds the highest one at the end.
    std::map<int32_t, size_t> offsets_;
};

// For streams whose size is known beforehand, with a direct /Length that counts the data alone:
// the drawing commands of a 40 × 6 picture are 27 bytes, giving /Length 27.
Bytes withRawLength(const Bytes& data) {
    std::string head = "<< /Length " + std::to_string(data.size()) + " >>\nstream\r\n";
    Bytes out(head.begin(), head.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The document with what the test needs to judge it: the size in picture pixels as dobmp reported
// it, and whether a soft mask was put in.
struct Assembled {
    std::string pdf;
    int width = 0;
    int height = 0;
    bool softMask = false;
};

// dobmp, then the objects it asked for.
Assembled assemble(const std::string& picture, int32_t pdfVersion, const std::string& folder) {
    Assembled a;
    std::string out = folder + "/image.obj";
    std::string side = folder + "/side.bin";
    std::string mask = folder + "/mask.obj";
    // The side file's existence is what tells, further down, that dobmp wrote one. The fax test
    // assembles twice in one folder, so a file left from the first run would be taken for the
    // second's.
    std::filesystem::remove(side);
    int16_t width = 0, height = 0;
    int32_t sideObject = 0, maskNumber = 0;
    // The result is the byte count of the image data and becomes object 6. A negative one fails
    // the test but the document is still put together.
    int32_t length =
        dobmp(picture.c_str(), out.c_str(), kLengthObject, &width, &height, 0, 0, "", side.c_str(),
              &sideObject, mask.c_str(), &maskNumber, pdfVersion, "SMask", 1);
    EXPECT_GE(length, 0) << picture;
    a.width = width;
    a.height = height;
    PdfWriter pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    // The page is one unit per picture pixel, so 72 dots per inch would give one device pixel for
    // each, and the picture covers the page exactly.
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "] /Resources << /XObject << /Im1 " +
                      std::to_string(kImageObject) + " 0 R >> >> /Contents 4 0 R >>");
    // An image is drawn into the unit square; the matrix stretches that square to the page.
    std::string content =
        "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im1 Do Q";
    pdf.stream(4, withRawLength(Bytes(content.begin(), content.end())));
    pdf.stream(kImageObject, readFile(out));
    pdf.object(kLengthObject, std::to_string(length));
    // The number comes back as 8 when dobmp wrote a soft mask as stream 7 with its length in 8.
    // With another value neither is written here.
    if (maskNumber == kLengthObject + 2) {
        a.softMask = true;
        int32_t maskLength = 0;
        std::string zipped = folder + "/mask.z";
        EXPECT_EQ(zipFile(mask.c_str(), zipped.c_str(), "FlateDecode", &maskLength),
                  PDFBYTES_ZIP_DONE);
        // The zipped file goes in unchanged, since it brings its own dictionary; its compressed
        // size is known only now and follows as object 8.
        pdf.stream(kLengthObject + 1, readFile(zipped));
        pdf.object(kLengthObject + 2, std::to_string(maskLength));
    }
    if (fileExists(side)) {
        // Numbers an opaque mask left unused stay objects, so the table has no gap.
        for (int32_t n = kLengthObject + 1; n < sideObject; ++n) {
            // With a soft mask 7 and 8 are written already, and a null would replace their
            // offsets. Without one, a side object numbered 9 leaves both to be filled.
            if (n > kLengthObject + 2 || !a.softMask) {
                pdf.object(n, "null");
            }
        }
        pdf.stream(sideObject, withRawLength(readFile(side)));
    }
    a.pdf = pdf.finish();
    return a;
}

// Reads a binary PPM of 8-bit samples. A header that does not parse fails the test and gives no
// pixels, which largestDifference then reports as a wrong size.
Bytes readPpm(const std::string& path, int& width, int& height) {
    Bytes file = readFile(path);
    std::string text(file.begin(), file.end());
    int maxValue = 0, consumed = 0;
    // The %n count is not included in sscanf's result, so three numbers are a full match.
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3) {
        ADD_FAILURE() << "not a PPM: " << path;
        return {};
    }
    // One whitespace byte separates the header from the samples: for "P6\n160 24\n255\n" consumed
    // is 13 and the pixels start at 14.
    return Bytes(file.begin() + consumed + 1, file.end());
}

// The page has no background of its own, so the viewers show white wherever the picture is
// transparent.
Bytes compositeOnWhite(const PillowPixels& pixels) {
    Bytes out = pixels.rgb;
    if (pixels.alpha.empty()) {
        return out;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        int a = pixels.alpha[i / 3];
        // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 32385 + 127) /
        // 255 = 227. Alpha 255 keeps the colour and alpha 0 gives 255.
        out[i] = static_cast<uint8_t>((out[i] * a + 255 * (255 - a) + 127) / 255);
    }
    return out;
}

// Poppler smooths images drawn at less than four times their size, so both
// viewers render at 4 device pixels per image pixel and the centre of each
// block is compared.
constexpr int kScale = 4;
// 288 dots per inch: with one page unit per picture pixel, that makes each a block of 4 × 4.
const std::string kResolution = std::to_string(72 * kScale);

// The greatest difference of any channel between the expected pixels and the centres of their
// blocks, both as RGB rows from the top without padding.
int largestDifference(const Bytes& rendered, int width, int height, const Bytes& expected) {
    // Each expected pixel stands for 16 rendered ones; a smaller buffer would be read past its end
    // below. 256 is more than two bytes can differ by, so it exceeds every tolerance.
    if (rendered.size() != expected.size() * kScale * kScale) {
        ADD_FAILURE() << "sizes " << rendered.size() << " and " << expected.size();
        return 256;
    }
    int most = 0;
    size_t stride = static_cast<size_t>(width) * kScale * 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row 2 and column 2 of the block. For x = 1, y = 0 in a picture 40 wide, the stride
            // is 480 and the sample is at 2 × 480 + 6 × 3 = 978.
            size_t at = static_cast<size_t>(y * kScale + kScale / 2) * stride +
                        static_cast<size_t>(x * kScale + kScale / 2) * 3;
            size_t want = (static_cast<size_t>(y) * width + x) * 3;
            for (size_t c = 0; c < 3; ++c) {
                most = std::max(most, std::abs(rendered[at + c] - expected[want + c]));
            }
        }
    }
    return most;
}

// A width of 0 means that no such line was found.
struct ListedImage {
    int width = 0;
    int height = 0;
    std::string encoding;
};

// The first line of `pdfimages -list` of that type.
ListedImage listedImage(const std::string& list, const std::string& type) {
    ListedImage image;
    size_t at = 0;
    // Searching for the line feed first skips the column titles; a ruler line after them fails to
    // parse as numbers and is passed over.
    while ((at = list.find('\n', at)) != std::string::npos) {
        ++at;
        char kind[16] = {}, colour[16] = {}, encoding[16] = {};
        int page = 0, number = 0, components = 0, bits = 0;
        // The widths of 15 leave room for the terminator in the 16-byte arrays.
        if (std::sscanf(list.c_str() + at, "%d %d %15s %d %d %15s %d %d %15s", &page, &number, kind,
                        &image.width, &image.height, colour, &components, &bits, encoding) == 9 &&
            kind == type) {
            image.encoding = encoding;
            return image;
        }
    }
    // A fresh value, because sscanf has already stored the sizes of lines of other types in image.
    return {};
}

struct EndToEndCase {
    // Also the test's name, so it must be unique and made of letters, digits and underscores.
    const char* name;
    std::string picture;  // in objectPictures(), or a bitmap built below
    int32_t pdfVersion;
    // How far any channel may stray, in steps of 0..255; it holds for mutool too while
    // mutoolTolerance is negative.
    int tolerance;
    const char* encoding;  // pdfimages' name for the filter
    Bytes expected{};      // when Pillow cannot say (run-length holes)
    // MuPDF's JPEG 2000 decoding of the same lossless file strays by up to
    // 31 at the picture's sharpest edge, and by 1 elsewhere.
    int mutoolTolerance = -1;
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const EndToEndCase& c, std::ostream* out) {
    *out << c.name;
}

// 4 × 2, bottom-up: the bottom row draws two pixels of colour 1 and ends,
// the top row four of colour 2.
Bytes bitmapWithHoles() {
    BmpLayout l;
    l.width = 4;
    l.height = 2;
    l.bitsPerPixel = 8;
    // 1 is run-length coding of 8-bit pixels: pairs of a count and a palette index, with a count
    // of 0 as an escape.
    l.compression = 1;
    // Entry 0 is black, so holes filled with index 0 would be told apart from the white page
    // expected there.
    l.palette = std::vector<Rgb>(256, Rgb{0, 0, 0});
    l.palette[1] = {200, 40, 0};
    l.palette[2] = {0, 90, 250};
    // 2,1 draws two pixels and 0,0 ends the row with two columns undrawn; 4,2 fills the next row
    // and 0,1 ends the bitmap.
    l.pixels = {2, 1, 0, 0, 4, 2, 0, 1};
    return buildBmp(l);
}

std::vector<EndToEndCase> endToEndCases() {
    // Rows from the top, so colour 2 comes first although the bitmap stores it last; the two
    // undrawn pixels are the page's white.
    const Bytes holes = {0,   90, 250, 0,   90, 250, 0,   90,  250, 0,   90,  250,
                         200, 40, 0,   200, 40, 0,   255, 255, 255, 255, 255, 255};
    return {
        {"bmp24", "rgb24.bmp", 17, 1, "image"},
        {"bmp32", "rgba32.bmp", 17, 1, "image"},
        {"bmp8_palette", "palette8.bmp", 17, 1, "image"},
        {"bmp8_grey", "grey8.bmp", 17, 1, "image"},
        {"bmp1", "mono.bmp", 17, 1, "image"},
        {"rle8_holes", "", 17, 1, "image", holes},
        {"png_rgb", "rgb8.png", 17, 1, "image"},
        {"png_grey", "grey8.png", 17, 1, "image"},
        {"png_grey1", "grey1.png", 17, 1, "image"},
        {"png_palette4", "palette4.png", 17, 1, "image"},
        {"png_rgb16", "rgb16.png", 17, 1, "image"},
        {"png_rgb16_pdf14", "rgb16.png", 14, 1, "image"},
        {"png_palette8", "palette8.png", 17, 1, "image"},
        {"png_rgba", "rgba8.png", 17, 2, "image"},
        {"png_rgba_pdf14", "rgba8.png", 14, 2, "image"},
        {"png_greyalpha", "greyalpha8.png", 17, 2, "image"},
        {"png_rgba16", "rgba16.png", 17, 2, "image"},
        {"png_rgba16_pdf14", "rgba16.png", 14, 2, "image"},
        {"png_opaque", "opaque8.png", 17, 1, "image"},
        {"jpeg", "rgb.jpg", 17, 12, "jpeg"},
        {"jpeg_grey", "grey.jpg", 17, 12, "jpeg"},
        // Pillow and the viewers turn CMYK into RGB each their own way; the
        // inverted samples read without their Decode array are off by far more.
        {"jpeg_cmyk", "cmyk.jpg", 17, 64, "jpeg"},
        {"jp2", "rgb.jp2", 17, 2, "jpx", {}, 32},
        {"j2k", "rgb.j2k", 17, 2, "jpx", {}, 32},
    };
}

class EndToEnd : public ::testing::TestWithParam<EndToEndCase> {};

TEST_P(EndToEnd, QpdfAcceptsAndViewersRenderThePicture) {
    const EndToEndCase& c = GetParam();
    std::string folder = scratchDir();
    std::string picture = c.picture.empty() ? writtenPicture(folder, "holes.bmp", bitmapWithHoles())
                                            : objectPictures() + "/" + c.picture;
    Assembled a = assemble(picture, c.pdfVersion, folder);
    std::string pdf = folder + "/document.pdf";
    writeFile(pdf, a.pdf);
    // qpdf exits with 0 only when it has neither errors nor warnings, so a wrong offset fails here
    // even where a viewer would repair the table.
    EXPECT_EQ(
        runProgram({"/usr/bin/qpdf", "--check", pdf}, folder + "/qpdf.log", folder + "/qpdf.err"),
        0)
        << readText(folder + "/qpdf.log") << readText(folder + "/qpdf.err");

    Bytes expected = c.expected.empty() ? compositeOnWhite(pillowPixels(picture)) : c.expected;
    int width = 0, height = 0;
    // With -singlefile no page number is added, so the output is poppler.ppm. The programs are
    // asserted because nothing after them makes sense without their files.
    ASSERT_EQ(runProgram(
                  {"/usr/bin/pdftoppm", "-r", kResolution, "-singlefile", pdf, folder + "/poppler"},
                  "", folder + "/poppler.err"),
              0);
    Bytes poppler = readPpm(folder + "/poppler.ppm", width, height);
    // largestDifference compares only total sizes, which a picture with its sides swapped would
    // pass.
    EXPECT_EQ(width, a.width * kScale);
    EXPECT_EQ(height, a.height * kScale);
    EXPECT_LE(largestDifference(poppler, a.width, a.height, expected), c.tolerance) << "pdftoppm";

    ASSERT_EQ(runProgram({"/usr/bin/mutool", "draw", "-q", "-r", kResolution, "-o",
                          folder + "/mupdf.ppm", pdf},
                         "", folder + "/mupdf.err"),
              0);
    Bytes mupdf = readPpm(folder + "/mupdf.ppm", width, height);
    EXPECT_LE(largestDifference(mupdf, a.width, a.height, expected),
              c.mutoolTolerance < 0 ? c.tolerance : c.mutoolTolerance)
        << "mutool";

    ASSERT_EQ(runProgram({"/usr/bin/pdfimages", "-list", pdf}, folder + "/list.txt"), 0);
    std::string list = readText(folder + "/list.txt");
    ListedImage image = listedImage(list, "image");
    EXPECT_EQ(image.width, a.width) << list;
    EXPECT_EQ(image.height, a.height) << list;
    // Shows which coding the image stream carries, which pixels alone cannot: a JPEG decoded and
    // stored again would look right and be listed as "image".
    EXPECT_EQ(image.encoding, c.encoding) << list;
    ListedImage mask = listedImage(list, "smask");
    // Compares the mask pdfimages finds in the document with what dobmp announced, in both
    // directions.
    EXPECT_EQ(mask.width != 0, a.softMask) << list;
}

INSTANTIATE_TEST_SUITE_P(Pictures, EndToEnd, ::testing::ValuesIn(endToEndCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The coded bytes are the same for every palette, so only the order of the two colours differs.
Bytes faxBitmap(const std::vector<Rgb>& palette) {
    BmpLayout l;
    l.width = 40;
    l.height = 6;
    l.bitsPerPixel = 1;
    // In OS/2 bitmaps 3 at one bit per pixel is one-dimensional Huffman coding, not the bit fields
    // it means at 16 or 32 bits.
    l.compression = 3;
    l.palette = palette;
    l.pixels = readFile(objectPictures() + "/fax.g3");
    return buildBmp(l);
}

// Both calls write the same file names, so the pixels are returned before the next call replaces
// them. EXPECT is used since ASSERT cannot stand in a function that returns a value.
Bytes rendered(const std::string& pdfText, const std::string& folder, int& width, int& height) {
    std::string pdf = folder + "/fax.pdf";
    writeFile(pdf, pdfText);
    EXPECT_EQ(runProgram({"/usr/bin/qpdf", "--check", pdf}, folder + "/qpdf.log"), 0)
        << readText(folder + "/qpdf.log");
    EXPECT_EQ(
        runProgram({"/usr/bin/pdftoppm", "-r", kResolution, "-singlefile", pdf, folder + "/fax"}),
        0);
    return readPpm(folder + "/fax.ppm", width, height);
}

// The fax data says white and black runs; whichever palette entry is white,
// the runs must render the same and as the picture that was coded.
TEST(EndToEndFax, HuffmanBitmapRendersWithEitherPaletteOrder) {
    std::string folder = scratchDir();
    int width = 0, height = 0;
    Assembled blackFirst = assemble(
        writtenPicture(folder, "bw.bmp", faxBitmap({{0, 0, 0}, {255, 255, 255}})), 17, folder);
    Bytes first = rendered(blackFirst.pdf, folder, width, height);
    Assembled whiteFirst = assemble(
        writtenPicture(folder, "wb.bmp", faxBitmap({{255, 255, 255}, {0, 0, 0}})), 17, folder);
    Bytes second = rendered(whiteFirst.pdf, folder, width, height);
    EXPECT_EQ(first, second);
    Bytes expected = pillowPixels(objectPictures() + "/fax.png").rgb;
    // Comparing the first is enough, as the second was found equal. The picture is pure black and
    // white, so no tolerance is needed.
    EXPECT_EQ(largestDifference(first, 40, 6, expected), 0);
    ASSERT_EQ(
        runProgram({"/usr/bin/pdfimages", "-list", folder + "/fax.pdf"}, folder + "/list.txt"), 0);
    // fax.pdf is now the document with white first.
    EXPECT_EQ(listedImage(readText(folder + "/list.txt"), "image").encoding, "ccitt");
}

// Page 2 of a JBIG2 file, an immediate generic region coded with MMR (the
// two-dimensional fax code): copied as page 1, it renders as coded.
TEST(EndToEndJbig2, GenericRegionPageRendersAsCoded) {
    std::string folder = scratchDir();
    Bytes region;
    // The region starts with width, height, x and y, then two flag bytes: 18 bytes in all. With
    // MMR no template pixels follow, so the coded data comes directly after.
    appendBe32(region, 40);
    appendBe32(region, 6);
    appendBe32(region, 0);
    appendBe32(region, 0);
    region.push_back(0);  // combination operator OR
    region.push_back(1);  // MMR
    Bytes coded = readFile(objectPictures() + "/fax.g4");
    region.insert(region.end(), coded.begin(), coded.end());
    // Page 1's region has the same 18 bytes but no coded data, so copying the wrong page cannot
    // give the picture.
    Bytes other = {0, 0, 0, 40, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Types 48 and 49 open and close a page, 38 is the immediate generic region and 51 ends the
    // file, belonging to page 0. Page 1 is 8 × 8, so the width tells the two apart.
    std::vector<Jbig2SegmentLayout> segments = {
        {0, 48, 1, false, 0, jbig2PageInformation(8, 8), {}},
        {1, 38, 1, false, 0, other, {}},
        {2, 49, 1, false, 0, {}, {}},
        {3, 48, 2, false, 0, jbig2PageInformation(40, 6), {}},
        {4, 38, 2, true, 0, region, {}},
        {5, 49, 2, false, 0, {}, {}},
        {6, 51, 0, false, 0, {}, {}},
    };
    std::string input = writtenPicture(folder, "two.jb2", buildJbig2(segments, true, 2).bytes);
    // Page 2, through dobmp's last argument.
    std::string out = folder + "/image.obj";
    int16_t width = 0, height = 0;
    int32_t mask = -1;
    // No side file or mask is asked for, so the document needs nothing beyond object 6.
    int32_t length = dobmp(input.c_str(), out.c_str(), kLengthObject, &width, &height, 0, 0, "", "",
                           nullptr, "", &mask, 17, "", 2);
    ASSERT_GT(length, 0);
    EXPECT_EQ(width, 40);
    PdfWriter pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3,
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 6] /Resources << /XObject "
               "<< /Im1 5 0 R >> >> /Contents 4 0 R >>");
    std::string content = "q 40 0 0 6 0 0 cm /Im1 Do Q";
    pdf.stream(4, withRawLength(Bytes(content.begin(), content.end())));
    pdf.stream(kImageObject, readFile(out));
    pdf.object(kLengthObject, std::to_string(length));
    std::string path = folder + "/jbig2.pdf";
    writeFile(path, pdf.finish());
    EXPECT_EQ(runProgram({"/usr/bin/qpdf", "--check", path}, folder + "/qpdf.log"), 0)
        << readText(folder + "/qpdf.log");
    Bytes expected = pillowPixels(objectPictures() + "/fax.png").rgb;
    int w = 0, h = 0;
    ASSERT_EQ(runProgram({"/usr/bin/pdftoppm", "-r", kResolution, "-singlefile", path,
                          folder + "/poppler"}),
              0);
    // The size is checked inside: 40 × 6 pixels at 16 device pixels of 3 bytes are 11520.
    EXPECT_EQ(largestDifference(readPpm(folder + "/poppler.ppm", w, h), 40, 6, expected), 0)
        << "pdftoppm";
    ASSERT_EQ(runProgram({"/usr/bin/mutool", "draw", "-q", "-r", kResolution, "-o",
                          folder + "/mupdf.ppm", path}),
              0);
    EXPECT_EQ(largestDifference(readPpm(folder + "/mupdf.ppm", w, h), 40, 6, expected), 0)
        << "mutool";
    ASSERT_EQ(runProgram({"/usr/bin/pdfimages", "-list", path}, folder + "/list.txt"), 0);
    EXPECT_EQ(listedImage(readText(folder + "/list.txt"), "image").encoding, "jbig2");
}

}  // namespace
}  // namespace pdfbytes::testing
