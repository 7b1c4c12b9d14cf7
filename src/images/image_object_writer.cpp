// dobmp's steps: probe, refuse what it does not write, the dictionary and
// side files, the soft mask file, the stream data, and the soft mask entry
// commented out when the mask turned out fully opaque.
#include <algorithm>
#include <limits>
#include <string_view>

#include "images/image_dictionary.h"
#include "images/image_object.h"
#include "images/pic_reader.h"
#include "images/stream_encoder.h"

namespace pdfbytes::images {

namespace {

// Compared with softMaskPath by value, so this text in place of a path means that the picture
// itself becomes a mask and no soft mask file is opened.
constexpr std::string_view kImageMaskPath = "ITSMASKIMAGE";
// A BMP's headers and palette lie in its first bytes; its pixels are read
// from the file as they are needed.
constexpr size_t kBitmapHeadBytes = 65536;
constexpr size_t kCopyPiece = 2000;

// A null pointer becomes an empty view, so the optional strings of a request can be compared and
// passed on without a null check at each use.
std::string_view text(const char* value) {
    return value ? std::string_view(value) : std::string_view();
}

bool startsLikeBitmap(std::span<const uint8_t> firstBytes) {
    return firstBytes.size() >= 2 && ((firstBytes[0] == 'B' && firstBytes[1] == 'M') ||
                                      (firstBytes[0] == 'B' && firstBytes[1] == 'A'));
}

using InputIdentity = std::optional<util::FileIdentity>;

// The probe sees the whole picture, except a bitmap's pixels (only its head
// is shown to it); `input` stays open for the stream data.
bool openPicture(PicReader& reader, util::File& input, const char* path) {
    input = util::File::open(path, "rb");
    if (!input) {
        return false;
    }
    auto size = input.size();
    if (!size || *size > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    uint8_t signature[2] = {};
    size_t wanted = static_cast<size_t>(*size);
    size_t got = input.read(std::span<uint8_t>(signature, std::min<size_t>(2, wanted)));
    if (got != std::min<size_t>(2, wanted)) {
        return false;
    }
    if (startsLikeBitmap(std::span<const uint8_t>(signature, got))) {
        wanted = std::min(wanted, kBitmapHeadBytes);
    }
    // The probe reads through a stream of its own, so `input` keeps its
    // position for the stream data.
    util::File probed = util::File::open(path, "rb");
    if (!probed) {
        return false;
    }
    assignPicFile(reader, std::move(probed), wanted);
    reader.input.at(0);
    if (reader.input.failed()) {
        return false;
    }
    reader.inputSize = static_cast<int32_t>(*size);
    reader.inputPath = path;
    return true;
}

// probePic resets `pngColourType` to 0, so kinds that leave it alone, such as JBIG2, pass the last
// test as well. What it keeps out is a grey PNG with alpha, colour type 4.
bool isGreyscale(const PicReader& reader) {
    return reader.colourModel == colour_model::kGrey &&
           (reader.kind == PicKind::Bmp || reader.kind == PicKind::Jpeg ||
            reader.pngColourType == 0);
}

bool bitmapIsWritable(const PicReader& reader) {
    constexpr int32_t kRle8 = 1, kRle4 = 2, kBitfields = 3, kEmbeddedJpeg = 4, kEmbeddedPng = 5;
    int32_t bits = reader.bitsPerPixel;
    int32_t compression = reader.compression;
    bool knownDepth =
        bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!knownDepth || reader.width <= 0 || reader.height == 0 ||
        reader.pixelDataOffset >= static_cast<uint32_t>(reader.inputSize)) {
        return false;
    }
    // The host unwraps these with ExtractFromBMP first.
    if (compression == kEmbeddedJpeg || compression == kEmbeddedPng) {
        return false;
    }
    if (compression == kRle8 || compression == kRle4) {
        return bits == (compression == kRle8 ? 8 : 4);
    }
    if (bits == 16 && compression != 0 && compression != kBitfields) {
        return false;
    }
    if (compression == kOs2HuffmanCompression) {
        return true;
    }
    // Every row must be in the file (the last one may lack its padding).
    // Divided, not multiplied: a declared width and height can promise more
    // bytes than 64 bits count.
    int64_t bitsPerRow = int64_t{reader.width} * bits;
    int64_t stride = (bitsPerRow + 31) / 32 * 4;
    int64_t lastRow = (bitsPerRow + 7) / 8;
    int64_t room = int64_t{reader.inputSize} - reader.pixelDataOffset;
    return lastRow <= room && int64_t{reader.absoluteHeight()} - 1 <= (room - lastRow) / stride;
}

bool pngIsWritable(const PicReader& reader) {
    uint8_t type = reader.pngColourType;
    if (reader.pngInterlaceMethod == 1 || reader.width <= 0 || reader.height <= 0) {
        return false;
    }
    // Colour types 4 and 6 carry an alpha channel and are accepted at 8 or 16 bits; the types
    // without one are not tested for depth here.
    if (type == 4 || type == 6) {
        return reader.pngBitDepth == 8 || reader.pngBitDepth == 16;
    }
    return type == 0 || type == 2 || type == 3;
}

bool isWritable(const PicReader& reader) {
    switch (reader.kind) {
        case PicKind::Bmp:
        case PicKind::Os2BitmapArray:
            return bitmapIsWritable(reader);
        case PicKind::Jpeg:
            return reader.colourModel == colour_model::kGrey ||
                   reader.colourModel == colour_model::kRgb ||
                   reader.colourModel == colour_model::kCmyk;
        case PicKind::Png:
            return pngIsWritable(reader);
        case PicKind::Jp2:
        case PicKind::Jpeg2000Codestream:
        case PicKind::Jbig2:
            return true;
        // A kind that the probe recognises but that has no case above ends here, and the caller
        // reports kUnsupported.
        default:
            return false;
    }
}

// Side files are the host's convenience: one that cannot be written is not
// an error of the image. Every output is refused when it names the input's
// own file: the picture's rows are still to be read from it.
void writePaletteFile(const PicReader& reader, const char* path, const InputIdentity& input) {
    util::File file = util::File::openOutput(path, {input});
    if (!file) {
        return;
    }
    std::vector<uint8_t> bytes;
    for (int i = 0; i < reader.paletteEntryCount; ++i) {
        const PaletteEntry& entry = reader.palette[static_cast<size_t>(i)];
        bytes.insert(bytes.end(), {entry.red, entry.green, entry.blue});
    }
    file.write(bytes);
}

void writeGlobalsFile(const PicReader& reader, const char* path, const InputIdentity& input) {
    util::File file = util::File::openOutput(path, {input});
    if (!file) {
        return;
    }
    const Jbig2Globals& globals = reader.jbig2.globals;
    file.write(reader.input.copy(globals.headerOffset, globals.headerLength));
    reader.input.forEachPiece(globals.dataOffset, globals.dataLength, kCopyPiece,
                              [&](std::span<const uint8_t> piece) { return file.write(piece); });
}

void writeSideFile(const PicReader& reader, const ImageDictionary& dictionary, const char* path,
                   const InputIdentity& input) {
    if (dictionary.sideFile == SideFile::Palette) {
        writePaletteFile(reader, path, input);
    } else if (dictionary.sideFile == SideFile::Jbig2Globals) {
        writeGlobalsFile(reader, path, input);
    }
}

ImageDictionary dictionaryFor(const PicReader& reader, const ImageObjectRequest& request) {
    DictionaryRequest dictionaryRequest{
        request.lengthObject,        request.invert,
        text(request.colourKeyMask), text(request.softMaskPath) == kImageMaskPath,
        text(request.maskKind),      request.maskNumber};
    return buildImageDictionary(reader, dictionaryRequest);
}

int32_t writeBody(PicReader& reader, util::File& input, const ImageObjectRequest& request,
                  const ImageDictionary& dictionary, ImageObjectResult& out) {
    out.maskNumber = dictionary.maskNumber;
    if (dictionary.sideFile != SideFile::None) {
        out.sideObjectWritten = true;
        out.sideObject = dictionary.sideObject;
    }
    if (!reader.output.write(dictionary.text)) {
        return PDFBYTES_DOBMP_WRITE_FAILED;
    }
    const InputIdentity inputIdentity = input.identity();
    writeSideFile(reader, dictionary, request.sideFilePath, inputIdentity);

    util::File softMask;
    if (reader.mask.wanted) {
        softMask = util::File::openOutput(request.softMaskPath, {inputIdentity});
        if (!softMask) {
            return PDFBYTES_DOBMP_MASK_NOT_CREATED;
        }
        if (!softMask.write(softMaskDictionary(reader.mask, dictionary.maskNumber))) {
            return PDFBYTES_DOBMP_WRITE_FAILED;
        }
    }
    StreamEncoder encoder(reader, input, reader.output, reader.mask.wanted ? &softMask : nullptr);
    encoder.setWorkLimit(request.workLimit);
    int status = writeStreamData(encoder);
    if (reader.mask.wanted) {
        if (!softMask.close() && status == 0) {
            status = PDFBYTES_DOBMP_WRITE_FAILED;
        }
        if (encoder.maskAllOpaque()) {
            reader.mask.wanted = false;
            bool commented = reader.output.seek(static_cast<int64_t>(dictionary.softMaskEntry)) &&
                             reader.output.write(std::string("%"));
            out.maskNumber = 0;
            if (!commented && status == 0) {
                status = PDFBYTES_DOBMP_WRITE_FAILED;
            }
        }
    }
    if (status != 0) {
        return status;
    }
    if (encoder.bytesWritten() > std::numeric_limits<int32_t>::max()) {
        return PDFBYTES_DOBMP_TOO_LONG;
    }
    return static_cast<int32_t>(encoder.bytesWritten());
}

}  // namespace

int32_t writeImageObject(const ImageObjectRequest& request, ImageObjectResult& out) {
    out.maskNumber = request.maskNumber;
    if (text(request.outputPath).empty()) {
        return PDFBYTES_DOBMP_NOT_OPENED;
    }
    PicReader reader;
    util::File input;
    if (!openPicture(reader, input, request.inputPath)) {
        return PDFBYTES_DOBMP_NOT_OPENED;
    }
    reader.pdfVersion = request.pdfVersion;
    reader.requestedPage = request.page;
    // The output is opened only once there is something to write, so a
    // picture refused here leaves an existing output as it was. The probe
    // reads a bitmap's own headers only, as it does with an output open.
    reader.outputOpen = true;
    int probe = probePic(reader);
    if (probe != PDFBYTES_PROBE_DONE) {
        return probe;
    }
    bool imageMask = text(request.softMaskPath) == kImageMaskPath;
    if (imageMask && !isGreyscale(reader)) {
        return PDFBYTES_DOBMP_NOT_GREYSCALE;
    }
    // An image mask has no soft mask of its own either.
    if (request.maskNumber > 0 || request.maskNumber == PDFBYTES_DOBMP_NO_MASK || imageMask) {
        reader.mask.wanted = false;
    }
    if (!isWritable(reader)) {
        return PDFBYTES_DOBMP_UNSUPPORTED;
    }
    ImageDictionary dictionary = dictionaryFor(reader, request);
    if (!dictionary.numbersFit) {
        return PDFBYTES_DOBMP_UNSUPPORTED;
    }
    reader.output = util::File::openOutput(request.outputPath, {input.identity()}, "wb+");
    reader.outputPath = request.outputPath;
    if (!reader.output) {
        reader.outputOpen = false;
        return PDFBYTES_DOBMP_NOT_OPENED;
    }
    int32_t status = writeBody(reader, input, request, dictionary, out);
    bool closed = reader.output.close();
    if (status < 0) {
        return status;
    }
    if (!closed) {
        return PDFBYTES_DOBMP_WRITE_FAILED;
    }
    out.width = reader.width;
    out.height = reader.absoluteHeight();
    return status;
}

}  // namespace pdfbytes::images
