// What dobmp refuses and how damaged pictures end: a documented code, an
// existing output left alone when nothing was written, nothing read or
// written outside the picture.
#include <gtest/gtest.h>

#include "image_object_support.h"
#include "pdfbytes.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// Both compression values get the same four bytes, a JPEG start marker and end marker with no
// image between them.
Bytes bitmapWrapping(uint32_t compression) {
    BmpLayout l;
    l.bitsPerPixel = 0;
    l.compression = compression;
    l.pixels = {0xFF, 0xD8, 0xFF, 0xD9};
    return buildBmp(l);
}

// Only the component count varies; the segment length 0x000B and the one component entry stay the
// same for each count.
Bytes jpegWithComponents(uint8_t count) {
    return {0xFF, 0xD8, 0xFF,  0xC0, 0x00, 0x0B, 8,    0x00, 0x10,
            0x00, 0x10, count, 1,    0x11, 0,    0xFF, 0xD9};
}

// The order of the calls is the order in the file: a PNG needs its signature first, then IHDR, and
// IEND last.
Bytes interlacedPng() {
    Bytes png = pngSignature();
    appendPngChunk(png, "IHDR", pngHeaderData(4, 4, 8, 2, 1));
    appendPngChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    appendPngChunk(png, "IEND", {});
    return png;
}

// pixelBytes is given apart from the size so that a case can supply too little data. At 24 bits a
// row of 4 pixels takes 12 bytes and 3 rows take 36: 48 bytes are enough, 30 end in the middle of
// the last row.
Bytes rgbBitmap(int width, int height, size_t pixelBytes, uint32_t pixelOffset = 0) {
    BmpLayout l;
    l.width = width;
    l.height = height;
    l.pixels = Bytes(pixelBytes, 0x40);
    Bytes bmp = buildBmp(l);
    // 0 keeps the offset buildBmp wrote. Another value replaces the four bytes at 10 to 13, lowest
    // byte first: 5000 is 0x1388, stored as 88 13 00 00.
    if (pixelOffset != 0) {
        for (size_t i = 0; i < 4; ++i) {
            bmp[10 + i] = static_cast<uint8_t>(pixelOffset >> (8 * i));
        }
    }
    return bmp;
}

// input is a function and not a path because the scratch folder is known only once the test runs.
// name also becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct RefusalCase {
    const char* name;
    std::function<std::string(const std::string& folder)> input;
    int32_t result;
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// The list is made when the suite is instantiated, before a test body runs. No picture is written
// at that point; each one is made when its test calls input.
std::vector<RefusalCase> refusals() {
    // The returned lambda outlives this call, so it captures by value. It keeps only the pointer
    // in name, which therefore has to be a string literal or live as long.
    auto built = [](const char* name, std::function<Bytes()> make) {
        return [name, make](const std::string& folder) {
            return writtenPicture(folder, name, make());
        };
    };
    // These pictures already exist, so the folder argument goes unused.
    auto pillow = [](const char* name) {
        return [name](const std::string&) { return pillowPictures() + "/" + name; };
    };
    return {
        {"gif", pillow("picture.gif"), -1},
        {"tiff", pillow("little.tif"), -1},
        {"enhanced_metafile",
         built("m.emf",
               [] {
                   Bytes emf = {0x01, 0, 0, 0, 0x6C, 0, 0, 0};
                   emf.resize(40, 0);
                   return emf;
               }),
         -1},
        {"interlaced_png", built("i.png", interlacedPng), -1},
        {"bitmap_wrapping_jpeg", built("w4.bmp", [] { return bitmapWrapping(4); }), -1},
        {"bitmap_wrapping_png", built("w5.bmp", [] { return bitmapWrapping(5); }), -1},
        {"jpeg_two_components", built("two.jpg", [] { return jpegWithComponents(2); }), -1},
        {"unknown_format",
         built("x.bin",
               [] {
                   return Bytes{'X', 'Y', 'Z'};
               }),
         -1},
        {"pixel_offset_beyond_file", built("far.bmp", [] { return rgbBitmap(4, 3, 48, 5000); }),
         -1},
        {"rows_missing", built("cut.bmp", [] { return rgbBitmap(4, 3, 30); }), -1},
        {"negative_width", built("neg.bmp", [] { return rgbBitmap(-4, 3, 48); }), -1},
        {"missing_input", [](const std::string& folder) { return folder + "/none.png"; }, -500},
    };
}

class Refused : public ::testing::TestWithParam<RefusalCase> {};

// The output, width, mask and side number start with values that a write would change, and the
// soft mask file does not exist yet. After a refusal everything must still be as it was, whichever
// code came back.
TEST_P(Refused, ReturnsItsCodeAndLeavesTheOutputAlone) {
    std::string folder = scratchDir();
    std::string input = GetParam().input(folder);
    writeFile(folder + "/object.out", std::string("kept"));
    int16_t width = -1;
    // 0 asks dobmp for a mask object of its own, so a soft mask file could appear if the refusal
    // came too late.
    int32_t mask = 0;
    int32_t side = -7;
    std::string out = folder + "/object.out";
    std::string softMask = folder + "/smask.out";
    int32_t result = dobmp(input.c_str(), out.c_str(), 5, &width, nullptr, 0, 0, "",
                           (folder + "/side").c_str(), &side, softMask.c_str(), &mask, 17, "", 1);
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(readText(out), "kept");
    EXPECT_EQ(width, -1);
    EXPECT_EQ(mask, 0);
    EXPECT_EQ(side, -7);
    EXPECT_FALSE(fileExists(softMask));
}

// The last argument names each test after its case instead of its index, so a failure shows which
// picture it was.
INSTANTIATE_TEST_SUITE_P(Pictures, Refused, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

// A number the dictionary would name outside 1 .. 2^31 - 1 is refused
// before the output is touched; the largest numbers that fit are written.
TEST(ImageObjectFailures, ObjectNumbersThatWouldNotFitAreRefused) {
    constexpr int32_t kMost = INT32_MAX;
    // lengthObject is the a of the remarks below. maskNumber is -1 for no mask, 0 for a mask of
    // dobmp's own, otherwise the host's mask number. With a = 2147483645 the own mask takes
    // 2147483646 and its length 2147483647, the last number that fits; one higher and the length
    // would need 2^31.
    struct Case {
        const char* picture;
        int32_t lengthObject;
        int32_t maskNumber;
        int32_t result;  // 1: written
    } cases[] = {
        {"rgba8.png", 0, -1, -1},            // /Length 0 0 R
        {"rgba8.png", -1, -1, -1},           // /Length -1 0 R
        {"rgba8.png", kMost, -1, 1},         // no mask: only a itself
        {"rgba8.png", kMost - 2, 0, 1},      // own mask a + 1, its length a + 2
        {"rgba8.png", kMost - 1, 0, -1},     // a + 2 wraps
        {"palette8.bmp", kMost - 1, -1, 1},  // palette at a + 1
        {"palette8.bmp", kMost, -1, -1},     // palette at a + 1 wraps
        {"palette8.bmp", 5, kMost, -1},      // palette after the host's mask wraps
        {"palette8.bmp", 5, kMost - 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " a=" + std::to_string(c.lengthObject));
        std::string folder = scratchDir();
        std::string out = folder + "/object.out";
        // Known contents, so that a refusal can be told from a run that emptied or replaced the
        // file.
        writeFile(out, std::string("kept"));
        DobmpArgs args{.input = objectPictures() + "/" + c.picture,
                       .lengthObject = c.lengthObject,
                       .maskNumber = c.maskNumber};
        DobmpRun run = runDobmp(args, folder);
        if (c.result == 1) {
            EXPECT_GT(run.result, 0);
            // A number that wrapped would be printed as negative, such as " -2147483648", so a
            // space followed by a minus gives it away.
            EXPECT_EQ(run.dictionary.find(" -"), std::string::npos) << run.dictionary;
        } else {
            EXPECT_EQ(run.result, c.result);
            EXPECT_EQ(readText(out), "kept");
            EXPECT_EQ(run.maskNumber, c.maskNumber);
            EXPECT_FALSE(run.maskFileExists);
            EXPECT_FALSE(run.sideFileExists);
        }
    }
}

// With ITSMASKIMAGE as the soft mask argument the picture itself is to be a mask. Colour is
// refused, and so is grey with an alpha channel.
TEST(ImageObjectFailures, ImageMaskMustBeGreyscale) {
    std::string folder = scratchDir();
    DobmpArgs args{.input = objectPictures() + "/rgb8.png", .softMask = "ITSMASKIMAGE"};
    EXPECT_EQ(runDobmp(args, folder).result, -100);
    args.input = objectPictures() + "/greyalpha8.png";
    EXPECT_EQ(runDobmp(args, folder).result, -100);
    // Plain grey goes through with the same arguments, so the two refusals above are due to the
    // pictures.
    args.input = objectPictures() + "/grey.jpg";
    EXPECT_GT(runDobmp(args, folder).result, 0);
}

TEST(ImageObjectFailures, PathsThatCannotBeOpened) {
    std::string folder = scratchDir();
    std::string input = objectPictures() + "/rgba8.png";
    // rgba8.png with mask 0 needs a mask file as well as the output, which the last call depends
    // on.
    int32_t mask = 0;
    EXPECT_EQ(
        dobmp(input.c_str(), "", 5, nullptr, nullptr, 0, 0, "", "", nullptr, "", &mask, 17, "", 1),
        PDFBYTES_DOBMP_NOT_OPENED);
    std::string missingFolder = folder + "/no/such/folder/out";
    EXPECT_EQ(dobmp(input.c_str(), missingFolder.c_str(), 5, nullptr, nullptr, 0, 0, "", "",
                    nullptr, "", &mask, 17, "", 1),
              PDFBYTES_DOBMP_NOT_OPENED);
    // Here the output can be opened and only the mask path fails, which has a code of its own.
    DobmpRun run = runDobmp({.input = input, .maskNumber = 0, .softMask = missingFolder}, folder);
    EXPECT_EQ(run.result, -51);
}

// The width and height pointers are null here, and the run still succeeds.
TEST(ImageObjectFailures, SideFileThatCannotBeWrittenIsNoError) {
    std::string folder = scratchDir();
    std::string input = objectPictures() + "/palette8.bmp";
    std::string out = folder + "/object.out";
    int32_t side = -7;
    int32_t mask = -1;
    int32_t result = dobmp(input.c_str(), out.c_str(), 5, nullptr, nullptr, 0, 0, "",
                           (folder + "/no/such/palette").c_str(), &side, "", &mask, 17, "", 1);
    EXPECT_GT(result, 0);
    // The palette keeps its number, 5 + 1, although its file could not be written.
    EXPECT_EQ(side, 6);
}

// /dev/full opens normally but fails writes as if the disk were full, so the code comes from
// writing and not from opening. It exists only on some systems, hence the skip.
TEST(ImageObjectFailures, WriteFailureIsReported) {
    if (!fileExists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::string input = objectPictures() + "/rgb24.bmp";
    int32_t mask = -1;
    int32_t result = dobmp(input.c_str(), "/dev/full", 5, nullptr, nullptr, 0, 0, "", "", nullptr,
                           "", &mask, 17, "", 1);
    EXPECT_EQ(result, -602);
}

TEST(ImageObjectDamage, RunLengthDataPastTheBitmapIsDropped) {
    std::string folder = scratchDir();
    BmpLayout l;
    l.width = 3;
    l.height = 2;
    l.bitsPerPixel = 8;
    l.compression = 1;
    l.palette = std::vector<Rgb>(256, Rgb{1, 2, 3});
    // Runs past the row, deltas past the bitmap, an absolute run cut short.
    l.pixels = {200, 5, 0, 0, 2, 6, 0, 2, 255, 255, 9, 9, 0, 0, 0, 200, 1};
    DobmpRun run = runDobmp(
        {.input = writtenPicture(folder, "wild.bmp", buildBmp(l)), .maskNumber = 0}, folder);
    ASSERT_GT(run.result, 0);
    // The run of 200 fives fills the bottom row and the rest is dropped. 0 0 moves up a row, where
    // two sixes land; the delta of 255, 255 leaves the bitmap, so the nines vanish, and the last
    // run adds nothing. Rows come out top first: 6 6 0, then 5 5 5, with 0 where no data reached.
    EXPECT_EQ(inflateAll(run.data), (Bytes{6, 6, 0, 5, 5, 5}));
}

TEST(ImageObjectDamage, Jbig2SegmentsReachingPastTheFileAreCutThere) {
    std::string folder = scratchDir();
    Jbig2SegmentLayout info{0, 48, 1, false, 0, jbig2PageInformation(16, 16), {}};
    // The last value is the data length the segment header claims, about 2 GB, while only four
    // bytes follow.
    Jbig2SegmentLayout region{1, 38, 1, false, 0, {1, 2, 3, 4}, 0x7FFFFFF0};
    Jbig2File file = buildJbig2({info, region}, true, 1);
    DobmpRun run = runDobmp({.input = writtenPicture(folder, "cut.jb2", file.bytes)}, folder);
    ASSERT_GE(run.result, 0);
    // From the header of the second segment to the end of the file: what must be left of the
    // region once it is cut.
    Bytes tail(file.bytes.begin() + file.headerOffsets[1], file.bytes.end());
    // Without this check, end() - tail.size() below could point before the start of the data.
    ASSERT_GE(run.data.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), run.data.end() - tail.size()));
}

}  // namespace
}  // namespace pdfbytes::testing
