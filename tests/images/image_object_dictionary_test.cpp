// The image dictionary dobmp writes for every kind and every mask case, the
// numbers it hands back and the side files, as exact bytes.
#include <gtest/gtest.h>

#include <functional>

#include "image_object_support.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// Shared by the expected dictionaries below, for the picture and for its mask. It ends without a
// space, so whatever is appended has to start with one.
const std::string kHead = "<< /Type /XObject /Subtype /Image";

// Goes through objectPictures(), so the first call in a process also generates the pictures.
std::string picture(const std::string& name) {
    return objectPictures() + "/" + name;
}

Bytes zeros(size_t count) {
    return Bytes(count, 0);
}

// Sets two of the eight pixels to index 7 and never touches the other six. Those holes are what
// give the picture a mask of its own when maskNumber is 0. The palette entries are all the same
// colour because only the dictionary and the object numbers are compared.
BmpLayout rle8WithHoles() {
    BmpLayout l;
    l.width = 4;
    l.height = 2;
    l.bitsPerPixel = 8;
    l.compression = 1;
    l.palette = std::vector<Rgb>(256, Rgb{10, 20, 30});
    l.pixels = {2, 7, 0, 0, 0, 1};  // two pixels, end of line, end of bitmap
    return l;
}

// The first segment belongs to page 0 while info and region belong to page 1, and that makes it
// the one dobmp has to move to the side file. Its five data bytes are repeated in
// GlobalsFileHoldsTheGlobalsSegment, so change both together.
Jbig2File jbig2WithGlobals() {
    Jbig2SegmentLayout globals{0, 0, 0, false, 0, {1, 2, 3, 4, 5}, {}};
    Jbig2SegmentLayout info{1, 48, 1, false, 0, jbig2PageInformation(64, 32), {}};
    Jbig2SegmentLayout region{2, 38, 1, false, 0, {9, 9, 9}, {}};
    Jbig2SegmentLayout end{3, 51, 0, false, 0, {}, {}};
    return buildJbig2({globals, info, region, end}, false, 1);
}

// A JPEG 2000 file header with two components, then nothing to decode.
Bytes jp2TwoComponents() {
    // Box lengths count their own eight bytes of length and type. ihdr holds 4 + 4 + 2 + 4 = 14
    // bytes, so it declares 22, and jp2h around it declares 8 + 22 = 30. Adding a field means
    // raising both numbers.
    Bytes jp2 = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    appendBe32(jp2, 30);
    appendText(jp2, "jp2h");
    appendBe32(jp2, 22);
    appendText(jp2, "ihdr");
    appendBe32(jp2, 6);  // height
    appendBe32(jp2, 9);  // width
    appendBe16(jp2, 2);
    jp2.insert(jp2.end(), {7, 7, 0, 0});
    return jp2;
}

// One picture with its call and the expected outcome. The input is a function, so a built picture
// is written into the scratch folder of the running test and not while the table is set up.
// args.input stays unset here and is filled in by the test. maskNumber is the value dobmp must
// leave behind, not the one passed in.
struct DictionaryCase {
    const char* name;
    std::function<std::string(const std::string& folder)> input;
    DobmpArgs args;
    std::string dictionary;
    int32_t maskNumber;
    int32_t sideObject;  // -7: not written
};

// The expected object numbers count up from the length object. With length object 5 and no mask,
// the palette is 6. With an own mask, the mask takes 6, its length 7 and the palette 8. With a
// caller's mask 40, counting goes on from there and the palette is 41. The mask number handed back
// is the last one used for the mask: 22 for an own mask after length object 20, 7 or 40 for a
// caller's mask, 0 for an opaque picture.
std::vector<DictionaryCase> dictionaryCases() {
    // The own-mask cases expect line breaks around the /SMask entry. For an opaque picture a
    // percent sign precedes it, which in PDF starts a comment running to the end of the line. The
    // break after it keeps /ColorSpace and the rest of the dictionary in force.
    const std::string rgbaHead = kHead + " /Width 21 /Height 11 /Length 20 0 R";
    const std::string rgbaTail = " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter/FlateDecode";
    // For generated pictures, which are read where they lie, so the scratch folder is ignored.
    auto file = [](const char* name) {
        return [name](const std::string&) { return picture(name); };
    };
    // For pictures made in code. make runs only when the test asks for its input, and the file
    // goes into that test's folder.
    auto built = [](const char* name, std::function<Bytes()> make) {
        return [name, make](const std::string& folder) {
            return writtenPicture(folder, name, make());
        };
    };
    // The mask argument chooses the case: -1 asks for no mask, 0 for the picture's own, and a
    // positive number names an object the caller already has. kind is the key written before that
    // number, as /SMask 7 0 R or /Mask 7 0 R.
    auto args = [](int32_t a, int32_t mask, std::string kind = "SMask") {
        DobmpArgs d;
        d.lengthObject = a;
        d.maskNumber = mask;
        d.maskKind = kind;
        return d;
    };
    // Used with the grey JPEG, which gets a /Decode array only on request. The CMYK JPEG case
    // expects the same array with plain args, so there the inversion does not depend on this flag.
    DobmpArgs inverted = args(3, -1);
    inverted.invert = 1;
    DobmpArgs keyed = args(3, -1);
    keyed.colourKey = "[0 10 0 10 0 10]";
    // Same call as keyed, but its picture has a palette, and the expected dictionary then carries
    // no /Mask entry: the colour key is ignored without an error.
    DobmpArgs keyedIndexed = keyed;
    // The soft mask argument is a marker here and not a path. It makes dobmp write /ImageMask
    // true, and runDobmp knows the word and looks for no mask file. The mask number stays 0.
    DobmpArgs imageMask = args(3, 0, "Mask");
    imageMask.softMask = "ITSMASKIMAGE";
    // For version 14 the 16-bit picture is expected with 8 bits per component and without
    // /DecodeParms. With the default version the same file keeps its 16 bits and its PNG
    // predictor, which shows that the version alone makes the difference.
    DobmpArgs oldPdf = args(3, -1);
    oldPdf.pdfVersion = 14;
    return {
        {"bmp24",
         built("rgb.bmp",
               [] {
                   BmpLayout l;
                   l.width = 100;
                   l.height = 50;
                   l.pixels = zeros(300 * 50);
                   return buildBmp(l);
               }),
         args(12, -1),
         kHead + " /Width 100 /Height 50 /Length 12 0 R /ColorSpace /DeviceRGB "
                 "/BitsPerComponent 8 /Filter/FlateDecode>>\r\nstream\r\n",
         -1, -7},
        {"rgba_own_mask", file("rgba8.png"), args(20, 0),
         rgbaHead + "\r\n /SMask 21 0 R\r\n" + rgbaTail + ">>\r\nstream\r\n", 22, -7},
        {"opaque_mask_commented_out", file("opaque8.png"), args(20, 0),
         rgbaHead + "\r\n%/SMask 21 0 R\r\n" + rgbaTail + ">>\r\nstream\r\n", 0, -7},
        {"rgba_no_mask", file("rgba8.png"), args(20, -1), rgbaHead + rgbaTail + ">>\r\nstream\r\n",
         -1, -7},
        {"caller_soft_mask", file("rgba8.png"), args(20, 7),
         rgbaHead + " /SMask 7 0 R" + rgbaTail + ">>\r\nstream\r\n", 7, -7},
        {"caller_mask", file("rgba8.png"), args(20, 7, "Mask"),
         rgbaHead + " /Mask 7 0 R" + rgbaTail + ">>\r\nstream\r\n", 7, -7},
        {"palette_bmp", file("palette8.bmp"), args(5, -1),
         kHead + " /Width 37 /Height 19 /Length 5 0 R /ColorSpace [/Indexed /DeviceRGB 255 6 0 R] "
                 "/BitsPerComponent 8 /Filter/FlateDecode>>\r\nstream\r\n",
         -1, 6},
        {"palette_after_own_mask", built("rle8.bmp", [] { return buildBmp(rle8WithHoles()); }),
         args(5, 0),
         kHead + " /Width 4 /Height 2 /Length 5 0 R\r\n /SMask 6 0 R\r\n /ColorSpace [/Indexed "
                 "/DeviceRGB 255 8 0 R] /BitsPerComponent 8 /Filter/FlateDecode>>\r\nstream\r\n",
         7, 8},
        {"palette_after_caller_mask", file("palette8.bmp"), args(5, 40),
         kHead + " /Width 37 /Height 19 /Length 5 0 R /SMask 40 0 R /ColorSpace [/Indexed "
                 "/DeviceRGB 255 41 0 R] /BitsPerComponent 8 /Filter/FlateDecode>>\r\nstream\r\n",
         40, 41},
        {"cmyk_jpeg_inverted", file("cmyk.jpg"), args(3, -1),
         kHead +
             " /Width 37 /Height 19 /Length 3 0 R /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 "
             "0] /BitsPerComponent 8 /Filter/DCTDecode>>\r\nstream\r\n",
         -1, -7},
        {"grey_jpeg", file("grey.jpg"), args(3, -1),
         kHead + " /Width 37 /Height 19 /Length 3 0 R /ColorSpace /DeviceGray /BitsPerComponent 8 "
                 "/Filter/DCTDecode>>\r\nstream\r\n",
         -1, -7},
        {"grey_jpeg_inverted", file("grey.jpg"), inverted,
         kHead +
             " /Width 37 /Height 19 /Length 3 0 R /ColorSpace /DeviceGray /Decode [1 0 1 0 1 0 1 "
             "0] /BitsPerComponent 8 /Filter/DCTDecode>>\r\nstream\r\n",
         -1, -7},
        {"colour_key", file("rgb.jpg"), keyed,
         kHead +
             " /Width 37 /Height 19 /Length 3 0 R /ColorSpace /DeviceRGB /Mask [0 10 0 10 0 10] "
             "/BitsPerComponent 8 /Filter/DCTDecode>>\r\nstream\r\n",
         -1, -7},
        {"colour_key_not_for_indexed", file("palette4.png"), keyedIndexed,
         kHead + " /Width 37 /Height 19 /Length 3 0 R /ColorSpace [/Indexed /DeviceRGB 15 4 0 R] "
                 "/BitsPerComponent 4 /Filter/FlateDecode\r\n /DecodeParms<</BitsPerComponent "
                 "4/Colors 1/Columns 37/Predictor 15>>\r\n>>\r\nstream\r\n",
         -1, 4},
        {"jp2", file("rgb.jp2"), args(3, -1),
         kHead + " /Width 37 /Height 19 /Length 3 0 R /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                 "/Filter/JPXDecode /Intent/RelativeColorimetric>>\r\nstream\r\n",
         -1, -7},
        {"jp2_components_left_to_the_data", built("two.jp2", jp2TwoComponents), args(3, -1),
         kHead + " /Width 9 /Height 6 /Length 3 0 R /BitsPerComponent 8 /Filter/JPXDecode "
                 "/Intent/RelativeColorimetric>>\r\nstream\r\n",
         -1, -7},
        {"image_mask", file("grey8.png"), imageMask,
         kHead + " /Width 37 /Height 19 /Length 3 0 R /ColorSpace /DeviceGray /BitsPerComponent 8 "
                 "/ImageMask true  /Filter/FlateDecode\r\n /DecodeParms<</BitsPerComponent "
                 "8/Colors 1/Columns 37/Predictor 15>>\r\n>>\r\nstream\r\n",
         0, -7},
        {"rgb16_for_pdf14", file("rgb16.png"), oldPdf,
         kHead + " /Width 5 /Height 4 /Length 3 0 R /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                 "/Filter/FlateDecode>>\r\nstream\r\n",
         -1, -7},
        {"rgb16_for_pdf17", file("rgb16.png"), args(3, -1),
         kHead + " /Width 5 /Height 4 /Length 3 0 R /ColorSpace /DeviceRGB /BitsPerComponent 16 "
                 "/Filter/FlateDecode\r\n /DecodeParms<</BitsPerComponent 16/Colors 3/Columns "
                 "5/Predictor 15>>\r\n>>\r\nstream\r\n",
         -1, -7},
        {"jbig2_globals", built("globals.jb2", [] { return jbig2WithGlobals().bytes; }),
         args(30, -1),
         kHead + " /Width 64 /Height 32 /Length 30 0 R /ColorSpace /DeviceGray /BitsPerComponent 1 "
                 "/Filter/JBIG2Decode /DecodeParms<</JBIG2Globals 31 0 R>>>>\r\nstream\r\n",
         -1, 31},
        {"os2_huffman",
         built("huffman.bmp",
               [] {
                   // Compression 3 together with the 64-byte info header must come out as
                   // CCITTFaxDecode. Columns and Rows repeat the 16 by 2 size below, and the two
                   // palette entries lead to an /Indexed space with highest index 1 and side
                   // object 4.
                   BmpLayout l;
                   l.infoSize = 64;
                   l.width = 16;
                   l.height = 2;
                   l.bitsPerPixel = 1;
                   l.compression = 3;
                   l.palette = {{255, 255, 255}, {0, 0, 0}};
                   l.pixels = {0x00, 0x1C, 0x11};
                   return buildBmp(l, true);
               }),
         args(3, -1),
         kHead + " /Width 16 /Height 2 /Length 3 0 R /ColorSpace [/Indexed /DeviceRGB 1 4 0 R] "
                 "/BitsPerComponent 1 /Filter/CCITTFaxDecode\r\n /DecodeParms<</K 0/BlackIs1 "
                 "true/Columns 16/Rows 2>>\r\n>>\r\nstream\r\n",
         -1, 4},
    };
}

class ImageDictionary : public ::testing::TestWithParam<DictionaryCase> {};

// Copies the arguments because the parameter is const and the input path is known only once the
// folder exists. The result must equal the number of bytes after the stream line, so the
// dictionary is not counted in it.
TEST_P(ImageDictionary, IsWrittenAsTheHostExpects) {
    const DictionaryCase& c = GetParam();
    std::string folder = scratchDir();
    DobmpArgs args = c.args;
    args.input = c.input(folder);
    DobmpRun run = runDobmp(args, folder);
    // Stops here on failure, since the dictionary and data would then say nothing about this
    // picture.
    ASSERT_GE(run.result, 0);
    EXPECT_EQ(run.dictionary, c.dictionary);
    EXPECT_EQ(run.maskNumber, c.maskNumber);
    EXPECT_EQ(run.sideObject, c.sideObject);
    EXPECT_EQ(run.result, static_cast<int32_t>(run.data.size()));
    // The number and the file have to agree: no side object means no file, and a reported object
    // means there is one.
    EXPECT_EQ(run.sideFileExists, c.sideObject != -7);
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, ImageDictionary, ::testing::ValuesIn(dictionaryCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The second call names a file that does not exist. Both sizes must then still read -1, so a
// caller can't mistake a failed call for a picture with a size.
TEST(ImageObjectNumbers, WidthAndHeightComeBackOnSuccessOnly) {
    std::string folder = scratchDir();
    DobmpRun ok = runDobmp({.input = picture("rgb24.bmp")}, folder);
    EXPECT_EQ(ok.width, 37);
    EXPECT_EQ(ok.height, 19);
    DobmpRun refused = runDobmp({.input = picture("rgb24.bmp") + ".missing"}, folder);
    EXPECT_EQ(refused.result, -500);
    EXPECT_EQ(refused.width, -1);
    EXPECT_EQ(refused.height, -1);
}

// With length object 20 the mask is object 21 and its own length object 22, the number its
// dictionary has to name. The file holds 21 * 11 = 231 sample bytes, one for each pixel, although
// the dictionary already names FlateDecode.
TEST(ImageObjectSoftMask, OwnMaskDictionaryNamesItsLengthObject) {
    std::string folder = scratchDir();
    DobmpRun run =
        runDobmp({.input = picture("rgba8.png"), .lengthObject = 20, .maskNumber = 0}, folder);
    ASSERT_GT(run.result, 0);
    ASSERT_TRUE(run.maskFileExists);
    EXPECT_EQ(run.maskDictionary, kHead +
                                      " /Width 21 /Height 11 /Length 22 0 R /ColorSpace "
                                      "/DeviceGray /BitsPerComponent 8 "
                                      "/Filter/FlateDecode>>\r\nstream\r\n");
    EXPECT_EQ(run.maskSamples.size(), 21u * 11u);
}

// An opaque picture still gets a mask file, but it ends right after the stream line. Whoever reads
// it has to cope with zero samples.
TEST(ImageObjectSoftMask, OpaqueMaskFileKeepsItsDictionaryOnly) {
    std::string folder = scratchDir();
    DobmpRun run =
        runDobmp({.input = picture("opaque8.png"), .lengthObject = 20, .maskNumber = 0}, folder);
    ASSERT_GT(run.result, 0);
    ASSERT_TRUE(run.maskFileExists);
    EXPECT_EQ(run.maskDictionary.substr(0, kHead.size()), kHead);
    EXPECT_TRUE(run.maskSamples.empty());
}

// Covers both ways of not asking for the picture's own mask: none at all, and one the caller
// supplies. runDobmp deletes smask.out before each call, so the loop can share a folder.
TEST(ImageObjectSoftMask, NoMaskFileWithoutOwnMask) {
    std::string folder = scratchDir();
    for (int32_t mask : {-1, 7}) {
        DobmpRun run = runDobmp(
            {.input = picture("rgba8.png"), .lengthObject = 20, .maskNumber = mask}, folder);
        ASSERT_GT(run.result, 0);
        EXPECT_FALSE(run.maskFileExists) << mask;
    }
}

// Each entry differs in all three channels, for example entry 15 is 15, 115, 215, so swapped
// channels or a shifted table would show. The side file has no header: 16 entries give exactly 48
// bytes.
TEST(ImageObjectSideFiles, PaletteFileHoldsTheEntriesAsRgb) {
    std::string folder = scratchDir();
    BmpLayout l;
    l.width = 2;
    l.height = 1;
    l.bitsPerPixel = 4;
    for (uint8_t i = 0; i < 16; ++i) {
        l.palette.push_back({i, static_cast<uint8_t>(100 + i), static_cast<uint8_t>(200 + i)});
    }
    // Two 4-bit pixels, indexes 1 and 15, share the first byte. The other three pad the row to the
    // four bytes a BMP row needs.
    l.pixels = {0x1F, 0, 0, 0};
    DobmpRun run = runDobmp({.input = writtenPicture(folder, "p4.bmp", buildBmp(l))}, folder);
    ASSERT_GT(run.result, 0);
    Bytes expected;
    for (const Rgb& entry : l.palette) {
        expected.insert(expected.end(), entry.begin(), entry.end());
    }
    EXPECT_EQ(run.sideFile, expected);
}

TEST(ImageObjectSideFiles, GlobalsFileHoldsTheGlobalsSegment) {
    std::string folder = scratchDir();
    Jbig2File file = jbig2WithGlobals();
    DobmpRun run = runDobmp(
        {.input = writtenPicture(folder, "g.jb2", file.bytes), .lengthObject = 30}, folder);
    ASSERT_GT(run.result, 0);
    // The header is taken from the built file itself, so the test doesn't repeat how buildJbig2
    // encodes it. The segment has to arrive whole, header first and then its data.
    Bytes expected(file.bytes.begin() + file.headerOffsets[0],
                   file.bytes.begin() + file.headerOffsets[0] + file.headerLengths[0]);
    expected.insert(expected.end(), {1, 2, 3, 4, 5});
    EXPECT_EQ(run.sideFile, expected);
}

}  // namespace
}  // namespace pdfbytes::testing
