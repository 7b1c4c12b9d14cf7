/*
 * Assembles small BMP, PNG and JBIG2 files in memory, byte by byte, and runs the picture probe
 * over such bytes. The append helpers fix the byte order, little-endian for BMP and big-endian for
 * PNG and JBIG2, and the builders stack headers, palettes, segments and data on top of them.
 * Layout fields can override computed offsets and lengths, so a test can also produce files whose
 * headers disagree with their contents. Real pictures come from a Python script instead, run at
 * most once per process.
 */
#include "probe_builders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"

namespace pdfbytes::testing {

// The reader's inputs must all be set before probePic runs, since it gets nothing but the reader.
// The reader is returned along with the result so that a test can check what the probe left in it.
Probed probeBytes(const Bytes& bytes, int32_t pdfVersion, int32_t page, bool outputOpen) {
    Probed probed;
    images::assignPicBytes(probed.reader, bytes);
    probed.reader.pdfVersion = pdfVersion;
    probed.reader.requestedPage = page;
    probed.reader.outputOpen = outputOpen;
    probed.result = images::probePic(probed.reader);
    return probed;
}

void appendBe16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void appendBe32(Bytes& out, uint32_t v) {
    appendBe16(out, static_cast<uint16_t>(v >> 16));
    appendBe16(out, static_cast<uint16_t>(v));
}

void appendLe16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void appendLe32(Bytes& out, uint32_t v) {
    appendLe16(out, static_cast<uint16_t>(v));
    appendLe16(out, static_cast<uint16_t>(v >> 16));
}

void appendText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

namespace {

// The info header fields of the longest header; shorter headers are its
// first bytes.
Bytes fullInfoHeader(const BmpLayout& layout) {
    // The fields up to the masks take 40 bytes, so the masks start at offset 40; the rest is zero
    // up to 124.
    Bytes header;
    appendLe32(header, layout.infoSize);
    appendLe32(header, static_cast<uint32_t>(layout.width));
    appendLe32(header, static_cast<uint32_t>(layout.height));
    appendLe16(header, 1);
    appendLe16(header, layout.bitsPerPixel);
    appendLe32(header, layout.compression);
    appendLe32(header, static_cast<uint32_t>(layout.pixels.size()));
    appendLe32(header, 2835);
    appendLe32(header, 2835);
    appendLe32(header, static_cast<uint32_t>(layout.palette.size()));
    appendLe32(header, 0);
    for (uint32_t mask : layout.masks) {
        appendLe32(header, mask);
    }
    header.resize(124, 0);
    return header;
}

Bytes infoHeader(const BmpLayout& layout) {
    // The 12-byte header stores width and height in 16 bits, so larger values lose their high
    // half, and it has no compression, palette count or mask fields.
    if (layout.infoSize == 12) {
        Bytes core;
        appendLe32(core, 12);
        appendLe16(core, static_cast<uint16_t>(layout.width));
        appendLe16(core, static_cast<uint16_t>(layout.height));
        appendLe16(core, 1);
        appendLe16(core, layout.bitsPerPixel);
        return core;
    }
    Bytes header = fullInfoHeader(layout);
    // A size of 40 cuts the header off just before the masks, and a size above 124 is padded with
    // zeros.
    header.resize(layout.infoSize, 0);
    // These masks lie outside infoSize but are part of the returned bytes, so the default pixel
    // offset in buildBmp moves past them.
    if (layout.masksAfterHeader) {
        for (int i = 0; i < (layout.alphaAfterHeader ? 4 : 3); ++i) {
            appendLe32(header, layout.masks[static_cast<size_t>(i)]);
        }
    }
    return header;
}

}  // namespace

Bytes buildBmp(const BmpLayout& layout, bool bitmapArray) {
    Bytes info = infoHeader(layout);
    Bytes palette;
    for (const Rgb& entry : layout.palette) {
        // Palette entries are stored in reverse component order, with a fourth zero byte except
        // after the 12-byte header.
        palette.push_back(entry[2]);
        palette.push_back(entry[1]);
        palette.push_back(entry[0]);
        if (layout.infoSize != 12) {
            palette.push_back(0);
        }
    }
    // The array header written below is 14 bytes: 2 + 4 + 4 + 2 + 2. Pixel offsets count from the
    // start of the whole file, so they include it: a 40-byte header with two palette entries gives
    // 14 + 40 + 8 = 62, or 76 inside an array.
    uint32_t prefix = bitmapArray ? 14 : 0;
    uint32_t offset = layout.pixelOffset.value_or(
        prefix + 14 + static_cast<uint32_t>(info.size() + palette.size()));
    Bytes out;
    if (bitmapArray) {
        appendText(out, "BA");
        appendLe32(out, 40);  // array header size
        appendLe32(out, 0);   // no next bitmap
        appendLe16(out, 640);
        appendLe16(out, 480);
    }
    appendText(out, "BM");
    size_t sizeField = out.size();
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, offset);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), palette.begin(), palette.end());
    // An offset beyond the palette opens a zero-filled gap. A smaller one changes only the header
    // field; the pixels still follow the palette.
    if (out.size() < offset) {
        out.resize(offset, 0);
    }
    out.insert(out.end(), layout.pixels.begin(), layout.pixels.end());
    // The size is known only now, so the zero placeholder is patched, low byte first. It leaves
    // out the array header.
    uint32_t fileSize = static_cast<uint32_t>(out.size() - prefix);
    for (int i = 0; i < 4; ++i) {
        out[sizeField + static_cast<size_t>(i)] = static_cast<uint8_t>(fileSize >> (8 * i));
    }
    return out;
}

std::vector<Rgb> greyRamp(int count) {
    std::vector<Rgb> ramp;
    for (int j = 0; j < count; ++j) {
        // Spreads the levels from 0 to 255 with integer division: a count of 4 gives 0, 85, 170,
        // 255. A count of 1 must not be passed, as the divisor would be zero.
        auto level = static_cast<uint8_t>(j * 255 / (count - 1));
        ramp.push_back({level, level, level});
    }
    return ramp;
}

Bytes pngSignature() {
    return {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
}

void appendPngChunk(Bytes& png, const std::string& type, const Bytes& data) {
    appendBe32(png, static_cast<uint32_t>(data.size()));
    // The CRC covers type and data but not the length, hence the joined buffer.
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    appendBe32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes pngHeaderData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                    uint8_t interlace) {
    Bytes data;
    appendBe32(data, width);
    appendBe32(data, height);
    data.insert(data.end(), {depth, colourType, 0, 0, interlace});
    return data;
}

Bytes buildPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
    Bytes png = pngSignature();
    appendPngChunk(png, "IHDR", pngHeaderData(width, height, depth, colourType));
    // The same short body is used whatever the dimensions, so the result serves header probing,
    // not pixel decoding.
    appendPngChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    appendPngChunk(png, "IEND", {});
    return png;
}

namespace {

// The width depends on the number of the referring segment, not on the numbers it refers to:
// segment 300 uses two bytes for each reference.
uint32_t referredNumberSize(uint32_t segmentNumber) {
    return segmentNumber <= 256 ? 1 : segmentNumber <= 65536 ? 2 : 4;
}

Bytes jbig2SegmentHeader(const Jbig2SegmentLayout& segment) {
    Bytes header;
    appendBe32(header, segment.number);
    header.push_back(static_cast<uint8_t>(segment.type | (segment.longPageAssociation ? 0x40 : 0)));
    // Up to four references fit in the top three bits of one byte, so 3 becomes 0x60. Larger
    // counts use four bytes with those bits all set, followed by one flag bit per reference plus
    // one, rounded up to bytes: 7 references need one byte, 8 need two.
    if (segment.referredCount <= 4) {
        header.push_back(static_cast<uint8_t>(segment.referredCount << 5));
    } else {
        appendBe32(header, 0xE0000000u | segment.referredCount);
        header.resize(header.size() + (segment.referredCount + 8) / 8, 0);
    }
    for (uint32_t i = 0; i < segment.referredCount; ++i) {
        uint32_t size = referredNumberSize(segment.number);
        for (uint32_t b = 0; b < size; ++b) {
            // References are numbered 0, 1, 2 and so on, big-endian; only the low byte is filled,
            // so they repeat after 255.
            header.push_back(b + 1 == size ? static_cast<uint8_t>(i) : 0);
        }
    }
    if (segment.longPageAssociation) {
        appendBe32(header, segment.page);
    } else {
        header.push_back(static_cast<uint8_t>(segment.page));
    }
    appendBe32(header,
               segment.dataLengthField.value_or(static_cast<uint32_t>(segment.data.size())));
    return header;
}

}  // namespace

Jbig2File buildJbig2(const std::vector<Jbig2SegmentLayout>& segments, bool sequential,
                     std::optional<uint32_t> pageCount) {
    Jbig2File file;
    file.bytes = {0x97, 'J', 'B', '2', 0x0D, 0x0A, 0x1A, 0x0A};
    // Bit 1 marks an unknown page count, and the count field is then left out. A given count of 0
    // is still written.
    file.bytes.push_back(static_cast<uint8_t>((sequential ? 0x01 : 0) | (pageCount ? 0 : 0x02)));
    if (pageCount) {
        appendBe32(file.bytes, *pageCount);
    }
    auto appendHeader = [&](const Jbig2SegmentLayout& segment) {
        Bytes header = jbig2SegmentHeader(segment);
        file.headerOffsets.push_back(static_cast<uint32_t>(file.bytes.size()));
        file.headerLengths.push_back(static_cast<uint32_t>(header.size()));
        file.bytes.insert(file.bytes.end(), header.begin(), header.end());
    };
    auto appendData = [&](const Jbig2SegmentLayout& segment) {
        // Segments without data record offset 0 rather than the current position.
        file.dataOffsets.push_back(segment.data.empty() ? 0
                                                        : static_cast<uint32_t>(file.bytes.size()));
        file.bytes.insert(file.bytes.end(), segment.data.begin(), segment.data.end());
    };
    // Sequential files put each segment's data right behind its header; otherwise all headers come
    // first. Both orders visit segments alike, so entry i of each offset list belongs to segment
    // i.
    for (const Jbig2SegmentLayout& segment : segments) {
        appendHeader(segment);
        if (sequential) {
            appendData(segment);
        }
    }
    if (!sequential) {
        for (const Jbig2SegmentLayout& segment : segments) {
            appendData(segment);
        }
    }
    return file;
}

Bytes jbig2PageInformation(uint32_t width, uint32_t height) {
    Bytes data;
    appendBe32(data, width);
    appendBe32(data, height);
    appendBe32(data, 0);  // resolutions
    appendBe32(data, 0);
    data.push_back(0);    // flags
    appendBe16(data, 0);  // striping
    return data;
}

const std::string& pillowPictures() {
    // The static initialiser runs the script on the first call only. A failure is reported there,
    // and later calls return the same folder without trying again.
    static const std::string folder = [] {
        std::string dir = sharedScratchDir("pillow_pictures");
        int rc = runPython({testScriptPath("images/probe_pictures.py"), dir});
        EXPECT_EQ(rc, 0) << "Pillow could not write the pictures";
        return dir;
    }();
    return folder;
}

}  // namespace pdfbytes::testing
