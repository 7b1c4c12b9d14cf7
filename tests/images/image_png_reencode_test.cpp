// PNG pictures with alpha, or 16-bit samples before PDF 1.5: inflated,
// unfiltered, split into colour and soft mask, compressed again, through a
// new temporary file beside the output that never stays behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdfbytes.h"

#include "image_object_support.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// These files are shared by all tests of the program; a test that looks for files beside its input
// copies the picture into its own folder first.
std::string picture(const std::string& name) {
    return objectPictures() + "/" + name;
}

// 16-bit samples are stored high byte first, so reducing them to 8 bits keeps the first of each
// pair: 12 34 becomes 12, cut and not rounded.
Bytes highBytes(const Bytes& samples) {
    Bytes out;
    for (size_t i = 0; i < samples.size(); i += 2) {
        out.push_back(samples[i]);
    }
    return out;
}

// Pillow gives grey pictures as RGB with three equal channels; the first of each is the grey
// sample.
Bytes greyOf(const Bytes& rgb) {
    Bytes out;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        out.push_back(rgb[i]);
    }
    return out;
}

// One picture at one PDF version. 16-bit pictures keep 16 bits at 17 and are written with 8 at 14,
// where PDF has no 16-bit samples yet.
struct ReencodeCase {
    const char* file;
    int32_t pdfVersion;
    bool grey;
    int bits;  // of the samples written
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const ReencodeCase& c, std::ostream* out) {
    *out << c.file;
}

class PngReencoding : public ::testing::TestWithParam<ReencodeCase> {};

TEST_P(PngReencoding, ColourAndMaskAreTheSamplesOfThePicture) {
    const ReencodeCase& c = GetParam();
    std::string folder = scratchDir();
    std::string input = folder + "/" + c.file;
    // Input and output share one folder this way, so the search for temporary files at the end
    // covers both places.
    std::filesystem::copy_file(picture(c.file), input);
    DobmpRun run = runDobmp(
        {.input = input, .lengthObject = 8, .maskNumber = 0, .pdfVersion = c.pdfVersion}, folder);
    ASSERT_GT(run.result, 0);
    // With the length in object 8, the mask stream is 9 and the mask's length 10.
    EXPECT_EQ(run.maskNumber, 10);
    // The spaces on both sides make the whole number match, not the start of a longer one.
    EXPECT_NE(run.dictionary.find(" /BitsPerComponent " + std::to_string(c.bits) + " "),
              std::string::npos);
    EXPECT_NE(run.maskDictionary.find(" /BitsPerComponent " + std::to_string(c.bits) + " "),
              std::string::npos);
    // The image data is compressed while the soft mask file holds plain samples, which is why only
    // the colour is inflated before comparing.
    Bytes colour = inflateAll(run.data);
    if (c.bits == 16) {
        // Pillow gives 8 bits: the samples are the ones the picture was made of.
        EXPECT_EQ(colour, readFile(picture(c.file) + ".colour"));
        EXPECT_EQ(run.maskSamples, readFile(picture(c.file) + ".alpha"));
    } else {
        PillowPixels pillow = pillowPixels(input);
        EXPECT_EQ(colour, c.grey ? greyOf(pillow.rgb) : pillow.rgb);
        EXPECT_EQ(run.maskSamples, pillow.alpha);
        // Pictures made from 16-bit samples have these files beside them; here they show that the
        // 8 bits written are the high bytes, independently of how Pillow reduces them.
        if (std::filesystem::exists(picture(c.file) + ".colour")) {
            EXPECT_EQ(colour, highBytes(readFile(picture(c.file) + ".colour")));
        }
    }
    EXPECT_TRUE(temporaryFiles(folder).empty());
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngReencoding,
                         ::testing::Values(ReencodeCase{"rgba8.png", 17, false, 8},
                                           ReencodeCase{"rgba8.png", 14, false, 8},
                                           ReencodeCase{"greyalpha8.png", 17, true, 8},
                                           ReencodeCase{"rgba16.png", 17, false, 16},
                                           ReencodeCase{"rgba16.png", 14, false, 8},
                                           ReencodeCase{"greyalpha16.png", 17, true, 16},
                                           ReencodeCase{"greyalpha16.png", 14, true, 8}),
                         [](const auto& info) {
                             // Test names may not contain a dot, and the same picture appears with
                             // two versions: "rgba8.png" at 17 becomes "rgba8_pdf17".
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             return name + "_pdf" + std::to_string(info.param.pdfVersion);
                         });

// Compares compressed bytes, not samples: streams of another level or with other flush points
// could inflate to the same picture and go unnoticed.
TEST(PngReencodingRhythm, LevelNineWithASyncFlushPerStagingArea) {
    std::string folder = scratchDir();
    // There is no alpha here; 16-bit samples at version 14 are reason enough to compress again.
    DobmpRun run = runDobmp({.input = picture("rgb16.png"), .pdfVersion = 14}, folder);
    ASSERT_GT(run.result, 0);
    EXPECT_FALSE(run.maskFileExists);
    Bytes samples = highBytes(readFile(picture("rgb16.png") + ".colour"));
    writeFile(folder + "/samples.raw", samples);
    ASSERT_EQ(runPython({testScriptPath("images/zlib_rhythm.py"), folder + "/samples.raw", "9",
                         folder + "/expected.z"}),
              0);
    EXPECT_EQ(run.data, readFile(folder + "/expected.z"));
}

// The picture's zlib stream with one byte changed past its header.
Bytes damagedImageData(Bytes png) {
    // Starts after the 8-byte signature. Each chunk is length, type, data and CRC, so the next one
    // is 12 + length further: IHDR with 13 bytes of data leads from 8 to 33.
    for (size_t at = 8; at + 8 < png.size();) {
        size_t length = size_t{png[at]} << 24 | size_t{png[at + 1]} << 16 |
                        size_t{png[at + 2]} << 8 | png[at + 3];
        if (std::string(png.begin() + static_cast<ptrdiff_t>(at + 4),
                        png.begin() + static_cast<ptrdiff_t>(at + 8)) == "IDAT") {
            // This is the second byte of the data. The two header bytes must form a multiple of
            // 31: 78 9C does, 78 C9 does not. The chunk's CRC keeps its old value.
            png[at + 8 + 1] ^= 0x55;  // the zlib header check fails
            return png;
        }
        at += 12 + length;
    }
    // The picture goes back unchanged, so the failure has to be recorded here.
    ADD_FAILURE() << "no IDAT";
    return png;
}

TEST(PngReencodingTemporaryFile, GoneAfterSuccessAndAfterFailure) {
    std::string folder = scratchDir();
    std::string good = folder + "/good.png";
    std::filesystem::copy_file(picture("rgba8.png"), good);
    DobmpRun ok = runDobmp({.input = good, .maskNumber = 0}, folder);
    EXPECT_GT(ok.result, 0);
    EXPECT_EQ(ok.maskSamples, pillowPixels(good).alpha);
    // Checked before the second run, so that a file found later can only come from the failing
    // one.
    EXPECT_TRUE(temporaryFiles(folder).empty());

    std::string bad = writtenPicture(folder, "bad.png", damagedImageData(readFile(good)));
    DobmpRun failed = runDobmp({.input = bad, .maskNumber = 0}, folder);
    EXPECT_EQ(failed.result, -42);
    EXPECT_TRUE(temporaryFiles(folder).empty());
}

// The name beside the input that the temporary file once had is the
// caller's: a file there is left alone, and it may be the output or the
// soft mask itself.
TEST(PngReencodingTemporaryFile, TheNameBesideTheInputIsTheCallers) {
    std::string folder = scratchDir();
    std::string input = folder + "/in.png";
    std::filesystem::copy_file(picture("rgba8.png"), input);
    std::string oldName = input + ".idat.raw";
    // Large and of one value, so truncating it or writing over any part shows in the comparison
    // below.
    writeFile(oldName, Bytes(100000, 0x11));
    DobmpRun kept = runDobmp({.input = input, .maskNumber = 0}, folder);
    EXPECT_GT(kept.result, 0);
    EXPECT_EQ(readFile(oldName), Bytes(100000, 0x11));

    // The file still holds its 100000 bytes; equality with the alpha samples shows that the mask
    // replaced them completely.
    DobmpRun asMask = runDobmp({.input = input, .maskNumber = 0, .softMask = oldName}, folder);
    EXPECT_GT(asMask.result, 0);
    EXPECT_EQ(asMask.maskSamples, pillowPixels(input).alpha);

    std::string output = oldName;
    int32_t mask = 0;
    std::string softMask = folder + "/mask.out";
    // Called directly because DobmpArgs has no field for the output's name.
    int32_t written = dobmp(input.c_str(), output.c_str(), 10, nullptr, nullptr, 0, 0, "", "",
                            nullptr, softMask.c_str(), &mask, 17, "SMask", 1);
    EXPECT_GT(written, 0);
    Bytes body = readFile(output);
    // The result counts the image data alone, while the file also has the dictionary before it.
    EXPECT_GT(body.size(), size_t(written));
    // The output itself ends like a temporary file, so it is the one name expected; anything left
    // behind would be a second.
    EXPECT_EQ(temporaryFiles(folder), std::vector<std::string>{"in.png.idat.raw"});
}

#ifndef _WIN32
// A link planted at the old name beside the input is not followed.
TEST(PngReencodingTemporaryFile, PlantedLinkIsNotFollowed) {
    std::string folder = scratchDir();
    std::string input = folder + "/in.png";
    std::filesystem::copy_file(picture("rgba8.png"), input);
    std::string victim = folder + "/victim";
    writeFile(victim, std::string("precious"));
    std::filesystem::create_symlink(victim, input + ".idat.raw");
    DobmpRun run = runDobmp({.input = input, .maskNumber = 0}, folder);
    EXPECT_GT(run.result, 0);
    // Writing through the link would change the victim, and replacing the link with a file would
    // fail the next check.
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(input + ".idat.raw"));
}
#endif

TEST(PngReencodingTemporaryFile, ShortImageDataIsAnInflateFailure) {
    std::string folder = scratchDir();
    // The header promises 20 rows; the image data holds one.
    Bytes png = pngSignature();
    // 2 pixels of 8-bit RGBA: a row is one filter byte and 8 sample bytes, so 20 rows need 180
    // bytes and a single one gives 9.
    appendPngChunk(png, "IHDR", pngHeaderData(2, 20, 8, 6));
    Bytes oneRow = {0x78, 0x9C, 0x63, 0x60, 0x00, 0x02, 0x00, 0x00, 0x09, 0x00, 0x01};
    appendPngChunk(png, "IDAT", oneRow);
    appendPngChunk(png, "IEND", {});
    std::string input = writtenPicture(folder, "short.png", png);
    DobmpRun run = runDobmp({.input = input, .maskNumber = 0}, folder);
    // The same result as for a damaged zlib header: running out of data early counts as a failure
    // to inflate.
    EXPECT_EQ(run.result, -42);
    EXPECT_TRUE(temporaryFiles(folder).empty());
}

// "pdfbytes-", 16 hexadecimal digits and ".idat.raw" in the output's folder.
TEST(PngReencodingTemporaryFile, NameTooLongForItsFieldIsRefused) {
    std::string folder = scratchDir();
    // The folder's path comes to 241 characters whatever the scratch path is, as long as that is
    // shorter than 240.
    std::string deep = folder + "/" + std::string(240 - folder.size(), 'p');
    std::filesystem::create_directory(deep);
    // The temporary name has 9 + 16 + 9 = 34 characters, so its path reaches 241 + 1 + 34 = 276.
    ASSERT_GE(deep.size() + 1 + 34, 260u);
    // The output's own path has only 243 characters, below 260, so the temporary file's name is
    // what gets refused.
    std::string output = deep + "/o";
    int32_t mask = 0;
    // A picture with alpha, since only compressing again calls for the temporary file.
    std::string input = picture("rgba8.png");
    std::string softMask = folder + "/mask.out";
    EXPECT_EQ(dobmp(input.c_str(), output.c_str(), 10, nullptr, nullptr, 0, 0, "", "", nullptr,
                    softMask.c_str(), &mask, 17, "SMask", 1),
              PDFBYTES_DOBMP_TEMPORARY_FAILED);
    EXPECT_TRUE(temporaryFiles(deep).empty());
}

}  // namespace
}  // namespace pdfbytes::testing
