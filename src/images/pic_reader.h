// The description of one picture file, made from its headers alone, and the
// two opening steps that every image export starts with. A PicReader lives
// for one export call. The input is read through a file-backed bounded reader
// that loads only the parts the walk visits: damaged files read zeros past
// their end and never anything outside the picture, and memory stays bounded
// whatever the file's size.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "images/jbig2_reader.h"
#include "pdfbytes.h"
#include "util/file.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

// Format codes, as the host receives them.
enum class PicKind : int32_t {
    Bmp = PDFBYTES_PICTURE_BMP,
    Jpeg = PDFBYTES_PICTURE_JPEG,
    Png = PDFBYTES_PICTURE_PNG,
    Gif = PDFBYTES_PICTURE_GIF,
    Tiff = PDFBYTES_PICTURE_TIFF,
    EnhancedMetafile = PDFBYTES_PICTURE_EMF,
    PlaceableMetafile = PDFBYTES_PICTURE_WMF,
    Os2BitmapArray = PDFBYTES_PICTURE_OS2_BITMAP_ARRAY,
    Jp2 = PDFBYTES_PICTURE_JP2,
    Jbig2 = PDFBYTES_PICTURE_JBIG2,
    Jpeg2000Codestream = PDFBYTES_PICTURE_J2K,
};

// Colour model codes; JPEG and JPEG 2000 store their component count here.
namespace colour_model {
constexpr int32_t kNone = 0;
constexpr int32_t kGrey = 1;
constexpr int32_t kIndexed = 2;
constexpr int32_t kRgb = 3;
constexpr int32_t kCmyk = 4;
}  // namespace colour_model

// probePic gives the PDFBYTES_PROBE_ results of the header.

// BMP compression -3: a 1-bit OS/2 bitmap in modified Huffman (stored as 3).
constexpr int32_t kOs2HuffmanCompression = -3;

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// The soft mask a picture's own transparency asks for.
struct MaskDescriptor {
    bool wanted = false;
    bool allOpaque = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerComponent = 0;
};

struct PicReader {
    std::string inputPath;   // kept only when an output is open
    std::string outputPath;  // the temporary file of re-encoding goes beside it
    util::PagedBytes input;  // the picture's bytes
    util::File output;       // absent when no output path was given
    int32_t inputSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // BMP: negative for top-down rows
    int16_t bitsPerPixel = 0;
    int16_t paletteEntryCount = 0;
    uint32_t pixelDataOffset = 0;
    std::array<PaletteEntry, 256> palette{};
    PicKind kind = PicKind::Bmp;
    int32_t colourModel = colour_model::kNone;
    int32_t bitsPerComponent = 8;
    int32_t compression = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    uint32_t infoHeaderSize = 0;
    bool outputOpen = false;
    uint8_t pngBitDepth = 0;
    uint8_t pngColourType = 0;
    uint8_t pngInterlaceMethod = 0;
    uint32_t firstIdatOffset = 0;  // offset of the first IDAT's length field; 0 when none
    bool predictorPassThrough = false;
    MaskDescriptor mask;
    int32_t pdfVersion = 17;    // version × 10, set before probing
    int32_t requestedPage = 1;  // JBIG2, 1-based, set before probing
    Jbig2Reader jbig2;
    int32_t pageCount = 0;

    // The height as callers see it (never negative).
    int32_t absoluteHeight() const;
};

// Opens the input (its first window read) and, when outputPath is not empty, the output
// with "wb+" (never the input's own file). False when a file cannot be opened
// or read; nothing stays open.
bool openPicFiles(PicReader& reader, const char* inputPath, const char* outputPath);

// Takes the picture from memory instead of a file (no output).
void assignPicBytes(PicReader& reader, std::vector<uint8_t> bytes);

// Takes the first `size` bytes of an open file as the picture.
void assignPicFile(PicReader& reader, util::File file, size_t size);

// Fills the description from the headers: 0, -1 or -4.
int probePic(PicReader& reader);

}  // namespace pdfbytes::images
