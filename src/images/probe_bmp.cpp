// BMP and OS/2 bitmap array headers: file header, info header of any of the
// sizes in use (12, 40, 52, 56, 64, 108, 124 bytes), channel masks and
// palette.

#include "images/probe_steps.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

namespace {

using LittleEndianReader = util::PagedLittleEndianReader;

constexpr size_t kArrayHeaderRest = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kFileHeaderSize = 14;
constexpr int32_t kBitfields = 3;
constexpr int32_t kEmbeddedJpeg = 4;
constexpr int32_t kEmbeddedPng = 5;
constexpr int32_t kRle8 = 1;
constexpr int32_t kRle4 = 2;

void readFileAndInfoHeader(LittleEndianReader& in, PicReader& reader) {
    in.skip(4 + 2 + 2);  // file size, two reserved fields
    reader.pixelDataOffset = in.u32();
    reader.infoHeaderSize = in.u32();
    if (reader.infoHeaderSize == kCoreHeaderSize) {
        reader.width = in.u16();
        reader.height = in.u16();
    } else {
        reader.width = in.s32();
        reader.height = in.s32();
    }
    in.skip(2);  // planes
    reader.bitsPerPixel = in.s16();
    reader.colourModel = reader.bitsPerPixel > 15 ? colour_model::kRgb : colour_model::kIndexed;
    if (reader.infoHeaderSize < 17) {
        reader.compression = 0;
    } else {
        reader.compression = in.s32();
        in.skip(5 * 4);  // image size, resolutions, used and important colours
    }
    if (reader.compression == kBitfields && reader.bitsPerPixel == 1) {
        reader.compression = kOs2HuffmanCompression;
    }
}

// Writers disagree on whether the masks after a 40-byte header belong to it;
// the pixel data offset tells.
void countMasksAsHeader(PicReader& reader) {
    if (reader.bitsPerPixel <= 15 ||
        reader.infoHeaderSize == reader.pixelDataOffset - kFileHeaderSize) {
        return;
    }
    if (reader.infoHeaderSize == 40 &&
        (reader.pixelDataOffset == 66 || reader.pixelDataOffset == 70)) {
        reader.infoHeaderSize = reader.pixelDataOffset - kFileHeaderSize;
    } else if (reader.compression == kBitfields) {
        reader.infoHeaderSize += 12;
    }
}

void readMasks(LittleEndianReader& in, PicReader& reader) {
    if (reader.infoHeaderSize < 41) {
        if (reader.bitsPerPixel == 16 && reader.compression == 0) {
            reader.redMask = 0x7C00;
            reader.greenMask = 0x03E0;
            reader.blueMask = 0x001F;
        }
    } else {
        reader.redMask = in.u32();
        reader.greenMask = in.u32();
        reader.blueMask = in.u32();
    }
    if (reader.infoHeaderSize < 53) {
        return;
    }
    reader.alphaMask = in.u32();
    if (reader.bitsPerPixel > 15 && reader.alphaMask != 0) {
        reader.mask = {true, true, reader.width, reader.absoluteHeight(), reader.bitsPerComponent};
    }
}

// Leaves the reader at the end of a 64-, 108- or 124-byte header.
void skipHeaderRest(LittleEndianReader& in, const PicReader& reader) {
    if (reader.infoHeaderSize > 56) {
        in.skip(8);
    }
    if (reader.infoHeaderSize > 64) {
        in.skip(44);
    }
    if (reader.infoHeaderSize > 108) {
        in.skip(16);
    }
}

bool isPaletted(int16_t bitsPerPixel) {
    return bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8;
}

void readPalette(LittleEndianReader& in, PicReader& reader) {
    reader.paletteEntryCount = static_cast<int16_t>(1 << reader.bitsPerPixel);
    bool quads = reader.infoHeaderSize > kCoreHeaderSize;
    for (int i = 0; i < reader.paletteEntryCount; ++i) {
        PaletteEntry& entry = reader.palette[static_cast<size_t>(i)];
        entry.blue = in.u8();
        entry.green = in.u8();
        entry.red = in.u8();
        if (quads) {
            in.skip(1);
        }
    }
}

// Grey only when the palette is the linear ramp from black to white, so that
// the indices can stand as grey samples of the same bit depth.
bool paletteIsGreyRamp(const PicReader& reader) {
    int count = reader.paletteEntryCount;
    for (int j = 0; j < count; ++j) {
        const PaletteEntry& entry = reader.palette[static_cast<size_t>(j)];
        // A palette here has 1 << bitsPerPixel entries, bitsPerPixel being 1,
        // 2, 4 or 8 (isPaletted): two at least. The analyzer does not follow
        // the shift's range.
        int level = j * 255 / (count - 1);  // NOLINT(clang-analyzer-core.DivideZero)
        if (entry.red != level || entry.green != level || entry.blue != level) {
            return false;
        }
    }
    return true;
}

int probeEmbeddedPicture(PicReader& reader) {
    if (reader.compression == kEmbeddedJpeg) {
        reader.bitsPerPixel = 24;
    } else if (reader.compression == kEmbeddedPng) {
        int result = probePng(reader, uint64_t{reader.pixelDataOffset} + 2);
        reader.kind = PicKind::Bmp;
        return result;
    }
    return PDFBYTES_PROBE_DONE;
}

}  // namespace

int probeBmp(PicReader& reader, bool bitmapArray) {
    LittleEndianReader in(reader.input, 2);
    reader.kind = bitmapArray ? PicKind::Os2BitmapArray : PicKind::Bmp;
    if (bitmapArray) {
        in.skip(kArrayHeaderRest);
    }
    readFileAndInfoHeader(in, reader);
    countMasksAsHeader(reader);
    readMasks(in, reader);
    skipHeaderRest(in, reader);
    if (isPaletted(reader.bitsPerPixel)) {
        readPalette(in, reader);
        if (paletteIsGreyRamp(reader)) {
            reader.colourModel = colour_model::kGrey;
        }
    }
    // With an output open the caller copies an embedded picture out whole and
    // needs only the BMP headers.
    if (!reader.outputOpen) {
        int result = probeEmbeddedPicture(reader);
        if (result != PDFBYTES_PROBE_DONE) {
            return result;
        }
    }
    if (reader.bitsPerPixel <= 8) {
        reader.bitsPerComponent = reader.bitsPerPixel;
        if (reader.compression == kRle8 || reader.compression == kRle4) {
            reader.mask = {true, true, reader.width, reader.absoluteHeight(), 1};
        }
    }
    return PDFBYTES_PROBE_DONE;
}

}  // namespace pdfbytes::images
