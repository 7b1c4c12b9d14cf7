// PNG chunk walk: the header, the palette and where the image data starts.
#include <algorithm>

#include "images/probe_steps.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

namespace {

using BigEndianReader = util::PagedBigEndianReader;

// Packs a name the way a big-endian read of a chunk's type field gives it: "IHDR" becomes
// 0x49484452. The array of 5 admits just four letters and the terminator.
constexpr uint32_t chunkType(const char (&name)[5]) {
    return uint32_t{static_cast<uint8_t>(name[0])} << 24 |
           uint32_t{static_cast<uint8_t>(name[1])} << 16 |
           uint32_t{static_cast<uint8_t>(name[2])} << 8 | uint32_t{static_cast<uint8_t>(name[3])};
}

constexpr uint32_t kIhdr = chunkType("IHDR");
constexpr uint32_t kPlte = chunkType("PLTE");
constexpr uint32_t kIdat = chunkType("IDAT");
constexpr uint32_t kIend = chunkType("IEND");

constexpr uint8_t kGrey = 0;
constexpr uint8_t kRgb = 2;
constexpr uint8_t kIndexed = 3;
constexpr uint8_t kGreyAlpha = 4;
constexpr uint8_t kRgbAlpha = 6;

// The reader must stand at the signature's third byte; a file that ends inside the signature
// fails.
bool signatureRestMatches(BigEndianReader& in) {
    constexpr uint8_t kRest[] = {'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (uint8_t expected : kRest) {
        if (in.u8() != expected) {
            return false;
        }
    }
    return !in.overran();
}

void readHeader(BigEndianReader& in, PicReader& reader) {
    reader.width = in.s32();
    reader.height = in.s32();
    uint8_t depth = in.u8();
    uint8_t colourType = in.u8();
    reader.bitsPerPixel = depth;
    reader.pngBitDepth = depth;
    reader.bitsPerComponent = depth;
    reader.pngColourType = colourType;
    bool hasAlpha = colourType == kGreyAlpha || colourType == kRgbAlpha;
    // PNG interleaves alpha with the colour samples, so such rows cannot be passed through as
    // plain colour rows.
    reader.predictorPassThrough = !hasAlpha;
    // Before PDF 1.5 16-bit samples are written as 8-bit ones.
    if (reader.pdfVersion < 15 && depth == 16) {
        // Has to come before the factor of 3 below: a 16-bit RGB image for version 14 ends with 8
        // bits per component and 24 per pixel, for version 15 with 16 and 48. pngBitDepth keeps
        // the file's 16 either way.
        reader.predictorPassThrough = false;
        reader.bitsPerComponent = 8;
        reader.bitsPerPixel = 8;
    }
    if (colourType == kGrey || colourType == kGreyAlpha) {
        reader.colourModel = colour_model::kGrey;
    } else if (colourType == kIndexed) {
        reader.colourModel = colour_model::kIndexed;
    } else if (colourType == kRgb || colourType == kRgbAlpha) {
        reader.colourModel = colour_model::kRgb;
        reader.bitsPerPixel = static_cast<int16_t>(reader.bitsPerPixel * 3);
    }
    if (hasAlpha) {
        // Uses the depth after any reduction to 8 bits, so this must stay below that step.
        reader.mask = {true, true, reader.width, reader.height, reader.bitsPerComponent};
    }
    in.skip(2);  // compression and filter methods
    reader.pngInterlaceMethod = in.u8();
}

void readPalette(BigEndianReader& in, PicReader& reader, uint32_t length) {
    // Capped at 256 entries whatever length the chunk declares; a remainder of one or two bytes is
    // left unread.
    uint32_t count = std::min<uint32_t>(length / 3, 256);
    reader.paletteEntryCount = static_cast<int16_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        PaletteEntry& entry = reader.palette[i];
        entry.red = in.u8();
        entry.green = in.u8();
        entry.blue = in.u8();
    }
}

}  // namespace

int probePng(PicReader& reader, uint64_t offset) {
    BigEndianReader in(reader.input, static_cast<size_t>(offset));
    if (!signatureRestMatches(in)) {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    // 0 stands for no IDAT found; no chunk can start there, as the signature comes first.
    reader.firstIdatOffset = 0;
    while (!in.atEnd()) {
        size_t chunkStart = in.position();
        uint32_t length = in.u32();
        uint32_t type = in.u32();
        if (in.overran()) {
            break;
        }
        size_t dataStart = in.position();
        if (type == kIend) {
            break;
        }
        if (type == kIhdr) {
            readHeader(in, reader);
        } else if (type == kPlte) {
            readPalette(in, reader, length);
        } else if (type == kIdat && reader.firstIdatOffset == 0) {
            // Points at the chunk's length field, not at its data.
            reader.firstIdatOffset = static_cast<uint32_t>(chunkStart);
        }
        // Going back to the data's start makes the step to the next chunk depend on the length
        // alone, however much was read above: IHDR data at 16 plus 13 bytes and the CRC leads to
        // 33.
        in.seek(dataStart);
        in.skip(length);
        in.skip(4);  // CRC
    }
    reader.kind = PicKind::Png;
    return PDFBYTES_PROBE_DONE;
}

}  // namespace pdfbytes::images
