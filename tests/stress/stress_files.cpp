#include "stress_files.h"

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace stress {

namespace {

void put16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void putBig32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

std::string bitmapHeaders(int width, int height, int bits, uint32_t compression, uint32_t colours,
                          uint32_t pixelBytes) {
    const uint32_t offset = 14 + 40 + colours * 4;
    std::string out = "BM";
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, compression);
    put32(out, pixelBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, colours);
    put32(out, 0);
    return out;
}

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
        }
    }
    return crc ^ 0xffffffffu;
}

uint32_t adler32(const std::string& bytes) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (unsigned char byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void pngChunk(std::string& out, const char* type, const std::string& data) {
    putBig32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBig32(out, crc32(body));
}

// A zlib stream of stored blocks: no compressor needed to make one.
std::string storedZlib(const std::string& data) {
    std::string out = "\x78\x01";
    size_t at = 0;
    do {
        const size_t piece = std::min<size_t>(data.size() - at, 65535);
        const bool last = at + piece == data.size();
        out += static_cast<char>(last ? 1 : 0);
        put16(out, static_cast<uint32_t>(piece));
        put16(out, static_cast<uint32_t>(~piece & 0xffff));
        out.append(data, at, piece);
        at += piece;
    } while (at < data.size());
    putBig32(out, adler32(data));
    return out;
}

}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string bitmap24(int width, int height) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string out =
        bitmapHeaders(width, height, 24, 0, 0, static_cast<uint32_t>(stride * height));
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            row += static_cast<char>(x * 16);
            row += static_cast<char>(y * 32);
            row += static_cast<char>((x + y) * 8);
        }
        row.resize(static_cast<size_t>(stride), '\0');
        out += row;
    }
    return out;
}

std::string bitmapRle8WithHoles() {
    // 16 x 4, bottom-up: a full row, a half row ended early, a run moved by
    // a delta, then the end of the bitmap before the last row.
    const std::string pixels{
        "\x10\x01\x00\x00"
        "\x08\x02\x00\x00"
        "\x00\x02\x04\x00\x06\x03\x00\x00"
        "\x00\x01",
        18};
    std::string out = bitmapHeaders(16, 4, 8, 1, 4, static_cast<uint32_t>(pixels.size()));
    for (uint32_t colour : {0x000000u, 0xff0000u, 0x00ff00u, 0x0000ffu}) {
        put32(out, colour);
    }
    return out + pixels;
}

std::string pngWithAlpha(int width, int height) {
    std::string header;
    putBig32(header, static_cast<uint32_t>(width));
    putBig32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, not interlaced
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += '\0';
        for (int x = 0; x < width; ++x) {
            rows += static_cast<char>(x * 20);
            rows += static_cast<char>(y * 30);
            rows += static_cast<char>(200);
            rows += static_cast<char>((x * y * 7) & 0xff);
        }
    }
    std::string out = "\x89PNG\r\n\x1a\n";
    pngChunk(out, "IHDR", header);
    pngChunk(out, "IDAT", storedZlib(rows));
    pngChunk(out, "IEND", "");
    return out;
}

}  // namespace stress
