// Run-length bitmaps of several blocks of rows, with runs past their rows,
// deltas that jump whole blocks and data that ends early or with an end of
// bitmap: the stream data and the soft mask must stay byte for byte what
// they were when the whole bitmap was decoded at once (the digests below),
// and a few bytes that declare a huge bitmap cost a few rows of memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include "image_object_support.h"
#include "pdfbytes.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

struct Lcg {
    uint32_t state;
    uint32_t next(uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// Run-length data of about `ops` operations: runs, absolute runs, ends of
// line, deltas (some of them long) and, when `ending`, an end of bitmap.
Bytes runLengthData(uint32_t seed, int ops, bool rle4, bool ending) {
    Lcg random{seed};
    Bytes data;
    for (int i = 0; i < ops; ++i) {
        uint32_t kind = random.next(16);
        if (kind < 8) {
            data.push_back(uint8_t(1 + random.next(255)));
            data.push_back(uint8_t(random.next(256)));
        } else if (kind < 11) {
            uint8_t count = uint8_t(3 + random.next(120));
            data.push_back(0);
            data.push_back(count);
            size_t bytes = rle4 ? (count + 1u) / 2 : count;
            for (size_t b = 0; b < bytes; ++b) {
                data.push_back(uint8_t(random.next(256)));
            }
            if (bytes % 2 == 1) {
                data.push_back(0);
            }
        } else if (kind < 14) {
            data.push_back(0);
            data.push_back(0);
        } else {
            data.push_back(0);
            data.push_back(2);
            data.push_back(uint8_t(random.next(256)));
            data.push_back(uint8_t(random.next(4) == 0 ? random.next(256) : random.next(3)));
        }
    }
    if (ending) {
        data.push_back(0);
        data.push_back(1);
    }
    return data;
}

std::string digest(const Bytes& bytes) {
    uint8_t md5[16] = {};
    MD5String(bytes.data(), static_cast<int32_t>(bytes.size()), md5);
    std::string hex;
    for (uint8_t b : md5) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

struct IdentityCase {
    const char* name;
    int32_t width;
    int32_t height;
    bool rle4;
    int ops;
    bool ending;
    const char* data;  // digests of the stream data and of the mask samples
    const char* mask;
};

TEST(BmpRunLengths, OutputsKeepTheirBytes) {
    const IdentityCase cases[] = {
        {"rle8 tall", 300, 2000, false, 6000, true, "11b1520a29c12ea9a5c1963781cf5e65",
         "3508ea239785f02581a41741d19cf63e"},
        {"rle8 wide rows", 70001, 9, false, 3000, false, "b02fe293a18548e77f1c97f84b037885",
         "f6208d392af003fdf7e4056b04e793aa"},
        {"rle8 wide rows top-down", 70001, -9, false, 3000, true,
         "9134421717e3690739df866ed8e88477", "9d6e9cc81eafdd24cc0fe985686972dc"},
        {"rle4 tall", 1001, 700, true, 5000, false, "0153f46cdb17500b7e7a3431e2ad7762",
         "6b77e8f81722412e8cdeed08b6eba255"},
        {"rle4 rows wider than a block", 300001, 5, true, 4000, true,
         "d2d68cb489083c5c4cfc8e92e32a161e", "80148622629180e883bcd918f5138160"},
        {"rle8 long deltas", 100000, 40, false, 400, false, "0e4fbc8c7b0b563b4d5b1a287085fb63",
         "cd6826e2577b83d3599302e7ed7349cc"},
        {"rle8 one column", 1, 300000, false, 20000, true, "56396162e8e65b43e9a2488df3c356e2",
         "48d3a6064a076035833a0db57e9e2b5c"},
    };
    std::string folder = scratchDir();
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        BmpLayout l;
        l.width = c.width;
        l.height = c.height;
        l.bitsPerPixel = c.rle4 ? 4 : 8;
        l.compression = c.rle4 ? 2 : 1;
        for (int i = 0; i < (c.rle4 ? 16 : 256); ++i) {
            l.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
        }
        l.pixels = runLengthData(uint32_t(c.width * 31 + c.height), c.ops, c.rle4, c.ending);
        std::string input = writtenPicture(folder, "rle.bmp", buildBmp(l));
        DobmpRun withMask = runDobmp({.input = input, .lengthObject = 3, .maskNumber = 0}, folder);
        ASSERT_GT(withMask.result, 0);
        DobmpRun without = runDobmp({.input = input, .lengthObject = 3, .maskNumber = -1}, folder);
        ASSERT_GT(without.result, 0);
        EXPECT_EQ(without.data, withMask.data);
        EXPECT_EQ(digest(withMask.data), c.data);
        EXPECT_EQ(digest(withMask.maskSamples), c.mask);
    }
}

// 144 million declared pixels in a few bytes, decoded under an address-space
// cap far below them (Linux; elsewhere the run only has to succeed): the
// data inflates to the declared rows, all zero but the first few pixels.
TEST(BmpRunLengths, HugeDeclaredBitmapCostsAFewRows) {
    if (!memoryFiguresAreNative()) {
        GTEST_SKIP() << "moves too many bytes for the sanitizers and valgrind";
    }
    constexpr int32_t kSide = 12000;
    BmpLayout l;
    l.width = kSide;
    l.height = kSide;
    l.bitsPerPixel = 8;
    l.compression = 1;
    l.palette = std::vector<Rgb>(256);
    l.pixels = {4, 7, 0, 1};  // four pixels of 7 in the bottom row, then end of bitmap
    std::string folder = scratchDir();
    std::string input = writtenPicture(folder, "huge.bmp", buildBmp(l));
    DobmpRun run;
    {
        AddressSpaceCap cap(size_t{64} << 20);
        run = runDobmp({.input = input, .lengthObject = 3, .maskNumber = -1}, folder);
    }
    ASSERT_GT(run.result, 0);
    EXPECT_EQ(run.width, int16_t(kSide));
    Bytes samples = inflateAll(run.data);
    ASSERT_EQ(samples.size(), size_t{kSide} * kSide);
    size_t bottom = size_t{kSide} * (kSide - 1);
    EXPECT_EQ(Bytes(samples.begin() + bottom, samples.begin() + bottom + 5),
              (Bytes{7, 7, 7, 7, 0}));
    EXPECT_EQ(std::count(samples.begin(), samples.end(), uint8_t{0}),
              static_cast<std::ptrdiff_t>(samples.size() - 4));
}

}  // namespace
}  // namespace pdfbytes::testing
