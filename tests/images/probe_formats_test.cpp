// PNG headers of every colour type and depth, JPEG and JPEG 2000 marker and
// box walks, GIF, TIFF and metafile headers, all built by hand.
#include <gtest/gtest.h>

#include "probe_builders.h"

namespace pdfbytes::testing {
namespace {

using images::PicKind;

// The first three fields say what is built and probed, the rest what the reader must report. Alpha
// is never part of the reported pixel: it leaves the picture and comes back as a mask.
struct PngCase {
    uint8_t depth;
    uint8_t colourType;
    int32_t pdfVersion;
    // Components times bitsPerComponent without alpha, so type 6 at depth 8 expects 3 * 8 = 24 and
    // not 32.
    int16_t bitsPerPixel;
    // Expected as 1 for grey (types 0 and 4), 3 for colour (types 2 and 6) and 2 for palette
    // pictures (type 3).
    int32_t colourModel;
    int32_t bitsPerComponent;
    // True only where the stored rows can be used unchanged. Splitting off alpha or cutting 16-bit
    // samples to 8 changes the rows, so both kinds of row expect false.
    bool passThrough;
    bool mask;
};

TEST(PngProbe, HeaderOfEveryColourTypeAndDepth) {
    // Version 14 is below the limit for 16-bit samples and 15 is not: type 6 at depth 16 expects
    // 48 bits per pixel for 15 but 24 for 14. Depths up to 8 do not depend on the version.
    const PngCase cases[] = {
        {1, 0, 17, 1, 1, 1, true, false},    {2, 0, 17, 2, 1, 2, true, false},
        {4, 0, 17, 4, 1, 4, true, false},    {8, 0, 17, 8, 1, 8, true, false},
        {16, 0, 17, 16, 1, 16, true, false}, {16, 0, 14, 8, 1, 8, false, false},
        {8, 2, 17, 24, 3, 8, true, false},   {16, 2, 17, 48, 3, 16, true, false},
        {16, 2, 14, 24, 3, 8, false, false}, {1, 3, 17, 1, 2, 1, true, false},
        {2, 3, 17, 2, 2, 2, true, false},    {4, 3, 17, 4, 2, 4, true, false},
        {8, 3, 17, 8, 2, 8, true, false},    {8, 4, 17, 8, 1, 8, false, true},
        {16, 4, 17, 16, 1, 16, false, true}, {16, 4, 14, 8, 1, 8, false, true},
        {8, 6, 17, 24, 3, 8, false, true},   {16, 6, 17, 48, 3, 16, false, true},
        {16, 6, 15, 48, 3, 16, false, true}, {16, 6, 14, 24, 3, 8, false, true},
    };
    for (const PngCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << int{c.depth} << " type "
                                          << int{c.colourType} << " version " << c.pdfVersion);
        Probed p = probeBytes(buildPng(61, 35, c.depth, c.colourType), c.pdfVersion);
        ASSERT_EQ(p.result, 0);
        const auto& r = p.reader;
        EXPECT_EQ(r.kind, PicKind::Png);
        EXPECT_EQ(r.width, 61);
        EXPECT_EQ(r.height, 35);
        EXPECT_EQ(r.pngBitDepth, c.depth);
        EXPECT_EQ(r.pngColourType, c.colourType);
        EXPECT_EQ(r.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(r.colourModel, c.colourModel);
        EXPECT_EQ(r.bitsPerComponent, c.bitsPerComponent);
        EXPECT_EQ(r.predictorPassThrough, c.passThrough);
        EXPECT_EQ(r.mask.wanted, c.mask);
        if (c.mask) {
            EXPECT_TRUE(r.mask.allOpaque);
            EXPECT_EQ(r.mask.width, 61);
            EXPECT_EQ(r.mask.height, 35);
            EXPECT_EQ(r.mask.bitsPerComponent, c.bitsPerComponent);
        }
        // The 8-byte signature plus an IHDR chunk of 4 + 4 + 13 + 4 = 25 bytes gives 33. The
        // offset therefore points at the length field of the IDAT chunk, not at its type or data.
        EXPECT_EQ(r.firstIdatOffset, 33u);
    }
}

TEST(PngProbe, InterlaceAndFirstImageDataChunk) {
    Bytes png = pngSignature();
    appendPngChunk(png, "IHDR", pngHeaderData(5, 6, 8, 2, 1));
    // This chunk moves the image data away from offset 33, to 33 + 12 + 10 = 55, so a fixed offset
    // would fail here.
    appendPngChunk(png, "tEXt", Bytes(10, 'a'));
    // Taken before the chunk is appended, which makes it the position of the chunk's length field.
    // The second IDAT then checks that the first offset is not overwritten.
    size_t firstIdat = png.size();
    appendPngChunk(png, "IDAT", Bytes(4, 1));
    appendPngChunk(png, "IDAT", Bytes(4, 2));
    appendPngChunk(png, "IEND", {});
    Probed p = probeBytes(png);
    EXPECT_EQ(p.reader.pngInterlaceMethod, 1);
    EXPECT_EQ(p.reader.firstIdatOffset, firstIdat);
}

TEST(PngProbe, PaletteKeepsAtMost256Entries) {
    Bytes entries;
    // Each component wraps at 256. Entry 255 becomes red 255, green 510 - 256 = 254 and blue 0,
    // which the last checks rely on.
    for (int i = 0; i < 300; ++i) {
        entries.insert(entries.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2),
                                       static_cast<uint8_t>(255 - i % 256)});
    }
    Bytes png = pngSignature();
    appendPngChunk(png, "IHDR", pngHeaderData(4, 4, 8, 3));
    // Only the first 5 entries, 15 bytes, go into this chunk. Entry 4 has green 4 * 2 = 8.
    appendPngChunk(png, "PLTE", Bytes(entries.begin(), entries.begin() + 3 * 5));
    Probed five = probeBytes(png);
    EXPECT_EQ(five.reader.paletteEntryCount, 5);
    EXPECT_EQ(five.reader.palette[4].green, 8);

    // The file now holds two palette chunks, and the later one must replace the earlier. If its
    // entries were added after the first five, slot 255 would hold entry 250 and its red would be
    // 250.
    appendPngChunk(png, "PLTE", entries);
    appendPngChunk(png, "IEND", {});
    Probed p = probeBytes(png);
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.reader.paletteEntryCount, 256);
    EXPECT_EQ(p.reader.palette[255].red, 255);
    EXPECT_EQ(p.reader.palette[255].green, static_cast<uint8_t>(510));
    EXPECT_EQ(p.reader.palette[255].blue, 0);
}

TEST(PngProbe, SignatureMustMatchAndTheWalkNeverFailsAfterIt) {
    Bytes bad = buildPng(3, 3, 8, 0);
    // The fifth signature byte is 0x0D in a real PNG. The first four stay correct, so recognising
    // the file by those alone is not enough.
    bad[4] = 0x0A;
    EXPECT_EQ(probeBytes(bad).result, -1);

    // There is neither image data nor an end chunk here, yet the size is kept. With the signature
    // alone the result is still 0, so a result of 0 does not prove that a header was read.
    Bytes noEnd = pngSignature();
    appendPngChunk(noEnd, "IHDR", pngHeaderData(3, 4, 8, 0));
    Probed p = probeBytes(noEnd);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(p.reader.kind, PicKind::Png);
    EXPECT_EQ(p.reader.height, 4);
    EXPECT_EQ(probeBytes(pngSignature()).result, 0);
}

// A JPEG of SOI, the given segments and a frame header.
Bytes jpeg(const std::vector<Bytes>& segments) {
    Bytes out = {0xFF, 0xD8};
    // The segments are joined as given and nothing is put after them, so a frame header is present
    // only if the caller lists one. An empty list leaves the two SOI bytes.
    for (const Bytes& s : segments) {
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

// The length is written as given and is not derived from the payload, so tests can make the two
// disagree. A JPEG length counts its own two bytes, so a sound segment has payload = length - 2,
// as in 16 and 14.
Bytes segment(uint8_t marker, uint16_t length, size_t payload) {
    Bytes s = {0xFF, marker};
    appendBe16(s, length);
    // The filler is not 0xFF, so nothing in a payload can be mistaken for the start of a marker.
    s.resize(s.size() + payload, 0x42);
    return s;
}

Bytes frameHeader(uint8_t marker, uint16_t width, uint16_t height, uint8_t components) {
    Bytes s = {0xFF, marker};
    // The length covers itself (2), precision (1), height (2), width (2), the component count (1)
    // and 3 bytes per component: 17 for three components.
    appendBe16(s, static_cast<uint16_t>(8 + 3 * components));
    s.push_back(8);
    // Height comes before width in the file, the reverse of the parameter order.
    appendBe16(s, height);
    appendBe16(s, width);
    s.push_back(components);
    s.resize(s.size() + 3 * components, 1);
    return s;
}

TEST(JpegProbe, FrameHeadersThatAreRecognised) {
    for (uint8_t marker : {0xC0, 0xC1, 0xC2, 0xC3}) {
        // Two segments stand before the frame header, so the walk has to step by their lengths: 2
        // + (2 + 16) + (2 + 67) = 89 is where the frame marker lies.
        Probed p = probeBytes(
            jpeg({segment(0xE0, 16, 14), segment(0xDB, 67, 65), frameHeader(marker, 640, 480, 3)}));
        ASSERT_EQ(p.result, 0) << int{marker};
        EXPECT_EQ(p.reader.kind, PicKind::Jpeg);
        EXPECT_EQ(p.reader.width, 640);
        EXPECT_EQ(p.reader.height, 480);
        EXPECT_EQ(p.reader.colourModel, 3);
        EXPECT_EQ(p.reader.bitsPerPixel, 24);
        EXPECT_EQ(p.reader.bitsPerComponent, 8);
    }
}

TEST(JpegProbe, WalksThatEndWithoutAFrameHeader) {
    // Each file must give -1 instead of looping or reading past its end. Length two is the
    // smallest a JPEG segment can have, an empty payload, but the walk is expected to end there
    // just as it does at zero, although a usable frame header follows. Marker 0xC9 lies outside
    // the range 0xC0 to 0xC3 and does not count as a frame.
    const std::pair<const char*, Bytes> cases[] = {
        {"arithmetic frame only", jpeg({frameHeader(0xC9, 10, 10, 1), segment(0xDA, 8, 6)})},
        {"zero length", jpeg({segment(0xE0, 0, 0), frameHeader(0xC0, 1, 1, 1)})},
        {"length two", jpeg({segment(0xE0, 2, 0), frameHeader(0xC0, 1, 1, 1)})},
        {"no marker byte", jpeg({Bytes{0x00, 0xC0, 0x00, 0x11}})},
        {"ends before a frame", jpeg({segment(0xE0, 16, 14)})},
        {"length past the end", jpeg({segment(0xE0, 0xFFFF, 10)})},
        {"ends inside a marker", jpeg({Bytes{0xFF, 0xC0, 0x00}})},
        {"nothing after the start", jpeg({})},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(probeBytes(file).result, -1) << name;
    }
}

// The precision byte holds the depth minus one in its low seven bits and the sign in the top bit:
// 0x07 means 8 unsigned bits, and 0x8B is 0x80 + 11, or 12 signed bits.
Bytes codestream(uint8_t precision, uint16_t components, bool commentFirst = false) {
    Bytes out = {0xFF, 0x4F};
    // A comment segment ahead of the size marker forces the walk to step over a segment by its
    // length; without it the size marker sits right behind the first two bytes.
    if (commentFirst) {
        Bytes com = segment(0x64, 6, 4);
        out.insert(out.end(), com.begin(), com.end());
    }
    out.insert(out.end(), {0xFF, 0x51});
    // Length 2, capabilities 2, eight 4-byte fields 32 and the component count 2 make 38; each
    // component adds 3, so three give 47.
    appendBe16(out, static_cast<uint16_t>(38 + 3 * components));
    appendBe16(out, 0);    // capabilities
    appendBe32(out, 300);  // Xsiz
    appendBe32(out, 200);  // Ysiz
    // Image offset, tile size and tile offset are all 7. The expected width stays 300 and not 300
    // - 7 = 293, so the probe reports Xsiz without taking off the image offset.
    for (int i = 0; i < 6; ++i) {
        appendBe32(out, 7);
    }
    appendBe16(out, components);
    for (uint16_t c = 0; c < components; ++c) {
        out.insert(out.end(), {precision, 1, 1});
    }
    return out;
}

TEST(Jpeg2000Probe, CodestreamSizeMarker) {
    for (bool commentFirst : {false, true}) {
        Probed p = probeBytes(codestream(0x07, 3, commentFirst));
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(p.reader.kind, PicKind::Jpeg2000Codestream);
        EXPECT_EQ(p.reader.width, 300);
        EXPECT_EQ(p.reader.height, 200);
        EXPECT_EQ(p.reader.colourModel, 3);
        EXPECT_EQ(p.reader.bitsPerComponent, 8);
        EXPECT_EQ(p.reader.bitsPerPixel, 24);
    }
    // Signed 12-bit samples: the sign bit is not part of the depth.
    EXPECT_EQ(probeBytes(codestream(0x8B, 1)).reader.bitsPerComponent, 12);

    // A length of zero does not even cover its own field, so there is no next marker to step to.
    Bytes zeroLength = {0xFF, 0x4F, 0xFF, 0x64, 0x00, 0x00};
    EXPECT_EQ(probeBytes(zeroLength).result, -1);
    // Length 8 promises six bytes after the field, but only two are there.
    EXPECT_EQ(probeBytes({0xFF, 0x4F, 0xFF, 0x64, 0x00, 0x08, 1, 2}).result, -1);
}

// By default the length counts the 8-byte box header and the content. A given length replaces only
// the number written; the content stays whole, which is how the damaged boxes are made.
Bytes box(const std::string& type, const Bytes& content, std::optional<uint32_t> length = {}) {
    Bytes out;
    appendBe32(out, length.value_or(static_cast<uint32_t>(8 + content.size())));
    appendText(out, type);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// Height goes before width here too, and precision is the depth minus one: 7 stands for 8 bits, 15
// for 16.
Bytes imageHeader(uint32_t width, uint32_t height, uint16_t components, uint8_t precision) {
    Bytes out;
    appendBe32(out, height);
    appendBe32(out, width);
    appendBe16(out, components);
    out.insert(out.end(), {precision, 7, 0, 0});
    return out;
}

Bytes jp2(const std::vector<Bytes>& boxes) {
    Bytes out = box("jP  ", {0x0D, 0x0A, 0x87, 0x0A});
    for (const Bytes& b : boxes) {
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// Joins boxes without any header of its own, so the result can serve as the content of an
// enclosing box.
Bytes concat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST(Jpeg2000Probe, FileImageHeaderBox) {
    // The walk has to pass this box of 8 + 12 = 20 bytes before it reaches the header box.
    Bytes ftyp = box("ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '});
    Bytes colr = box("colr", {1, 0, 0, 0, 16, 0, 0});
    Probed p = probeBytes(
        jp2({ftyp, box("jp2h", concat({box("ihdr", imageHeader(320, 240, 3, 7)), colr}))}));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.reader.kind, PicKind::Jp2);
    EXPECT_EQ(p.reader.width, 320);
    EXPECT_EQ(p.reader.height, 240);
    EXPECT_EQ(p.reader.colourModel, 3);
    EXPECT_EQ(p.reader.bitsPerComponent, 8);
    EXPECT_EQ(p.reader.bitsPerPixel, 24);

    // No file type box this time: the header box directly after the signature box is enough. One
    // component of 15 + 1 bits gives 16 bits per pixel.
    Probed grey16 = probeBytes(jp2({box("jp2h", box("ihdr", imageHeader(9, 8, 1, 15)))}));
    EXPECT_EQ(grey16.reader.bitsPerComponent, 16);
    EXPECT_EQ(grey16.reader.bitsPerPixel, 16);
}

TEST(Jpeg2000Probe, FileWalksThatFindNoImageHeader) {
    Bytes ihdr = box("ihdr", imageHeader(1, 1, 1, 7));
    Bytes colr = box("colr", {1, 0, 0, 0, 16, 0, 0});
    // In the box format a length of 0 means "up to the end of the file" and 1 announces a 64-bit
    // length. The probe is expected to follow neither, so a readable header box behind such a box
    // is not found.
    const std::pair<const char*, Bytes> cases[] = {
        // The header box's first sub-box is skipped and the walk goes on at
        // the top level, where an image header box is not looked for.
        {"image header not first", jp2({box("jp2h", concat({colr, ihdr}))})},
        {"zero box length", jp2({box("ftyp", {}, 0), box("jp2h", ihdr)})},
        {"box length one", jp2({box("ftyp", {}, 1), box("jp2h", ihdr)})},
        {"box length past the end", jp2({box("ftyp", {}, 0xFFFFFFF0), box("jp2h", ihdr)})},
        {"no header box", jp2({colr})},
        {"bad signature",
         [] {
             Bytes b = jp2({box("jp2h", box("ihdr", imageHeader(1, 1, 1, 7)))});
             // Offset 11 is the last byte of the signature box: 8 header bytes, then 0x0D, 0x0A,
             // 0x87, 0x0A. The rest of the file would be accepted.
             b[11] = 0x0B;
             return b;
         }()},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(probeBytes(file).result, -1) << name;
    }
}

TEST(GifProbe, BothVersionsAndBrokenSignatures) {
    for (const char* signature : {"GIF87a", "GIF89a"}) {
        // Ten bytes are enough: signature, width and height, both little-endian. The file ends
        // before any colour information, and the depth is reported as 0.
        Bytes gif;
        appendText(gif, signature);
        appendLe16(gif, 321);
        appendLe16(gif, 123);
        Probed p = probeBytes(gif);
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(p.reader.kind, PicKind::Gif);
        EXPECT_EQ(p.reader.width, 321);
        EXPECT_EQ(p.reader.height, 123);
        EXPECT_EQ(p.reader.bitsPerPixel, 0);
    }
    // The mismatch falls on a different byte each time: the fifth, the last, the third, and
    // finally a file that ends inside the signature.
    for (const char* signature : {"GIF88a", "GIF87b", "GIT89a", "GI"}) {
        Bytes gif;
        appendText(gif, signature);
        EXPECT_EQ(probeBytes(gif).result, -1) << signature;
    }
}

// One directory entry with a single value. Type 3 is a 16-bit value and type 4 a 32-bit one; other
// types are written as 32 bits.
struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t value;
};

// Layout: 8 header bytes, 4 filler bytes, then the directory at offset 12. A given count replaces
// the real number of entries in the directory but adds none.
Bytes tiff(bool big, const std::vector<TiffEntry>& entries, std::optional<uint16_t> count = {}) {
    auto u16 = [big](Bytes& out, uint16_t v) { big ? appendBe16(out, v) : appendLe16(out, v); };
    auto u32 = [big](Bytes& out, uint32_t v) { big ? appendBe32(out, v) : appendLe32(out, v); };
    Bytes out;
    appendText(out, big ? "MM" : "II");
    u16(out, 42);
    u32(out, 12);
    u32(out, 0xDEADBEEF);  // filler before the directory
    u16(out, count.value_or(static_cast<uint16_t>(entries.size())));
    for (const TiffEntry& e : entries) {
        u16(out, e.tag);
        u16(out, e.type);
        u32(out, 1);
        // A 16-bit value fills the first half of the 4-byte field in either byte order. The other
        // half is set to 0x7777 so that reading all four bytes shows: little-endian 1234 would
        // come out as 0x777704D2.
        if (e.type == 3) {
            u16(out, static_cast<uint16_t>(e.value));
            u16(out, 0x7777);
        } else {
            u32(out, e.value);
        }
    }
    u32(out, 0);
    return out;
}

TEST(TiffProbe, SizeTagsInBothByteOrders) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        Probed shortTags = probeBytes(tiff(big, {{254, 4, 0}, {256, 3, 1234}, {257, 3, 567}}));
        ASSERT_EQ(shortTags.result, 0);
        EXPECT_EQ(shortTags.reader.kind, PicKind::Tiff);
        EXPECT_EQ(shortTags.reader.width, 1234);
        EXPECT_EQ(shortTags.reader.height, 567);
        EXPECT_EQ(shortTags.reader.bitsPerPixel, 0);

        // 70000 does not fit in 16 bits; cut down it would read as 4464.
        Probed longTags = probeBytes(tiff(big, {{256, 4, 70000}, {257, 4, 3}}));
        EXPECT_EQ(longTags.reader.width, 70000);
        EXPECT_EQ(longTags.reader.height, 3);

        // Size tags of a type other than 3 or 4 are passed over: the width stays 0 and the probe
        // still succeeds.
        Probed otherTypes = probeBytes(tiff(big, {{256, 1, 9}, {257, 5, 9}}));
        EXPECT_EQ(otherTypes.result, 0);
        EXPECT_EQ(otherTypes.reader.width, 0);

        Probed empty = probeBytes(tiff(big, {}));
        EXPECT_EQ(empty.result, 0);
        EXPECT_EQ(empty.reader.kind, PicKind::Tiff);
    }
}

TEST(TiffProbe, DamagedDirectories) {
    // A directory claiming 65535 entries of which two are present.
    Probed many = probeBytes(tiff(false, {{256, 3, 5}, {257, 3, 6}}, 65535));
    // Sizes found before the directory runs out are kept, and the false count is not an error.
    EXPECT_EQ(many.result, 0);
    EXPECT_EQ(many.reader.width, 5);
    EXPECT_EQ(many.reader.height, 6);

    Bytes far = tiff(true, {{256, 3, 5}});
    // The offset is big-endian in bytes 4 to 7, so changing the last one turns 12 into 255. The
    // file is only 12 + 2 + 12 + 4 = 30 bytes long.
    far[7] = 0xFF;  // directory offset past the end
    Probed farAway = probeBytes(far);
    EXPECT_EQ(farAway.result, 0);
    EXPECT_EQ(farAway.reader.width, 0);

    Bytes notTiff = tiff(false, {});
    notTiff[2] = 43;
    EXPECT_EQ(probeBytes(notTiff).result, -1);
}

// Only the record type, its size and the bounds are filled in; the rest of the 108-byte header is
// zero.
Bytes enhancedMetafile(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Bytes out;
    appendLe32(out, 1);    // record type
    appendLe32(out, 108);  // record size
    for (int32_t v : {left, top, right, bottom}) {
        appendLe32(out, static_cast<uint32_t>(v));
    }
    out.resize(108, 0);
    return out;
}

// Writes a 22-byte header: key 4, handle 2, five 16-bit values 10, reserved 4 and checksum 2. The
// checksum is left at zero, so these tests need a probe that does not verify it.
Bytes placeableMetafile(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom,
                        uint16_t unitsPerInch) {
    Bytes out;
    appendLe32(out, 0x9AC6CDD7);
    appendLe16(out, 0);
    for (uint16_t v : {left, top, right, bottom, unitsPerInch}) {
        appendLe16(out, v);
    }
    appendLe32(out, 0);
    appendLe16(out, 0);
    return out;
}

TEST(MetafileProbe, EnhancedBoundsAreRightAndBottomPlusOne) {
    Probed p = probeBytes(enhancedMetafile(10, 20, 199, 99));
    ASSERT_EQ(p.result, 0);
    // Left and top are not subtracted: 199 + 1 = 200 although left is 10. The case after this has
    // top -60 and bottom 9 and still expects 10, not 70.
    EXPECT_EQ(p.reader.kind, PicKind::EnhancedMetafile);
    EXPECT_EQ(p.reader.width, 200);
    EXPECT_EQ(p.reader.height, 100);
    EXPECT_EQ(probeBytes(enhancedMetafile(-50, -60, 0, 9)).reader.height, 10);

    Bytes bad = enhancedMetafile(0, 0, 1, 1);
    // Byte 2 belongs to the little-endian record type, which becomes 0x00010001 while its first
    // byte still says 1. Both metafile kinds expect -4 for a damaged start, unlike the -1 of the
    // other formats here.
    bad[2] = 1;
    EXPECT_EQ(probeBytes(bad).result, -4);
}

TEST(MetafileProbe, PlaceableSizeAtScreenResolution) {
    struct Case {
        uint16_t left, top, right, bottom, unitsPerInch;
        int32_t width, height;
    };
    // The size is the extent times 96 divided by unitsPerInch, in whole numbers: 254 * 96 / 2540 =
    // 9.6 gives 9. A right edge left of the left edge gives a negative size, -500 * 96 / 1000 =
    // -48, which is neither clamped nor refused.
    const Case cases[] = {
        {0, 0, 1440, 720, 1440, 96, 48}, {100, 50, 1100, 1050, 1440, 66, 66},  // 66.67 truncated
        {0, 0, 2540, 254, 2540, 96, 9},  {500, 500, 0, 0, 1000, -48, -48},     // toward zero
        {0, 0, 100, 100, 0, 0, 0},  // no units: nothing to divide by
    };
    for (const Case& c : cases) {
        Probed p = probeBytes(placeableMetafile(c.left, c.top, c.right, c.bottom, c.unitsPerInch));
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(p.reader.kind, PicKind::PlaceableMetafile);
        EXPECT_EQ(p.reader.width, c.width);
        EXPECT_EQ(p.reader.height, c.height);
    }
    Bytes bad = placeableMetafile(0, 0, 1, 1, 1);
    // The key is little-endian, so byte 3 is its top byte, 0x9A. The three bytes before it still
    // match.
    bad[3] = 0x9B;
    EXPECT_EQ(probeBytes(bad).result, -4);
}

TEST(ProbeStart, UnknownAndTooShortFiles) {
    // 0x42 is the first letter of a BMP signature and 0x01 the first byte of an enhanced metafile.
    // Alone they are too short to decide on, and the result is -1 and not the -4 of a damaged
    // metafile.
    for (const Bytes& file : {Bytes{}, Bytes{0x42}, Bytes{0x01}, Bytes{'X', 'Y', 1, 2}}) {
        EXPECT_EQ(probeBytes(file).result, -1) << file.size();
    }
}

}  // namespace
}  // namespace pdfbytes::testing
