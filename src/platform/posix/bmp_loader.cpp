/*
 * Turns the bytes of a BMP file into a bottom-up array of four-byte pixels, or into nothing when a
 * check fails. loadBmp drives the work: it reads the header, tests the depth, compression and
 * sides, finds where the pixel data starts, reads the palette and only then sizes the output. The
 * decoders do little checking of their own, so they must run after those tests. Uncompressed rows
 * and run-length data have separate decoders, and both write through PixelSink, which turns a row
 * number as stored into its place in the output.
 */
#include "platform/posix/bmp_loader.h"

#include <algorithm>
#include <array>
#include <bit>

#include "util/byte_reader.h"

namespace pdfbytes::platform {

namespace {

using util::LittleEndianReader;

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;

// Values of the header's compression field. readHeader stores whatever number the file holds, and
// depthAndCompressionAgree later refuses the others.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

struct Header {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // negative: rows stored top-down
    uint16_t bitsPerPixel = 0;
    uint32_t compression = kRgb;
    uint32_t imageSize = 0;
    uint32_t coloursUsed = 0;
    std::array<uint32_t, 3> masks{};  // red, green, blue
    uint64_t tablesOffset = 0;        // where the masks or the palette follow the header
    // Set for the 12-byte header, whose palette entries take 3 bytes instead of 4.
    bool core = false;
};

std::optional<Header> readHeader(LittleEndianReader& in) {
    Header h;
    h.headerSize = in.u32At(kFileHeaderSize);
    // loadBmp leaves the reader just after the two signature bytes, so it is moved to byte 18,
    // past the header's own size field.
    in.seek(kFileHeaderSize + 4);
    if (h.headerSize == kCoreHeaderSize) {
        h.core = true;
        // Core sides are unsigned 16-bit values, so such a bitmap is never top-down, and its
        // compression keeps the default kRgb.
        h.width = in.u16();
        h.height = in.u16();
        in.skip(2);  // planes: not checked by the Windows loader either
        h.bitsPerPixel = in.u16();
    } else if (h.headerSize == kInfoHeaderSize || h.headerSize == kV4HeaderSize ||
               h.headerSize == kV5HeaderSize) {
        h.width = in.s32();
        h.height = in.s32();
        in.skip(2);
        h.bitsPerPixel = in.u16();
        h.compression = in.u32();
        h.imageSize = in.u32();
        in.skip(8);  // resolution
        h.coloursUsed = in.u32();
        in.skip(4);
        if (h.compression == kBitFields) {
            // Inside a V4 or V5 header; right after an info header.
            for (uint32_t& mask : h.masks) {
                mask = in.u32();
            }
        }
    } else {
        return std::nullopt;
    }
    // The reads above go unchecked until here, so a file cut off inside the header or its masks is
    // refused before the caller sees any field.
    if (in.overran()) {
        return std::nullopt;
    }
    // An info header with bit fields has its three masks after it, which moves the palette from 14
    // + 40 = 54 to 66. The longer headers count the masks in their own size.
    h.tablesOffset = kFileHeaderSize + h.headerSize;
    if (h.headerSize == kInfoHeaderSize && h.compression == kBitFields) {
        h.tablesOffset += 12;
    }
    return h;
}

bool depthAndCompressionAgree(const Header& h) {
    switch (h.bitsPerPixel) {
        case 1:
            return h.compression == kRgb;
        case 4:
            return h.compression == kRgb || h.compression == kRle4;
        case 8:
            return h.compression == kRgb || h.compression == kRle8;
        case 16:
        case 32:
            return h.compression == kRgb || h.compression == kBitFields;
        case 24:
            return h.compression == kRgb;
        default:
            return false;
    }
}

using Bgrx = std::array<uint8_t, 4>;

// A count of 0, or one at or above what the depth can index, means the full palette: at 8 bits
// both 0 and 300 give 256, while 16 gives 16. Depths above 8 have no palette here, whatever the
// header declares.
uint32_t declaredPaletteEntries(const Header& h) {
    if (h.bitsPerPixel > 8) {
        return 0;
    }
    const uint32_t room = 1u << h.bitsPerPixel;
    return h.coloursUsed != 0 && h.coloursUsed < room ? h.coloursUsed : room;
}

uint32_t paletteEntrySize(const Header& h) {
    return h.core ? 3 : 4;
}

// The palette holds the declared entries that lie before the pixel data:
// writers that store fewer than they declare are common, and an index past
// the entries read draws black.
std::vector<Bgrx> readPalette(std::span<const uint8_t> file, const Header& h, uint64_t dataStart) {
    // When the pixel offset does not lie past the header, it cannot bound the palette, so the end
    // of the file does. With tables at 54 and pixels at 118, 64 bytes hold 16 four-byte entries.
    // Both offsets must already lie within the file, because the entries are indexed below without
    // a size check.
    const uint64_t end = dataStart > h.tablesOffset ? dataStart : file.size();
    const uint64_t stored = end > h.tablesOffset ? (end - h.tablesOffset) / paletteEntrySize(h) : 0;
    const uint64_t count = std::min<uint64_t>(stored, declaredPaletteEntries(h));
    std::vector<Bgrx> palette;
    LittleEndianReader in(file, h.tablesOffset);
    for (uint64_t i = 0; i < count; ++i) {
        auto entry = in.bytes(paletteEntrySize(h));
        palette.push_back({entry[0], entry[1], entry[2], 0});
    }
    return palette;
}

// One colour channel of a bit-field pixel, widened to 8 bits by repeating
// its bits (a 5-bit 0x1f becomes 0xff) or narrowed to its top 8.
uint8_t channel(uint32_t pixel, uint32_t mask) {
    // An empty mask would give a shift of 32, which is undefined for a 32-bit value.
    if (mask == 0) {
        return 0;
    }
    int shift = std::countr_zero(mask);
    uint32_t field = mask >> shift;
    int bits = 32 - std::countl_zero(field);
    uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) {
        return static_cast<uint8_t>(value >> (bits - 8));
    }
    // For a 5-bit value of 0x10, two rounds give the 10 bits 0x210; the excess is 2, and the
    // result is 0x84.
    uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += bits) {
        wide = wide << bits | value;
    }
    int excess = ((8 + bits - 1) / bits) * bits - 8;
    return static_cast<uint8_t>(wide >> excess);
}

class PixelSink {
  public:
    PixelSink(LoadedBitmap& out, bool topDown) : out_(out), topDown_(topDown) {}

    // Row counted as the file stores it.
    uint8_t* at(int32_t storedRow, int32_t x) {
        // With a height of 10, stored row 0 of a top-down file goes to row 9. Nothing is
        // bounds-checked here, so callers must pass a row and column inside the bitmap.
        int32_t row = topDown_ ? out_.height - 1 - storedRow : storedRow;
        return out_.pixels.data() + (size_t(row) * size_t(out_.width) + size_t(x)) * 4;
    }
    void put(int32_t storedRow, int32_t x, const Bgrx& colour) {
        uint8_t* p = at(storedRow, x);
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
        p[3] = colour[3];
    }

  private:
    LoadedBitmap& out_;
    bool topDown_;
};

Bgrx paletteColour(const std::vector<Bgrx>& palette, uint32_t index) {
    // An index past the palette draws black, as on Windows.
    return index < palette.size() ? palette[index] : Bgrx{0, 0, 0, 0};
}

Bgrx bitFieldColour(uint32_t pixel, const std::array<uint32_t, 3>& masks) {
    // The masks are held red first, while pixels are stored blue first, hence the reversed order.
    return {channel(pixel, masks[2]), channel(pixel, masks[1]), channel(pixel, masks[0]), 0};
}

// Rows are padded to 32 bits.
uint64_t rowBytes(const Header& h) {
    // Three pixels at 24 bits are 72 bits, which round up to 12 bytes. The 64-bit product cannot
    // wrap for the widths loadBmp lets through.
    return (uint64_t(h.width) * h.bitsPerPixel + 31) / 32 * 4;
}

void decodeUncompressed(std::span<const uint8_t> data, const Header& h,
                        const std::vector<Bgrx>& palette, LoadedBitmap& out) {
    const uint64_t stride = rowBytes(h);
    std::array<uint32_t, 3> masks = h.masks;
    if (h.compression == kRgb) {
        // Without bit fields, 16-bit pixels have 5 bits per channel and 32-bit pixels have 8. The
        // smaller depths and 24 bits do not use the masks.
        masks = h.bitsPerPixel == 16 ? std::array<uint32_t, 3>{0x7c00, 0x03e0, 0x001f}
                                     : std::array<uint32_t, 3>{0xff0000, 0xff00, 0xff};
    }
    // 32-bit pixels in the screen's own layout keep their fourth byte.
    const bool copyAsStored =
        h.bitsPerPixel == 32 && masks == std::array<uint32_t, 3>{0xff0000, 0xff00, 0xff};
    PixelSink sink(out, h.height < 0);
    for (int32_t y = 0; y < out.height; ++y) {
        // loadBmp has checked that stride times the row count fits in the data, so this slice
        // stays in range.
        LittleEndianReader row(data.subspan(size_t(stride * uint64_t(y)), size_t(stride)));
        for (int32_t x = 0; x < out.width; ++x) {
            switch (h.bitsPerPixel) {
                case 1:
                case 4:
                case 8: {
                    // The leftmost pixel is in the highest bits. At 4 bits, x = 3 starts at bit
                    // 12, so it is the low half of byte 1, with a shift of 0.
                    uint32_t bit = uint32_t(x) * h.bitsPerPixel;
                    uint32_t byte = row.u8At(bit / 8);
                    uint32_t index =
                        byte >> (8 - h.bitsPerPixel - bit % 8) & ((1u << h.bitsPerPixel) - 1);
                    sink.put(y, x, paletteColour(palette, index));
                    break;
                }
                case 16:
                    sink.put(y, x, bitFieldColour(row.u16At(size_t(x) * 2), masks));
                    break;
                case 24: {
                    size_t at = size_t(x) * 3;
                    sink.put(y, x, {row.u8At(at), row.u8At(at + 1), row.u8At(at + 2), 0});
                    break;
                }
                case 32: {
                    uint32_t pixel = row.u32At(size_t(x) * 4);
                    if (copyAsStored) {
                        sink.put(y, x,
                                 {uint8_t(pixel), uint8_t(pixel >> 8), uint8_t(pixel >> 16),
                                  uint8_t(pixel >> 24)});
                    } else {
                        sink.put(y, x, bitFieldColour(pixel, masks));
                    }
                    break;
                }
            }
        }
    }
}

// Run-length data: pixels that no run reaches stay black, and the data may
// end without its end-of-bitmap mark.
void decodeRunLength(std::span<const uint8_t> data, const Header& h,
                     const std::vector<Bgrx>& palette, LoadedBitmap& out) {
    const bool fourBit = h.compression == kRle4;
    PixelSink sink(out, false);
    // Runs and jumps may pass the right edge or the top row; such pixels are dropped here, and x
    // does not wrap to the next row.
    auto plot = [&](int32_t y, int32_t x, uint32_t index) {
        if (x >= 0 && x < out.width && y >= 0 && y < out.height) {
            sink.put(y, x, paletteColour(palette, index));
        }
    };
    LittleEndianReader in(data);
    int32_t x = 0;
    int32_t y = 0;
    while (y < out.height && in.remaining() >= 2) {
        uint8_t count = in.u8();
        uint8_t value = in.u8();
        if (count > 0) {
            for (int i = 0; i < count; ++i, ++x) {
                // A 4-bit run alternates the two halves of its byte: count 5 with 0x12 draws 1, 2,
                // 1, 2, 1.
                plot(y, x, fourBit ? (i % 2 ? value & 0x0f : value >> 4) : value);
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A jump moves right and up without drawing, so the pixels passed over keep their
            // initial value.
            x += in.u8();
            y += in.u8();
        } else {
            // An absolute run of `value` pixels, padded to a 16-bit boundary.
            size_t bytes = fourBit ? (value + 1u) / 2 : value;
            // The padding is consumed with the run so that the next pair starts in the right
            // place: 5 four-bit pixels take 3 bytes, read as 4.
            auto run = in.bytes(bytes + bytes % 2);
            for (int i = 0; i < value; ++i, ++x) {
                size_t at = fourBit ? size_t(i) / 2 : size_t(i);
                uint32_t byte = at < run.size() ? run[at] : 0;
                plot(y, x, fourBit ? (i % 2 ? byte & 0x0f : byte >> 4) : byte);
            }
        }
    }
}

}  // namespace

std::optional<LoadedBitmap> loadBmp(std::span<const uint8_t> file, int32_t maxSide) {
    LittleEndianReader in(file);
    if (in.u8() != 'B' || in.u8() != 'M') {
        return std::nullopt;
    }
    const uint32_t pixelOffset = in.u32At(10);
    std::optional<Header> header = readHeader(in);
    if (!header || !depthAndCompressionAgree(*header)) {
        return std::nullopt;
    }
    const Header& h = *header;
    // Compressed data has no fixed row size, so its length is checked through imageSize rather
    // than through rowBytes.
    const bool runLength = h.compression == kRle8 || h.compression == kRle4;
    // A height of INT32_MIN has no top-down counterpart; compressed rows are
    // always stored bottom-up.
    if (h.width <= 0 || h.width > maxSide || h.height == 0 || h.height < -maxSide ||
        h.height > maxSide || (runLength && h.height < 0)) {
        return std::nullopt;
    }
    // Writers that leave the offset at 0 put the pixels right after the
    // palette.
    const uint64_t dataStart =
        pixelOffset != 0
            ? pixelOffset
            : h.tablesOffset + uint64_t(declaredPaletteEntries(h)) * paletteEntrySize(h);
    // readPalette and the subspan below both rely on these bounds.
    if (h.tablesOffset > file.size() || dataStart > file.size()) {
        return std::nullopt;
    }
    const std::vector<Bgrx> palette = readPalette(file, h, dataStart);
    std::span<const uint8_t> data = file.subspan(size_t(dataStart));
    // A size of 0 leaves the run-length data open to the end of the file. Uncompressed bitmaps
    // ignore the field, and their size follows from the sides and depth.
    if (runLength && h.imageSize != 0) {
        if (h.imageSize > data.size()) {
            return std::nullopt;
        }
        data = data.first(h.imageSize);
    }
    // The height is widened before it is negated, and the product with rowBytes is formed in 64
    // bits.
    const uint64_t rows = h.height < 0 ? -int64_t(h.height) : h.height;
    if (!runLength && rowBytes(h) * rows > data.size()) {
        return std::nullopt;  // the rows end before the file does
    }

    LoadedBitmap out;
    out.width = h.width;
    out.height = h.height < 0 ? -h.height : h.height;
    // The size comes from the header alone, and a few run-length bytes can declare a large bitmap,
    // so the allocation goes through the call's budget and fails as an unreadable file does.
    util::CheckedSize pixelBytes =
        util::CheckedSize(uint64_t(out.width)) * uint64_t(out.height) * 4;
    if (!util::budgetedResize(out.pixels, pixelBytes, out.charge)) {
        return std::nullopt;
    }
    if (runLength) {
        decodeRunLength(data, h, palette, out);
    } else {
        decodeUncompressed(data, h, palette, out);
    }
    return out;
}

}  // namespace pdfbytes::platform
