// bmp2wmf: the metafile, played back by a reader that is not ours, shows the
// bitmap's pixels as Pillow decodes them; its records are the ones that
// Windows GDI writes; a bitmap that cannot be loaded leaves an empty but
// complete metafile, and a metafile that cannot be created gives 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pdfbytes.h"
#include "probe_builders.h"
#include "support/test_support.h"
#include "util/byte_reader.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace pdfbytes::testing {
namespace {

struct BitmapCase {
    const char* name;
    uint32_t infoSize;
    int32_t width;
    int32_t height;  // negative: rows stored top-down
    uint16_t bits;
    uint32_t compression;
    int tolerance;  // Pillow widens 5- and 6-bit channels by scaling, GDI by repeating bits
};

const BitmapCase kCases[] = {
    {"mono", 40, 13, 7, 1, 0, 0},
    {"mono_topdown", 40, 13, -4, 1, 0, 0},
    {"nibble", 40, 11, 5, 4, 0, 0},
    {"byte", 40, 9, 6, 8, 0, 0},
    {"byte_topdown", 40, 9, -3, 8, 0, 0},
    {"byte_core", 12, 7, 3, 8, 0, 0},
    {"rle8", 40, 9, 4, 8, 1, 0},
    {"rle4", 40, 7, 3, 4, 2, 0},
    {"rgb555", 40, 5, 3, 16, 0, 4},
    {"rgb565_v5", 124, 5, 3, 16, 3, 4},
    {"rgb", 40, 7, 5, 24, 0, 0},
    {"rgb_topdown", 40, 7, -5, 24, 0, 0},
    {"rgb_200x100", 40, 200, 100, 24, 0, 0},
    {"rgbx", 40, 5, 3, 32, 0, 0},
    {"rgba_v4", 108, 5, 2, 32, 3, 0},
    {"rgbx_topdown", 40, 3, -2, 32, 0, 0},
};

uint8_t pattern(int32_t x, int32_t y, int channel) {
    return static_cast<uint8_t>(x * 41 + y * 97 + channel * 67 + 5);
}

std::vector<Rgb> palette(uint16_t bits) {
    std::vector<Rgb> entries;
    for (uint32_t i = 0; i < (1u << bits); ++i) {
        entries.push_back({uint8_t(i * 29 + 3), uint8_t(255 - i * 11), uint8_t(i * 53 + 100)});
    }
    return entries;
}

Bytes uncompressedPixels(const BitmapCase& c) {
    const int32_t rows = std::abs(c.height);
    const size_t stride = (size_t(c.width) * c.bits + 31) / 32 * 4;
    Bytes pixels(stride * size_t(rows), 0);
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* row = pixels.data() + stride * size_t(y);
        for (int32_t x = 0; x < c.width; ++x) {
            size_t bit = size_t(x) * c.bits;
            if (c.bits < 8) {
                uint8_t index = pattern(x, y, 0) & ((1u << c.bits) - 1);
                row[bit / 8] |= uint8_t(index << (8 - c.bits - bit % 8));
            } else {
                for (int k = 0; k < c.bits / 8; ++k) {
                    row[bit / 8 + size_t(k)] = pattern(x, y, k);
                }
            }
        }
    }
    return pixels;
}

// Encoded runs and absolute runs on alternate rows, a short last row that
// leaves pixels to the background, and the end-of-bitmap mark.
Bytes runLengthPixels(const BitmapCase& c) {
    const bool fourBit = c.compression == 2;
    Bytes data;
    for (int32_t y = 0; y < c.height; ++y) {
        if (y % 2 == 0) {
            data.insert(data.end(), {uint8_t(c.width - 2), uint8_t(fourBit ? 0x3a : 17 + y), 2,
                                     uint8_t(fourBit ? 0x05 : 200)});
        } else {
            // Pillow 9 drops the last pixel of an odd absolute run of 4-bit
            // pixels, so that run is even here (the parity dump has odd ones).
            const int32_t absolute = fourBit ? c.width & ~1 : c.width;
            data.insert(data.end(), {0, uint8_t(absolute)});
            size_t bytes = fourBit ? size_t(absolute) / 2 : size_t(absolute);
            for (size_t i = 0; i < bytes; ++i) {
                data.push_back(uint8_t(i * 37 + 9));
            }
            if (bytes % 2) {
                data.push_back(0);
            }
            if (absolute < c.width) {
                data.insert(data.end(), {uint8_t(c.width - absolute), 0xc1});
            }
        }
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    return data;
}

Bytes buildCase(const BitmapCase& c) {
    BmpLayout l;
    l.infoSize = c.infoSize;
    l.width = c.width;
    l.height = c.height;
    l.bitsPerPixel = c.bits;
    l.compression = c.compression;
    bool runLength = c.compression == 1 || c.compression == 2;
    l.pixels = runLength ? runLengthPixels(c) : uncompressedPixels(c);
    if (c.bits <= 8) {
        l.palette = palette(c.bits);
    }
    if (c.compression == 3) {
        l.masks = c.bits == 16 ? std::array<uint32_t, 4>{0xf800, 0x07e0, 0x001f, 0}
                               : std::array<uint32_t, 4>{0xff0000, 0xff00, 0xff, 0xff000000};
        l.masksAfterHeader = c.infoSize == 40;
    }
    return buildBmp(l);
}

// "WIDTH HEIGHT" and rows of "rrggbb" words, as the oracle and the player print them.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;
};

Pixels parsePixels(std::istream& in) {
    Pixels p;
    in >> p.width >> p.height;
    for (int64_t i = 0; i < int64_t(p.width) * p.height; ++i) {
        std::string word;
        in >> word;
        p.rgb.push_back(uint32_t(std::strtoul(word.c_str(), nullptr, 16)));
    }
    return p;
}

Pixels pillowPixels(const std::string& bitmap) {
    std::string out = bitmap + ".pillow.txt";
    EXPECT_EQ(runPython({testScriptPath("images/bmp2wmf_oracle.py"), "bitmap", bitmap}, out), 0);
    std::istringstream text(readText(out));
    return parsePixels(text);
}

// Compares a drawing with the bitmap; the drawing may be one pixel wider and
// taller than the bitmap, and that column and row must stay `background`.
void expectPixels(const Pixels& drawn, const Pixels& bitmap, int tolerance,
                  std::optional<uint32_t> background = std::nullopt) {
    const int32_t margin = background ? 1 : 0;
    ASSERT_EQ(drawn.width, bitmap.width + margin);
    ASSERT_EQ(drawn.height, bitmap.height + margin);
    int wrong = 0;
    for (int32_t y = 0; y < drawn.height; ++y) {
        for (int32_t x = 0; x < drawn.width; ++x) {
            uint32_t got = drawn.rgb[size_t(y) * size_t(drawn.width) + size_t(x)];
            bool inside = x < bitmap.width && y < bitmap.height;
            uint32_t want =
                inside ? bitmap.rgb[size_t(y) * size_t(bitmap.width) + size_t(x)] : *background;
            bool close = true;
            for (int shift : {0, 8, 16}) {
                int d = int((got >> shift) & 0xff) - int((want >> shift) & 0xff);
                close = close && std::abs(d) <= (inside ? tolerance : 0);
            }
            if (!close && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": drawn " << std::hex << got
                              << ", bitmap " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The platform's player (Windows GDI, Wine's under test) drawing metafiles
// through the Windows build of the parity dump; nothing when that build is
// not there.
std::optional<std::vector<Pixels>> playOnWindows(
    const std::vector<std::pair<std::string, BitmapCase>>& metafiles, const std::string& out) {
    std::vector<std::string> argv;
#ifdef _WIN32
    std::string self = selfPath();
    argv.push_back(self.substr(0, self.find_last_of("\\/") + 1) + "wmf_dump.exe");
#else
    std::string tool = std::string(PDFBYTES_WINDOWS_BIN) + "/wmf_dump.exe";
    if (!fileExists(tool)) {
        return std::nullopt;
    }
    argv = {PDFBYTES_WINE_RUN, tool};
#endif
    argv.push_back("play");
    for (const auto& [path, c] : metafiles) {
        argv.insert(argv.end(),
                    {path, std::to_string(c.width), std::to_string(std::abs(c.height))});
    }
    EXPECT_EQ(runProgram(argv, out), 0);
    std::istringstream text(readText(out));
    std::vector<Pixels> played;
    for (size_t i = 0; i < metafiles.size(); ++i) {
        std::string path;
        text >> path;
        played.push_back(parsePixels(text));
    }
    return played;
}

constexpr uint32_t kPlayerBackground = 0xc0ffee;

bool underWine() {
#ifdef _WIN32
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

// The records of a metafile: function and size in words, after the header.
struct Metafile {
    uint16_t type = 0, headerWords = 0, version = 0, objects = 0;
    uint32_t sizeWords = 0, largestWords = 0;
    std::vector<std::pair<uint16_t, uint32_t>> records;
    int32_t dibWidth = 0, dibHeight = 0;
    uint16_t dibBits = 0;
};

Metafile readMetafile(const Bytes& bytes) {
    util::LittleEndianReader in(bytes);
    Metafile m;
    m.type = in.u16();
    m.headerWords = in.u16();
    m.version = in.u16();
    m.sizeWords = in.u32();
    m.objects = in.u16();
    m.largestWords = in.u32();
    in.u16();
    while (!in.atEnd() && !in.overran()) {
        size_t start = in.position();
        uint32_t words = in.u32();
        uint16_t function = in.u16();
        m.records.emplace_back(function, words);
        if (function == 0x0b41) {
            in.skip(20);
            in.u32();
            m.dibWidth = in.s32();
            m.dibHeight = in.s32();
            in.u16();
            m.dibBits = in.u16();
        }
        if (words < 3) {
            break;
        }
        in.seek(start + size_t(words) * 2);
    }
    return m;
}

void expectEmptyMetafile(const std::string& path) {
    ASSERT_TRUE(fileExists(path));
    Bytes bytes = readFile(path);
    Metafile m = readMetafile(bytes);
    EXPECT_EQ(bytes.size(), 24u);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.headerWords, 9);
    EXPECT_EQ(m.version, 0x300);
    EXPECT_EQ(m.sizeWords * 2u, bytes.size());
    EXPECT_EQ(m.largestWords, 3u);
    EXPECT_EQ(m.records, (std::vector<std::pair<uint16_t, uint32_t>>{{0, 3}}));
}

class Bmp2wmfBitmap : public ::testing::TestWithParam<BitmapCase> {
  protected:
    void SetUp() override {
        dir_ = scratchDir();
        bitmap_ = dir_ + "/in.bmp";
        metafile_ = dir_ + "/out.wmf";
        writeFile(bitmap_, buildCase(GetParam()));
        ASSERT_NE(bmp2wmf(bitmap_.c_str(), metafile_.c_str()), 0);
        expected_ = pillowPixels(bitmap_);
        ASSERT_EQ(expected_.width, GetParam().width);
    }
    std::string dir_, bitmap_, metafile_;
    Pixels expected_;
};

// One copy record holding the bitmap at its own size as 32 bits a pixel,
// then the end record: what Windows GDI records for the drawing.
TEST_P(Bmp2wmfBitmap, RecordsOneCopyOfTheWholeBitmap) {
    const BitmapCase& c = GetParam();
    Bytes bytes = readFile(metafile_);
    Metafile m = readMetafile(bytes);
    const uint32_t copyWords =
        (26 + 52 + 4u * uint32_t(c.width) * uint32_t(std::abs(c.height))) / 2;
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.headerWords, 9);
    EXPECT_EQ(m.version, 0x300);
    EXPECT_EQ(m.objects, 0);
    EXPECT_EQ(m.sizeWords * 2u, bytes.size());
    EXPECT_EQ(m.largestWords, copyWords);
    EXPECT_EQ(m.records, (std::vector<std::pair<uint16_t, uint32_t>>{{0x0b41, copyWords}, {0, 3}}));
    EXPECT_EQ(m.dibWidth, c.width);
    EXPECT_EQ(m.dibHeight, std::abs(c.height));
    EXPECT_EQ(m.dibBits, 32);
}

// On Linux, Windows GDI under Wine playing the Linux metafile: the file
// itself, not only its record list, is what the platform reads.
TEST_P(Bmp2wmfBitmap, WindowsGdiPlaysTheBitmap) {
    const BitmapCase& c = GetParam();
    if (underWine() && c.height < 0) {
        GTEST_SKIP() << "Wine 8 loads bitmaps stored top-down as black";
    }
    auto played = playOnWindows({{metafile_, c}}, dir_ + "/played.txt");
    if (!played) {
        GTEST_SKIP() << "the Windows build is missing: build the windows preset first";
    }
    expectPixels(played->at(0), expected_, c.tolerance, kPlayerBackground);
}

TEST_P(Bmp2wmfBitmap, LibwmfDrawsTheBitmapAtTheOrigin) {
    const BitmapCase& c = GetParam();
    if (underWine() && c.height < 0) {
        GTEST_SKIP() << "Wine 8 loads bitmaps stored top-down as black";
    }
    std::string out = dir_ + "/libwmf.txt";
    ASSERT_EQ(
        runPython({testScriptPath("images/bmp2wmf_oracle.py"), "libwmf", metafile_, dir_}, out), 0);
    std::istringstream text(readText(out));
    std::string placed, x, y, w, h;
    text >> placed >> x >> y >> w >> h;
    EXPECT_EQ(placed + " " + x + " " + y + " " + w + " " + h,
              "placed 0 0 " + std::to_string(c.width) + " " + std::to_string(std::abs(c.height)));
    expectPixels(parsePixels(text), expected_, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Depths, Bmp2wmfBitmap, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    Bytes bytes;
    bool refusedByWine;
};

Bytes cut(const BitmapCase& c, size_t keep) {
    Bytes bytes = buildCase(c);
    EXPECT_LT(keep, bytes.size());
    bytes.resize(keep);
    return bytes;
}

// A valid bitmap with one little-endian header field replaced.
Bytes patched(const BitmapCase& c, size_t offset, uint32_t value, int width = 4) {
    Bytes bytes = buildCase(c);
    for (int i = 0; i < width; ++i) {
        bytes.at(offset + size_t(i)) = uint8_t(value >> (8 * i));
    }
    return bytes;
}

// Wine's loader is lenient: it draws whatever rows a cut file holds (black
// for the rest) and a black bitmap of the declared size for headers it
// cannot decode, so most of these are refused by the Linux layer alone.
std::vector<RefusedCase> refusedBitmaps() {
    const BitmapCase byte{"", 40, 9, 6, 8, 0, 0};
    const BitmapCase rgb{"", 40, 5, 3, 24, 0, 0};
    const BitmapCase rle{"", 40, 9, 4, 8, 1, 0};
    return {
        {"text", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p'}, true},
        {"cut_in_file_header", cut(byte, 10), true},
        {"v3_header", buildCase({"", 56, 4, 1, 16, 3, 0}), true},
        {"cut_in_info_header", cut(byte, 30), false},
        {"cut_in_palette", cut(byte, 54 + 100), false},
        {"cut_in_pixels", cut(byte, 54 + 1024 + 20), false},
        {"pixel_offset_past_end", patched(byte, 10, 100000), false},
        {"width_0", patched(rgb, 18, 0), false},
        {"negative_width", patched(rgb, 18, uint32_t(-5)), false},
        {"height_0", patched(rgb, 22, 0), false},
        {"bit_count_2", patched(byte, 28, 2, 2), false},
        {"bit_fields_on_24_bits", patched(rgb, 30, 3), false},
        {"run_lengths_top_down", patched(rle, 22, uint32_t(-4)), false},
        // The copy record's coordinates are 16-bit.
        {"wider_than_32767", buildCase({"", 40, 40000, 1, 1, 0, 0}), false},
    };
}

TEST(Bmp2wmf, BitmapThatCannotBeLoadedLeavesAnEmptyMetafile) {
    for (const RefusedCase& c : refusedBitmaps()) {
        SCOPED_TRACE(c.name);
        if (runningOnWindows() && !c.refusedByWine) {
            continue;
        }
        std::string dir = scratchDir();
        writeFile(dir + "/in.bmp", c.bytes);
        EXPECT_EQ(bmp2wmf((dir + "/in.bmp").c_str(), (dir + "/out.wmf").c_str()), 0);
        expectEmptyMetafile(dir + "/out.wmf");
    }
}

// A few bytes of run-length data may declare a bitmap of gigabytes: refused
// from its header on both platforms, the metafile small and empty.
TEST(Bmp2wmf, BitmapDeclaringMorePixelsThanTheBudgetIsNotLoaded) {
    const BitmapCase rle{"", 40, 9, 4, 8, 1, 0};
    for (auto [width, height] : {std::pair{32767, 32767}, std::pair{8193, 8192}}) {
        SCOPED_TRACE(width);
        Bytes bytes = buildCase(rle);
        for (int i = 0; i < 4; ++i) {
            bytes.at(18 + size_t(i)) = uint8_t(uint32_t(width) >> (8 * i));
            bytes.at(22 + size_t(i)) = uint8_t(uint32_t(height) >> (8 * i));
        }
        ASSERT_GT(uint64_t(width) * uint64_t(height) * 4, uint64_t(PDFBYTES_CALL_MEMORY_BUDGET));
        std::string dir = scratchDir();
        writeFile(dir + "/in.bmp", bytes);
        EXPECT_EQ(bmp2wmf((dir + "/in.bmp").c_str(), (dir + "/out.wmf").c_str()), 0);
        expectEmptyMetafile(dir + "/out.wmf");
    }
}

TEST(Bmp2wmf, MissingBitmapLeavesAnEmptyMetafileAndReplacesAnOldOne) {
    std::string dir = scratchDir();
    writeFile(dir + "/out.wmf", Bytes(5000, 0x77));
    EXPECT_EQ(bmp2wmf((dir + "/missing.bmp").c_str(), (dir + "/out.wmf").c_str()), 0);
    expectEmptyMetafile(dir + "/out.wmf");
    EXPECT_EQ(bmp2wmf(dir.c_str(), (dir + "/out2.wmf").c_str()), 0);  // a folder
    expectEmptyMetafile(dir + "/out2.wmf");
}

TEST(Bmp2wmf, MetafileThatCannotBeCreatedGivesZero) {
    std::string dir = scratchDir();
    writeFile(dir + "/in.bmp", buildCase(kCases[3]));
    std::string metafile = dir + "/no-such-folder/out.wmf";
    EXPECT_EQ(bmp2wmf((dir + "/in.bmp").c_str(), metafile.c_str()), 0);
    EXPECT_FALSE(fileExists(metafile));
    EXPECT_EQ(bmp2wmf((dir + "/in.bmp").c_str(), nullptr), 0);
}

}  // namespace
}  // namespace pdfbytes::testing
