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
constexpr int32_t kLengthObject = 6;

class PdfWriter {
  public:
    void object(int32_t number, const std::string& body) {
        offsets_[number] = text_.size();
        text_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    void stream(int32_t number, const Bytes& dictionaryAndData) {
        offsets_[number] = text_.size();
        text_ += std::to_string(number) + " 0 obj\n";
        text_.append(dictionaryAndData.begin(), dictionaryAndData.end());
        text_ += "\r\nendstream\nendobj\n";
    }
    std::string finish() {
        int32_t count = offsets_.rbegin()->first + 1;
        size_t xref = text_.size();
        text_ += "xref\n0 " + std::to_string(count) + "\n0000000000 65535 f \n";
        for (int32_t n = 1; n < count; ++n) {
            char line[32];
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets_.at(n));
            text_ += line;
        }
        text_ += "trailer\n<< /Size " + std::to_string(count) + " /Root 1 0 R >>\nstartxref\n" +
                 std::to_string(xref) + "\n%%EOF\n";
        return text_;
    }

  private:
    std::string text_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::map<int32_t, size_t> offsets_;
};

Bytes withRawLength(const Bytes& data) {
    std::string head = "<< /Length " + std::to_string(data.size()) + " >>\nstream\r\n";
    Bytes out(head.begin(), head.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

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
    std::filesystem::remove(side);
    int16_t width = 0, height = 0;
    int32_t sideObject = 0, maskNumber = 0;
    int32_t length =
        dobmp(picture.c_str(), out.c_str(), kLengthObject, &width, &height, 0, 0, "", side.c_str(),
              &sideObject, mask.c_str(), &maskNumber, pdfVersion, "SMask", 1);
    EXPECT_GE(length, 0) << picture;
    a.width = width;
    a.height = height;
    PdfWriter pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "] /Resources << /XObject << /Im1 " +
                      std::to_string(kImageObject) + " 0 R >> >> /Contents 4 0 R >>");
    std::string content =
        "q " + std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im1 Do Q";
    pdf.stream(4, withRawLength(Bytes(content.begin(), content.end())));
    pdf.stream(kImageObject, readFile(out));
    pdf.object(kLengthObject, std::to_string(length));
    if (maskNumber == kLengthObject + 2) {
        a.softMask = true;
        int32_t maskLength = 0;
        std::string zipped = folder + "/mask.z";
        EXPECT_EQ(zipFile(mask.c_str(), zipped.c_str(), "FlateDecode", &maskLength), 1);
        pdf.stream(kLengthObject + 1, readFile(zipped));
        pdf.object(kLengthObject + 2, std::to_string(maskLength));
    }
    if (fileExists(side)) {
        // Numbers an opaque mask left unused stay objects, so the table has no gap.
        for (int32_t n = kLengthObject + 1; n < sideObject; ++n) {
            if (n > kLengthObject + 2 || !a.softMask) {
                pdf.object(n, "null");
            }
        }
        pdf.stream(sideObject, withRawLength(readFile(side)));
    }
    a.pdf = pdf.finish();
    return a;
}

Bytes readPpm(const std::string& path, int& width, int& height) {
    Bytes file = readFile(path);
    std::string text(file.begin(), file.end());
    int maxValue = 0, consumed = 0;
    if (std::sscanf(text.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3) {
        ADD_FAILURE() << "not a PPM: " << path;
        return {};
    }
    return Bytes(file.begin() + consumed + 1, file.end());
}

Bytes compositeOnWhite(const PillowPixels& pixels) {
    Bytes out = pixels.rgb;
    if (pixels.alpha.empty()) {
        return out;
    }
    for (size_t i = 0; i < out.size(); ++i) {
        int a = pixels.alpha[i / 3];
        out[i] = static_cast<uint8_t>((out[i] * a + 255 * (255 - a) + 127) / 255);
    }
    return out;
}

// Poppler smooths images drawn at less than four times their size, so both
// viewers render at 4 device pixels per image pixel and the centre of each
// block is compared.
constexpr int kScale = 4;
const std::string kResolution = std::to_string(72 * kScale);

int largestDifference(const Bytes& rendered, int width, int height, const Bytes& expected) {
    if (rendered.size() != expected.size() * kScale * kScale) {
        ADD_FAILURE() << "sizes " << rendered.size() << " and " << expected.size();
        return 256;
    }
    int most = 0;
    size_t stride = static_cast<size_t>(width) * kScale * 3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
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

struct ListedImage {
    int width = 0;
    int height = 0;
    std::string encoding;
};

// The first line of `pdfimages -list` of that type.
ListedImage listedImage(const std::string& list, const std::string& type) {
    ListedImage image;
    size_t at = 0;
    while ((at = list.find('\n', at)) != std::string::npos) {
        ++at;
        char kind[16] = {}, colour[16] = {}, encoding[16] = {};
        int page = 0, number = 0, components = 0, bits = 0;
        if (std::sscanf(list.c_str() + at, "%d %d %15s %d %d %15s %d %d %15s", &page, &number, kind,
                        &image.width, &image.height, colour, &components, &bits, encoding) == 9 &&
            kind == type) {
            image.encoding = encoding;
            return image;
        }
    }
    return {};
}

struct EndToEndCase {
    const char* name;
    std::string picture;  // in objectPictures(), or a bitmap built below
    int32_t pdfVersion;
    int tolerance;
    const char* encoding;  // pdfimages' name for the filter
    Bytes expected{};      // when Pillow cannot say (run-length holes)
    // MuPDF's JPEG 2000 decoding of the same lossless file strays by up to
    // 31 at the picture's sharpest edge, and by 1 elsewhere.
    int mutoolTolerance = -1;
};

// 4 × 2, bottom-up: the bottom row draws two pixels of colour 1 and ends,
// the top row four of colour 2.
Bytes bitmapWithHoles() {
    BmpLayout l;
    l.width = 4;
    l.height = 2;
    l.bitsPerPixel = 8;
    l.compression = 1;
    l.palette = std::vector<Rgb>(256, Rgb{0, 0, 0});
    l.palette[1] = {200, 40, 0};
    l.palette[2] = {0, 90, 250};
    l.pixels = {2, 1, 0, 0, 4, 2, 0, 1};
    return buildBmp(l);
}

std::vector<EndToEndCase> endToEndCases() {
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
        {"png_palette8", "palette8.png", 17, 1, "image"},
        {"png_rgba", "rgba8.png", 17, 2, "image"},
        {"png_rgba_pdf14", "rgba8.png", 14, 2, "image"},
        {"png_greyalpha", "greyalpha8.png", 17, 2, "image"},
        {"png_rgba16", "rgba16.png", 17, 2, "image"},
        {"png_rgba16_pdf14", "rgba16.png", 14, 2, "image"},
        {"png_opaque", "opaque8.png", 17, 1, "image"},
        {"jpeg", "rgb.jpg", 17, 12, "jpeg"},
        {"jpeg_grey", "grey.jpg", 17, 12, "jpeg"},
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
    EXPECT_EQ(
        runProgram({"/usr/bin/qpdf", "--check", pdf}, folder + "/qpdf.log", folder + "/qpdf.err"),
        0)
        << readText(folder + "/qpdf.log") << readText(folder + "/qpdf.err");

    Bytes expected = c.expected.empty() ? compositeOnWhite(pillowPixels(picture)) : c.expected;
    int width = 0, height = 0;
    ASSERT_EQ(runProgram(
                  {"/usr/bin/pdftoppm", "-r", kResolution, "-singlefile", pdf, folder + "/poppler"},
                  "", folder + "/poppler.err"),
              0);
    Bytes poppler = readPpm(folder + "/poppler.ppm", width, height);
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
    EXPECT_EQ(image.encoding, c.encoding) << list;
    ListedImage mask = listedImage(list, "smask");
    EXPECT_EQ(mask.width != 0, a.softMask) << list;
}

INSTANTIATE_TEST_SUITE_P(Pictures, EndToEnd, ::testing::ValuesIn(endToEndCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pdfbytes::testing
