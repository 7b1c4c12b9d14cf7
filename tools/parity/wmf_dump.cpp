// Prints the structure of the metafiles that the platform's bmp2wmf drawing
// records for a set of bitmaps built here, one "case/field = value" line per
// value, so that the Linux layer can be compared with Windows GDI.
//
// With "play FILE WIDTH HEIGHT..." it instead plays each metafile (Windows
// only) into a 32-bit memory bitmap one pixel wider and taller than the
// drawing, filled first with kBackground, and prints "FILE WIDTH+1 HEIGHT+1"
// and those rows top-down as "rrggbb" words: what the platform's own player
// draws, for the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#endif

#include "platform/platform.h"
#include "util/byte_reader.h"
#include "util/byte_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using pdfbytes::util::LittleEndianReader;
using pdfbytes::util::LittleEndianWriter;

// Pixels that still print as c0ffee after playing were either left untouched by the player or
// drawn in exactly this colour.
[[maybe_unused]] constexpr uint32_t kBackground = 0x00c0ffee;  // used by the Windows player only

// One test bitmap. A headerSize of 12 selects the core header with its 16-bit sizes, and a larger
// one the 32-bit layout. A negative height marks rows stored top-down. Compression 0 is plain
// pixels, 1 and 2 are run-length data for 8 and 4 bits, 3 means the colour masks apply. The masks
// are written only for compression 3 or for headers above 40 bytes.
struct BitmapSpec {
    const char* name;
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    uint16_t bits;
    uint32_t compression;
    uint32_t masks[4];
};

// A pattern that gives every pixel a different value in every depth.
uint8_t patternByte(int32_t x, int32_t y, int channel) {
    // The sum is cut to its low byte: x 2, y 1, channel 1 gives 245, and the next pixel to the
    // right gives 282, stored as 26.
    return static_cast<uint8_t>(x * 37 + y * 101 + channel * 59 + 11);
}

Bytes uncompressedRows(const BitmapSpec& s) {
    // The sign of the height only tells the row order, so the row count is its absolute value.
    const int32_t rows = s.height < 0 ? -s.height : s.height;
    // Rows are padded to whole 32-bit words: 7 pixels of 24 bits are 168 bits, so 199 / 32 = 6
    // words or 24 bytes, of which 3 are padding.
    const size_t stride = (size_t(s.width) * s.bits + 31) / 32 * 4;
    Bytes pixels(stride * size_t(rows), 0);
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < s.width; ++x) {
            size_t bit = size_t(x) * s.bits;
            uint8_t* row = pixels.data() + stride * size_t(y);
            if (s.bits < 8) {
                uint8_t index = patternByte(x, y, 0) & ((1u << s.bits) - 1);
                // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts by 4 and
                // x = 1 by 0, so both share one byte. The OR relies on the buffer starting out
                // zeroed.
                row[bit / 8] |= uint8_t(index << (8 - s.bits - bit % 8));
            } else {
                // Each byte of the pixel takes its own channel, so a 16-bit pixel is two pattern
                // bytes with no regard to where its colour fields begin.
                for (int c = 0; c < s.bits / 8; ++c) {
                    row[bit / 8 + size_t(c)] = patternByte(x, y, c);
                }
            }
        }
    }
    return pixels;
}

// Runs, an absolute run, a delta and an end of line on the first row.
Bytes runLengthRows(const BitmapSpec& s) {
    // Needs a positive height, since the loop counts up to it, and a width of at most 255, since a
    // whole row is written as one run with a one-byte count.
    Bytes data;
    const bool fourBit = s.compression == 2;
    for (int32_t y = 0; y < s.height; ++y) {
        if (y == 0) {
            // Absolute runs of odd length, each padded to a 16-bit boundary.
            data.insert(data.end(), {3, uint8_t(fourBit ? 0x12 : 5), 0, 3});
            // Three pixels follow the count: three bytes plus one of padding at 8 bits, but three
            // nibbles, 3, 4 and 5, in two bytes at 4 bits, which are already even.
            const Bytes absolute = fourBit ? Bytes{0x34, 0x50} : Bytes{1, 2, 3, 0};
            data.insert(data.end(), absolute.begin(), absolute.end());
            // The delta moves one pixel right and no rows, then 0 0 ends the line. The first row
            // thus covers 3 + 3 + 1 = 7 pixels and leaves the rest of its width unset.
            data.insert(data.end(), {0, 2, 1, 0, 0, 0});
        } else {
            data.insert(data.end(), {uint8_t(s.width), uint8_t(fourBit ? 0x79 : 7 + y), 0, 0});
        }
    }
    // The end-of-bitmap mark, which follows the end of line of the last row.
    data.insert(data.end(), {0, 1});
    return data;
}

// Lays out a complete BMP file: file header, info header with any masks, palette, pixels. The
// parts are built first because the file header holds their sizes.
Bytes buildBitmap(const BitmapSpec& s) {
    const bool core = s.headerSize == 12;
    const bool runLength = s.compression == 1 || s.compression == 2;
    Bytes pixels = runLength ? runLengthRows(s) : uncompressedRows(s);
    Bytes palette;
    if (s.bits <= 8) {
        // The table is always full, 2, 16 or 256 entries, which fits the zero "colours used" field
        // written below. Entries are blue, green, red; core bitmaps have three bytes per entry,
        // the others four.
        for (uint32_t i = 0; i < (1u << s.bits); ++i) {
            palette.insert(palette.end(), {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13)});
            if (!core) {
                palette.push_back(0x5a);  // the reserved byte, which nobody shows
            }
        }
    }
    LittleEndianWriter info;
    info.u32(s.headerSize);
    if (core) {
        info.u16(uint16_t(s.width));
        info.u16(uint16_t(s.height));
        info.u16(1);
        info.u16(s.bits);
    } else {
        info.u32(uint32_t(s.width));
        // The cast keeps the two's complement bits, so a top-down height of -5 is stored as a
        // negative number.
        info.u32(uint32_t(s.height));
        info.u16(1);
        info.u16(s.bits);
        info.u32(s.compression);
        info.u32(uint32_t(pixels.size()));
        // Horizontal and vertical resolution, colours used and important colours. Zero colours
        // used means the full table for the depth.
        for (int i = 0; i < 4; ++i) {
            info.u32(0);
        }
        // A 40-byte header has no room for masks, so three follow it as extra words and the
        // palette or pixels move back by 12 bytes. Larger headers hold the masks themselves, with
        // alpha as the fourth.
        const bool masksInside = s.headerSize > 40;
        if (s.compression == 3 || masksInside) {
            for (int i = 0; i < (masksInside ? 4 : 3); ++i) {
                info.u32(s.masks[i]);
            }
        }
        // Fills the remaining fields with zeros up to the declared size: 40 + 16 = 56 bytes are
        // written so far, so a 108-byte header gets 52 more.
        while (masksInside && info.size() < s.headerSize) {
            info.u8(0);
        }
    }
    LittleEndianWriter file;
    file.u8('B');
    file.u8('M');
    // Where the pixels start, counted from the start of the file. The "byte" case has 14 + 40 +
    // 1024 = 1078, and "byte_core" has 14 + 12 + 768 = 794.
    uint32_t offset = uint32_t(14 + info.size() + palette.size());
    file.u32(uint32_t(offset + pixels.size()));
    file.u32(0);
    file.u32(offset);
    file.append(info.bytes());
    file.append(palette);
    file.append(pixels);
    return file.bytes();
}

// The names become the key prefixes of the output, so renaming an entry changes the dump. The
// order matters too: dumpAll takes entry 2 for its truncated file and reuses the file of the last
// entry for the missing folder case.
const BitmapSpec kBitmaps[] = {
    {"mono", 40, 13, 5, 1, 0, {}},
    {"nibble", 40, 11, 4, 4, 0, {}},
    {"byte", 40, 9, 3, 8, 0, {}},
    {"byte_core", 12, 7, 3, 8, 0, {}},
    {"rgb555", 40, 5, 3, 16, 0, {}},
    {"rgb565", 40, 5, 3, 16, 3, {0xf800, 0x07e0, 0x001f, 0}},
    {"rgb444_v4", 108, 5, 2, 16, 3, {0x0f00, 0x00f0, 0x000f, 0xf000}},
    {"rgb", 40, 7, 5, 24, 0, {}},
    {"rgbx", 40, 3, 2, 32, 0, {}},
    {"rgba_v5", 124, 3, 2, 32, 3, {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000}},
    {"bgr_masks", 40, 3, 2, 32, 3, {0x000000ff, 0x0000ff00, 0x00ff0000, 0}},
    {"rle8", 40, 10, 3, 8, 1, {}},
    {"rle4", 40, 9, 3, 4, 2, {}},
    {"rgb_topdown", 40, 7, -5, 24, 0, {}},
    {"byte_topdown", 40, 9, -3, 8, 0, {}},
    {"wide", 40, 1000, 1, 24, 0, {}},
};

// 64-bit FNV-1a. Each byte is mixed in before the multiplication, which wraps modulo 2^64, so the
// result depends on the order of the bytes as well as their values. It stands in for pixel data
// too long to print.
uint64_t digest(const uint8_t* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 0x100000001b3ull;
    }
    return h;
}

class Dump {
  public:
    void line(const std::string& key, const std::string& value) {
        out_ += key + " = " + value + "\n";
    }
    // Signed values also arrive here and print as 64-bit two's complement, so -1 reads
    // 18446744073709551615.
    void line(const std::string& key, uint64_t value) { line(key, std::to_string(value)); }
    void hexLine(const std::string& key, uint64_t value) {
        char text[24];
        std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
        line(key, text);
    }
    const std::string& output() const { return out_; }

    void metafile(const std::string& name, const Bytes& m) {
        // The reader keeps its own position, so the calls below must stay in the order of the
        // fields in the 18-byte header.
        LittleEndianReader in(m);
        line(name + "/bytes", m.size());
        line(name + "/header.type", in.u16());
        line(name + "/header.words", in.u16());
        hexLine(name + "/header.version", in.u16());
        line(name + "/header.size", in.u32());
        line(name + "/header.objects", in.u16());
        line(name + "/header.largest", in.u32());
        line(name + "/header.members", in.u16());
        // A record starts with its length in 16-bit words, which counts the length and function
        // fields themselves, so 3 words is the smallest possible record.
        for (int index = 0; !in.atEnd(); ++index) {
            size_t start = in.position();
            uint32_t words = in.u32();
            uint16_t function = in.u16();
            std::string key = name + "/record" + std::to_string(index);
            hexLine(key + ".function", function);
            line(key + ".words", words);
            // Only this kind of record is taken apart; the others show just their function and
            // length.
            if (function == 0x0b41) {
                copyRecord(key, m, in, start, words);
            }
            // A length below 3 would not move past the record's own head and could loop forever.
            // The bad record has been printed by now, so it is still visible in the comparison.
            if (words < 3 || in.overran()) {
                break;
            }
            // Seeking from the record's start makes the next record independent of how many bytes
            // copyRecord consumed.
            in.seek(start + size_t(words) * 2);
        }
    }

  private:
    // Expects the reader just past the function field. The fixed part ends 78 bytes into the
    // record: 6 of head, 4 of raster operation, 16 of coordinates, a 40-byte bitmap header and 12
    // of masks.
    void copyRecord(const std::string& key, const Bytes& m, LittleEndianReader& in, size_t start,
                    uint32_t words) {
        hexLine(key + ".rop", in.u32());
        std::string coordinates;
        for (int i = 0; i < 8; ++i) {
            coordinates += (i ? " " : "") + std::to_string(in.s16());
        }
        line(key + ".coordinates", coordinates);
        const char* fields[] = {"size", "width", "height"};
        for (const char* f : fields) {
            line(key + ".dib." + f, in.s32());
        }
        line(key + ".dib.planes", in.u16());
        line(key + ".dib.bits", in.u16());
        line(key + ".dib.compression", in.u32());
        line(key + ".dib.image", in.u32());
        for (const char* f : {"xres", "yres", "used", "important"}) {
            line(key + ".dib." + f, in.u32());
        }
        // These three words are read as masks whatever the compression field says, and the digest
        // covers only what comes after them.
        for (int i = 0; i < 3; ++i) {
            hexLine(key + ".dib.mask" + std::to_string(i), in.u32());
        }
        size_t end = start + size_t(words) * 2;
        size_t at = in.position();
        // A record that claims to reach past the file, or is shorter than its fixed part, gets no
        // pixel line. The second test also keeps end - at from wrapping below zero.
        if (end <= m.size() && at <= end) {
            hexLine(key + ".dib.pixels", digest(m.data() + at, end - at));
        }
    }

    std::string out_;
};

// A file that cannot be opened gives an empty vector rather than an error.
Bytes readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is closed on return, so the bytes are written out before the library opens the file.
void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string dumpAll() {
    // The random suffix keeps runs at the same time apart. The path is not printed, so it cannot
    // make two dumps differ.
    fs::path dir =
        fs::temp_directory_path() / ("pdfbytes-wmf-dump-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    Dump dump;
    auto record = [&](const std::string& name, const fs::path& bitmap, const fs::path& metafile) {
        int32_t result = pdfbytes::platform::recordBitmapMetafile(bitmap.string().c_str(),
                                                                  metafile.string().c_str());
        // Any nonzero result prints as "drawn", which keeps the actual number out of the
        // comparison.
        dump.line(name + "/result", result != 0 ? "drawn" : "0");
        if (fs::exists(metafile)) {
            dump.metafile(name, readBytes(metafile));
        } else {
            dump.line(name + "/metafile", "none");
        }
    };
    for (const BitmapSpec& bitmap : kBitmaps) {
        writeBytes(dir / "in.bmp", buildBitmap(bitmap));
        record(bitmap.name, dir / "in.bmp", dir / "out.wmf");
    }
    writeBytes(dir / "text.bmp", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p'});
    record("not_a_bitmap", dir / "text.bmp", dir / "out.wmf");
    Bytes cut = buildBitmap(kBitmaps[2]);
    // Ten bytes end just before the pixel offset field of the 14-byte file header, while the "BM"
    // mark is still there.
    cut.resize(10);
    writeBytes(dir / "cut.bmp", cut);
    record("cut_in_file_header", dir / "cut.bmp", dir / "out.wmf");
    record("missing_bitmap", dir / "missing.bmp", dir / "out.wmf");
    // in.bmp still holds the last table entry, a bitmap already recorded above, so the new
    // condition here is the output folder that does not exist.
    record("missing_folder", dir / "in.bmp", dir / "no-such-folder" / "out.wmf");
    std::error_code ignored;
    // With an error code the clean-up does not throw, so a file that cannot be deleted does not
    // cost the finished dump.
    fs::remove_all(dir, ignored);
    return dump.output();
}

#ifdef _WIN32

// Returns the heading line followed by either h rows of w words or the single word "unplayable",
// so each file has a block in the output even when it fails.
std::string playOne(const char* path, int32_t width, int32_t height) {
    const int32_t w = width + 1;
    const int32_t h = height + 1;
    std::string out = std::string(path) + " " + std::to_string(w) + " " + std::to_string(h) + "\n";
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the surface top-down, so pixels[y * w + x] counts from the upper
    // left. At 32 bits the rows have no padding, which lets the fill below treat them as one
    // array.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HMETAFILE metafile = GetMetaFileA(path);
    if (!dc || !surface || !metafile) {
        return out + "unplayable\n";
    }
    HGDIOBJ previous = SelectObject(dc, surface);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int32_t i = 0; i < w * h; ++i) {
        pixels[i] = kBackground;
    }
    BOOL played = PlayMetaFile(dc, metafile);
    // GDI may batch drawing calls, so they must be flushed before the program reads the surface
    // memory directly.
    GdiFlush();
    if (!played) {
        out += "unplayable\n";
    } else {
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                char word[8];
                // The top byte of a pixel is no colour and is masked off. Six digits and the
                // terminator fit in the 8 bytes.
                std::snprintf(word, sizeof word, "%06x", pixels[y * w + x] & 0xffffff);
                out += (x ? " " : "") + std::string(word);
            }
            out += "\n";
        }
    }
    // The surface must be out of the device context before DeleteObject, which fails on a bitmap
    // that is still selected.
    SelectObject(dc, previous);
    DeleteMetaFile(metafile);
    DeleteObject(surface);
    DeleteDC(dc);
    return out;
}

#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // Text mode would turn each "\n" into "\r\n" and make the Windows output differ from the Linux
    // one in every line.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::string output;
    if (argc > 1 && std::string(argv[1]) == "play") {
#ifdef _WIN32
        // Arguments are taken in threes; an incomplete group at the end is ignored.
        for (int i = 2; i + 2 < argc; i += 3) {
            output += playOne(argv[i], std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
        }
#else
        std::fprintf(stderr, "playing a metafile needs the Windows build\n");
        return 2;
#endif
    } else {
        output = dumpAll();
    }
    // Everything is written at once at the end, so an exception on the way leaves standard output
    // empty instead of half a dump.
    std::fwrite(output.data(), 1, output.size(), stdout);
    return 0;
}
