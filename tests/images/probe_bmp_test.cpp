// BMP and OS/2 bitmap array headers built by hand: every header size, masks,
// palettes and the grey rule.
#include <gtest/gtest.h>

#include "probe_builders.h"

namespace pdfbytes::testing {
namespace {

using images::PicKind;

// One row of the header table, filled by position: the picture to build comes first, then the
// values the probe must report. Fields left off the end of a row keep their defaults, so
// "Grey4BitRamp", which stops at bitsPerComponent, still checks for compression 0, a 40-byte
// header, zero masks and no soft mask. A new field therefore belongs at the end, or the existing
// rows shift.
struct BmpCase {
    const char* name;
    BmpLayout layout;
    bool bitmapArray = false;
    // What the probe reports.
    PicKind kind = PicKind::Bmp;
    int16_t bitsPerPixel = 24;
    // In these rows 1 is the grey ramp, 2 any other palette and 3 direct colour.
    int32_t colourModel = 3;
    // Equals bitsPerPixel for palette pictures, but stays 8 for pixels of 16, 24 and 32 bits.
    int32_t bitsPerComponent = 8;
    // Can differ from the value in the file: compression 3 under a 64-byte header is expected as
    // kOs2HuffmanCompression, under other headers as 3.
    int32_t compression = 0;
    // Masks that follow a 40-byte header count as part of it: three make 40 + 12 = 52, four make
    // 40 + 16 = 56.
    uint32_t infoHeaderSize = 40;
    std::array<uint32_t, 4> masks{};
    bool maskWanted = false;
    // Compared only when maskWanted is true.
    int32_t maskBits = 0;
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const BmpCase& c, std::ostream* out) {
    *out << c.name;
}

// A palette that can't pass for grey: entry 0 is {0, 255, 0} and entry 1 is {3, 254, 7}. The casts
// wrap large products, so entry 86 has red 258 - 256 = 2.
std::vector<Rgb> colours(int count) {
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back({static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i),
                           static_cast<uint8_t>(i * 7)});
    }
    return palette;
}

// The common start of the cases, 7 by 5 pixels. The 64 filler bytes don't follow from the size or
// depth (24-bit rows padded to 24 bytes would take 120), so these files suit probing of headers,
// not decoding.
BmpLayout layout(uint32_t infoSize, uint16_t bits, uint32_t compression,
                 std::vector<Rgb> palette = {}) {
    BmpLayout l;
    l.infoSize = infoSize;
    l.width = 7;
    l.height = 5;
    l.bitsPerPixel = bits;
    l.compression = compression;
    l.palette = std::move(palette);
    l.pixels = Bytes(64, 0x11);
    return l;
}

// Takes the layout by value and returns it, so calls can be nested. With after false the masks lie
// inside the header and need an infoSize of at least 52 to be written whole; with after true three
// are appended behind it, and alphaAfter adds the fourth.
BmpLayout withMasks(BmpLayout l, std::array<uint32_t, 4> masks, bool after = false,
                    bool alphaAfter = false) {
    l.masks = masks;
    l.masksAfterHeader = after;
    l.alphaAfterHeader = alphaAfter;
    return l;
}

// Overrides the computed pixel offset. For a 40-byte header, 66 is 14 + 40 + 12 and 70 is 14 + 40
// + 16, directly behind three or four masks; 90 leaves a gap of 24 zero bytes.
BmpLayout withOffset(BmpLayout l, uint32_t offset) {
    l.pixelOffset = offset;
    return l;
}

// Five bits of red, six of green, five of blue and no alpha.
const std::array<uint32_t, 4> k565{0xF800, 0x07E0, 0x001F, 0};
const std::array<uint32_t, 4> k8888{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
// Five bits for each colour, with the top bit unused. It is the expected result when a 16-bit
// picture has compression 0 and brings no masks of its own.
const std::array<uint32_t, 4> k555{0x7C00, 0x03E0, 0x001F, 0};

// The rows vary one header property at a time. The two offset-70 rows differ just in the alpha
// mask: zero alpha still gives a header size of 56 but must not ask for a soft mask. The
// run-length rows expect a one-bit mask although their palettes hold no transparency.
std::vector<BmpCase> bmpCases() {
    return {
        {"Core12ByteHeaderGreyRamp", layout(12, 8, 0, greyRamp(256)), false, PicKind::Bmp, 8, 1, 8,
         0, 12},
        {"Grey4BitRamp", layout(40, 4, 0, greyRamp(16)), false, PicKind::Bmp, 4, 1, 4},
        {"Grey2BitRamp", layout(40, 2, 0, greyRamp(4)), false, PicKind::Bmp, 2, 1, 2},
        {"Indexed4Bit", layout(40, 4, 0, colours(16)), false, PicKind::Bmp, 4, 2, 4},
        {"Rgb16BitDefaultMasks", layout(40, 16, 0), false, PicKind::Bmp, 16, 3, 8, 0, 40, k555},
        {"Bitfields16After40ByteHeaderOffset66",
         withOffset(withMasks(layout(40, 16, 3), k565, true), 66), false, PicKind::Bmp, 16, 3, 8, 3,
         52, k565},
        {"Bitfields32WithAlphaOffset70",
         withOffset(withMasks(layout(40, 32, 3), k8888, true, true), 70), false, PicKind::Bmp, 32,
         3, 8, 3, 56, k8888, true, 8},
        {"Bitfields32ZeroAlphaOffset70",
         withOffset(withMasks(layout(40, 32, 3), {0xFF0000, 0xFF00, 0xFF, 0}, true, true), 70),
         false,
         PicKind::Bmp,
         32,
         3,
         8,
         3,
         56,
         {0xFF0000, 0xFF00, 0xFF, 0}},
        // Masks after the header but pixel data further on: counted by the
        // compression alone.
        {"Bitfields16OffsetWithGap", withOffset(withMasks(layout(40, 16, 3), k565, true), 90),
         false, PicKind::Bmp, 16, 3, 8, 3, 52, k565},
        {"Header52", withMasks(layout(52, 16, 3), k565), false, PicKind::Bmp, 16, 3, 8, 3, 52,
         k565},
        {"Header56WithAlpha", withMasks(layout(56, 32, 3), k8888), false, PicKind::Bmp, 32, 3, 8, 3,
         56, k8888, true, 8},
        {"Header108WithAlpha", withMasks(layout(108, 32, 3), k8888), false, PicKind::Bmp, 32, 3, 8,
         3, 108, k8888, true, 8},
        {"Header124Indexed", layout(124, 8, 0, colours(256)), false, PicKind::Bmp, 8, 2, 8, 0, 124},
        {"Os2Header64Huffman", layout(64, 1, 3, greyRamp(2)), false, PicKind::Bmp, 1, 1, 1,
         images::kOs2HuffmanCompression, 64},
        {"Rle8WantsOneBitMask",
         layout(40, 8, 1, colours(256)),
         false,
         PicKind::Bmp,
         8,
         2,
         8,
         1,
         40,
         {},
         true,
         1},
        {"Rle4WantsOneBitMask",
         layout(40, 4, 2, colours(16)),
         false,
         PicKind::Bmp,
         4,
         2,
         4,
         2,
         40,
         {},
         true,
         1},
        {"BitmapArray24", layout(40, 24, 0), true, PicKind::Os2BitmapArray, 24, 3, 8, 0, 40},
        {"BitmapArrayHuffman", layout(64, 1, 3, {{0, 0, 0}, {255, 255, 255}}), true,
         PicKind::Os2BitmapArray, 1, 1, 1, images::kOs2HuffmanCompression, 64},
        {"Core12ByteHeader24Bit", layout(12, 24, 0), false, PicKind::Bmp, 24, 3, 8, 0, 12},
    };
}

// Carries the row and no state of its own. The plain TESTs named BmpProbe don't use this fixture;
// they run as a separate suite, since the instantiated one gets the prefix "Headers/".
class BmpProbe : public ::testing::TestWithParam<BmpCase> {};

// Builds the row's file, probes it without an open output and compares the reader's fields with
// the row. Size and palette are checked against the layout itself, so the row needn't repeat them.
TEST_P(BmpProbe, ReportsWhatTheHeaderSays) {
    const BmpCase& c = GetParam();
    Bytes file = buildBmp(c.layout, c.bitmapArray);
    Probed p = probeBytes(file);
    ASSERT_EQ(p.result, 0);
    const auto& r = p.reader;
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.width, c.layout.width);
    EXPECT_EQ(r.height, c.layout.height);
    EXPECT_EQ(r.bitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(r.colourModel, c.colourModel);
    EXPECT_EQ(r.bitsPerComponent, c.bitsPerComponent);
    EXPECT_EQ(r.compression, c.compression);
    EXPECT_EQ(r.infoHeaderSize, c.infoHeaderSize);
    EXPECT_EQ(r.redMask, c.masks[0]);
    EXPECT_EQ(r.greenMask, c.masks[1]);
    EXPECT_EQ(r.blueMask, c.masks[2]);
    EXPECT_EQ(r.alphaMask, c.masks[3]);
    EXPECT_EQ(r.mask.wanted, c.maskWanted);
    // The mask's other fields have no expected value when no mask is wanted.
    if (c.maskWanted) {
        EXPECT_TRUE(r.mask.allOpaque);
        EXPECT_EQ(r.mask.width, c.layout.width);
        EXPECT_EQ(r.mask.height, c.layout.height);
        EXPECT_EQ(r.mask.bitsPerComponent, c.maskBits);
    }
    // The pixels end the file, so their start is the file size less their length. "Grey4BitRamp"
    // gives 14 + 40 + 64 = 118; "BitmapArray24" gives 14 + 14 + 40 = 68, as the offset counts from
    // the start of the array file.
    uint32_t expectedOffset =
        c.layout.pixelOffset.value_or(static_cast<uint32_t>(file.size() - c.layout.pixels.size()));
    EXPECT_EQ(r.pixelDataOffset, expectedOffset);
    // An assertion, so that the loop below doesn't index the reader's palette on a wrong count.
    ASSERT_EQ(static_cast<size_t>(r.paletteEntryCount), c.layout.palette.size());
    for (size_t i = 0; i < c.layout.palette.size(); ++i) {
        const auto& e = r.palette[i];
        // The inner parentheses keep the commas of the braces from splitting the macro's
        // arguments.
        ASSERT_EQ((Rgb{e.red, e.green, e.blue}), c.layout.palette[i]) << "entry " << i;
    }
}

// The row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Headers, BmpProbe, ::testing::ValuesIn(bmpCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A 12-byte header stores its sizes in 16 bits. Read as signed, 40000 would come out as 40000 -
// 65536 = -25536.
TEST(BmpProbe, UnsignedCoreSizesAndTopDownHeight) {
    BmpLayout core = layout(12, 24, 0);
    core.width = 40000;
    core.height = 3;
    Probed p = probeBytes(buildBmp(core));
    EXPECT_EQ(p.reader.width, 40000);

    BmpLayout topDown = layout(40, 24, 0);
    // A negative height marks rows stored from the top down. The reader keeps the sign and
    // absoluteHeight() drops it.
    topDown.height = -9;
    p = probeBytes(buildBmp(topDown));
    EXPECT_EQ(p.reader.height, -9);
    EXPECT_EQ(p.reader.absoluteHeight(), 9);
}

// The grey rule: only the exact linear ramp counts, so that the indices can
// be written as grey samples.
struct GreyCase {
    const char* name;
    int bits;
    std::vector<Rgb> palette;
    // True expects colour model 1, false expects 2.
    bool grey;
};

// Works on its own copy, so the caller's ramp stays intact; index must lie inside the palette.
std::vector<Rgb> changed(std::vector<Rgb> palette, size_t index, Rgb value) {
    palette[index] = value;
    return palette;
}

TEST(BmpGreyRule, OnlyTheLinearRampIsGrey) {
    const GreyCase cases[] = {
        {"black white", 1, {{0, 0, 0}, {255, 255, 255}}, true},
        {"white black", 1, {{255, 255, 255}, {0, 0, 0}}, false},
        {"ramp of 4", 2, greyRamp(4), true},
        // Black to white, grey entries each differing from the one before, but
        // not the ramp: indices would render at the wrong grey levels.
        {"grey but not a ramp",
         2,
         {{0, 0, 0}, {200, 200, 200}, {90, 90, 90}, {255, 255, 255}},
         false},
        {"ramp of 16", 4, greyRamp(16), true},
        {"ramp of 256", 8, greyRamp(256), true},
        {"repeated entry", 8, changed(greyRamp(256), 100, {99, 99, 99}), false},
        {"tinted entry", 8, changed(greyRamp(256), 7, {7, 7, 8}), false},
        {"last not white", 8, changed(greyRamp(256), 255, {254, 254, 254}), false},
    };
    for (const GreyCase& c : cases) {
        // Each palette fills its depth: 2, 4, 16 or 256 entries for 1, 2, 4 or 8 bits. The failing
        // 256-entry cases differ from the ramp in a single entry, by one level at most in any
        // colour.
        Probed p = probeBytes(buildBmp(layout(40, static_cast<uint16_t>(c.bits), 0, c.palette)));
        ASSERT_EQ(p.result, 0) << c.name;
        EXPECT_EQ(p.reader.colourModel, c.grey ? 1 : 2) << c.name;
    }
}

TEST(BmpProbe, EmbeddedJpegReads24BitsWhenOnlyProbing) {
    BmpLayout l = layout(40, 0, 4);
    // Just the start and end markers, with no frame header between them, so the 24 bits can't have
    // been read from the JPEG.
    l.pixels = {0xFF, 0xD8, 0xFF, 0xD9};
    EXPECT_EQ(probeBytes(buildBmp(l)).reader.bitsPerPixel, 24);
    // With the output open the header's own 0 is kept. The 17 and 1 are the defaults, spelled out
    // to reach the last argument.
    EXPECT_EQ(probeBytes(buildBmp(l), 17, 1, true).reader.bitsPerPixel, 0);
}

// The embedded picture's own header replaces the 7 by 5 of the bitmap's. Colour type 6 has alpha,
// which is reported as a wanted mask and leaves 24 bits of colour.
TEST(BmpProbe, EmbeddedPngIsDescribedWhenOnlyProbing) {
    BmpLayout l = layout(40, 0, 5);
    l.pixels = buildPng(300, 200, 8, 6);
    Bytes file = buildBmp(l);
    Probed p = probeBytes(file);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.reader.kind, PicKind::Bmp);
    EXPECT_EQ(p.reader.width, 300);
    EXPECT_EQ(p.reader.height, 200);
    EXPECT_EQ(p.reader.bitsPerPixel, 24);
    EXPECT_EQ(p.reader.colourModel, 3);
    EXPECT_TRUE(p.reader.mask.wanted);
    // The image data offset counts from the start of the bitmap.
    EXPECT_EQ(p.reader.firstIdatOffset, p.reader.pixelDataOffset + 33);

    // With the output open the embedded PNG isn't described, and the bitmap header's values stand.
    Probed headersOnly = probeBytes(file, 17, 1, true);
    EXPECT_EQ(headersOnly.reader.width, 7);
    EXPECT_EQ(headersOnly.reader.firstIdatOffset, 0u);

    l.pixels[3] = 'X';  // broken embedded signature
    EXPECT_EQ(probeBytes(buildBmp(l)).result, -1);
}

// The cuts fall in the file header (3 and 10 bytes), in the info header (20 and 40) and in the
// palette, which runs from byte 54 to 1078 (60 and 300).
TEST(BmpProbe, TruncatedHeadersStillReportSuccess) {
    Bytes file = buildBmp(layout(40, 8, 0, greyRamp(256)));
    for (size_t length : {3, 10, 20, 40, 60, 300}) {
        Bytes cut(file.begin(), file.begin() + static_cast<long>(length));
        Probed p = probeBytes(cut);
        EXPECT_EQ(p.result, 0) << length;
        EXPECT_LE(p.reader.paletteEntryCount, 256);
    }
}

}  // namespace
}  // namespace pdfbytes::testing
