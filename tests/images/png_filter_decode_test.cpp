// Unfiltering PNG image data written by an independent encoder (Pillow, which
// picks each row's filter itself): inflate the IDAT data, unfilter row by row
// as the image stream encoder does, and get back the samples Pillow was
// given.
#include <gtest/gtest.h>
#include <zlib.h>

#include <ostream>
#include <set>
#include <string>

#include "images/png_filter.h"
#include "png_filter_test_util.h"
#include "support/test_support.h"
#include "util/byte_reader.h"

namespace {

namespace png = pdfbytes::testing::png;
using pdfbytes::images::RowFilter;
using pdfbytes::images::unfilterRow;
using png::Bytes;

// The concatenated IDAT data of a PNG file, read through the bounds-checked
// reader.
Bytes imageData(const Bytes& file) {
    pdfbytes::util::BigEndianReader reader(file, 8);
    Bytes data;
    while (reader.remaining() >= 12) {
        uint32_t length = reader.u32();
        uint32_t type = reader.u32();
        auto body = reader.bytes(length);
        reader.skip(4);
        if (type == 0x49444154) {  // IDAT
            data.insert(data.end(), body.begin(), body.end());
        } else if (type == 0x49454E44) {  // IEND
            break;
        }
    }
    return data;
}

struct Picture {
    const char* name;
    int width;
    int height;
    int depth;
    int colourType;
    int samplesPerPixel;
};

void PrintTo(const Picture& c, std::ostream* os) {
    *os << c.name;
}

class PillowPng : public ::testing::TestWithParam<Picture> {};

TEST_P(PillowPng, UnfilteredRowsAreTheSamplesThatWentIn) {
    const Picture& p = GetParam();
    const int bytesPerPixel = p.samplesPerPixel * p.depth / 8;
    const int rowBytes = p.width * bytesPerPixel;
    std::string dir = pdfbytes::testing::scratchDir();
    Bytes raw = png::pictureRows(rowBytes, p.height, static_cast<uint32_t>(rowBytes));
    pdfbytes::testing::writeFile(dir + "/raw", raw);
    ASSERT_TRUE(png::encodeWithPillow(dir + "/raw", p.width, p.height, p.depth, p.colourType,
                                      dir + "/p.png"));

    Bytes compressed = imageData(pdfbytes::testing::readFile(dir + "/p.png"));
    Bytes scanlines(static_cast<size_t>(rowBytes + 1) * p.height);
    uLongf produced = static_cast<uLongf>(scanlines.size());
    ASSERT_EQ(uncompress(scanlines.data(), &produced, compressed.data(),
                         static_cast<uLong>(compressed.size())),
              Z_OK);
    ASSERT_EQ(produced, scanlines.size());

    auto filter = RowFilter::create(rowBytes, bytesPerPixel);
    ASSERT_TRUE(filter);
    Bytes decoded;
    std::set<int> typesSeen;
    for (int y = 0; y < p.height; ++y) {
        uint8_t* line = scanlines.data() + static_cast<size_t>(y) * (rowBytes + 1);
        typesSeen.insert(line[0]);
        std::span<uint8_t> row(line + 1, static_cast<size_t>(rowBytes));
        unfilterRow(*filter, line[0], row);
        decoded.insert(decoded.end(), row.begin(), row.end());
    }
    EXPECT_EQ(decoded, raw);
    // The picture is only a test of the predictors if Pillow used several.
    EXPECT_GE(typesSeen.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PillowPng,
                         ::testing::Values(Picture{"grey8", 45, 24, 8, 0, 1},
                                           Picture{"grey16", 31, 16, 16, 0, 1},
                                           Picture{"greyAlpha8", 29, 20, 8, 4, 2},
                                           Picture{"rgb8", 37, 24, 8, 2, 3},
                                           Picture{"rgba8", 33, 28, 8, 6, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
