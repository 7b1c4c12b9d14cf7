// Picture headers built by hand for what Pillow cannot write, and a probe
// over bytes in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "images/pic_reader.h"

namespace pdfbytes::testing {

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;

struct Probed {
    int result = 0;
    images::PicReader reader;
};

Probed probeBytes(const Bytes& bytes, int32_t pdfVersion = 17, int32_t page = 1,
                  bool outputOpen = false);

struct BmpLayout {
    uint32_t infoSize = 40;
    int32_t width = 4;
    int32_t height = 3;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    // Red, green, blue, alpha: inside a header of 52 bytes or more, or after
    // a 40-byte one when masksAfterHeader is set.
    std::array<uint32_t, 4> masks{};
    bool masksAfterHeader = false;
    bool alphaAfterHeader = false;
    std::vector<Rgb> palette;  // written blue, green, red (and a pad byte unless core)
    Bytes pixels;
    std::optional<uint32_t> pixelOffset;  // from the start of the file
};

// A BMP file, or an OS/2 bitmap array holding it ("BA" header before it).
Bytes buildBmp(const BmpLayout& layout, bool bitmapArray = false);

std::vector<Rgb> greyRamp(int count);

// PNG chunks after the signature; the CRCs are zlib's.
Bytes pngSignature();
void appendPngChunk(Bytes& png, const std::string& type, const Bytes& data);
Bytes pngHeaderData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                    uint8_t interlace = 0);
Bytes buildPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType);

struct Jbig2SegmentLayout {
    uint32_t number = 0;
    uint8_t type = 0;
    uint32_t page = 1;
    bool longPageAssociation = false;
    uint32_t referredCount = 0;
    Bytes data;
    std::optional<uint32_t> dataLengthField;  // replaces data.size() in the header
};

struct Jbig2File {
    Bytes bytes;
    std::vector<uint32_t> headerOffsets;
    std::vector<uint32_t> headerLengths;
    std::vector<uint32_t> dataOffsets;
};

Jbig2File buildJbig2(const std::vector<Jbig2SegmentLayout>& segments, bool sequential,
                     std::optional<uint32_t> pageCount);
Bytes jbig2PageInformation(uint32_t width, uint32_t height);

void appendBe16(Bytes& out, uint16_t v);
void appendBe32(Bytes& out, uint32_t v);
void appendLe16(Bytes& out, uint16_t v);
void appendLe32(Bytes& out, uint32_t v);
void appendText(Bytes& out, const std::string& text);

// Makes the Pillow pictures once per test program into a scratch folder.
const std::string& pillowPictures();

}  // namespace pdfbytes::testing
