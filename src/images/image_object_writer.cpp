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

namespace result = image_object_result;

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

// The whole picture goes to the reader, except a bitmap's pixels; `input`
// stays open for the stream data.
bool openPicture(PicReader& reader, util::File& input, const char* path) {
    // Fills `reader.input` with the bytes the probe needs while leaving `input` open. Anything
    // that stops the picture from being read in full, or its head for a bitmap, gives false.
    input = util::File::open(path, "rb");
    if (!input) {
        return false;
    }
    auto size = input.size();
    // The size is later kept in the 32-bit `inputSize`, so a larger file is refused before the
    // cast.
    if (!size || *size > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    uint8_t signature[2] = {};
    // An empty or one-byte file is no error here: `wanted` is then 0 or 1, the read asks for that
    // much, and probePic turns the file down for its missing signature.
    size_t wanted = static_cast<size_t>(*size);
    size_t got = input.read(std::span<uint8_t>(signature, std::min<size_t>(2, wanted)));
    if (got != std::min<size_t>(2, wanted)) {
        return false;
    }
    if (startsLikeBitmap(std::span<const uint8_t>(signature, got))) {
        // A bitmap of 10,000,000 bytes is cut to 65536 here, while one of 900 bytes is still read
        // whole.
        wanted = std::min(wanted, kBitmapHeadBytes);
    }
    std::vector<uint8_t> bytes(wanted);
    // The signature has already moved the file position on, so its bytes are put back in front and
    // the read below continues at offset `got`.
    std::copy_n(signature, got, bytes.begin());
    if (wanted > got && input.read(std::span<uint8_t>(bytes).subspan(got)) != wanted - got) {
        return false;
    }
    assignPicBytes(reader, std::move(bytes));
    // Must follow assignPicBytes, which sets `inputSize` to the buffer's size. For a bitmap that
    // is at most 65536, and bitmapIsWritable would then refuse larger pictures whose rows are all
    // in the file.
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
    // A negative height is let through, since the row check below works with absoluteHeight();
    // zero would leave no rows to write.
    if (!knownDepth || reader.width <= 0 || reader.height == 0 ||
        reader.pixelDataOffset >= static_cast<uint32_t>(reader.inputSize)) {
        return false;
    }
    // The host unwraps these with ExtractFromBMP first.
    if (compression == kEmbeddedJpeg || compression == kEmbeddedPng) {
        return false;
    }
    if (compression == kRle8 || compression == kRle4) {
        // The length of run-length data does not follow from width and height, so the result is
        // given here, before the row check, and rests on the depth alone.
        return bits == (compression == kRle8 ? 8 : 4);
    }
    if (bits == 16 && compression != 0 && compression != kBitfields) {
        return false;
    }
    if (compression == kOs2HuffmanCompression) {
        // Huffman-coded rows have no fixed length either, so they skip the row check too.
        return true;
    }
    // Every row must be in the file (the last one may lack its padding).
    int64_t bitsPerRow = int64_t{reader.width} * bits;
    // Rows are padded to 4 bytes. Ten pixels of 24 bits are 240 bits: (240 + 31) / 32 * 4 gives a
    // stride of 32 bytes, of which 30 hold pixels. With three rows from offset 54, `end` is 54 +
    // 64 + 30 = 148.
    int64_t stride = (bitsPerRow + 31) / 32 * 4;
    int64_t end = int64_t{reader.pixelDataOffset} + stride * (reader.absoluteHeight() - 1) +
                  (bitsPerRow + 7) / 8;
    return end <= reader.inputSize;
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
// an error of the image.
void writePaletteFile(const PicReader& reader, const char* path) {
    util::File file = util::File::open(path, "wb");
    if (!file) {
        return;
    }
    std::vector<uint8_t> bytes;
    for (int i = 0; i < reader.paletteEntryCount; ++i) {
        const PaletteEntry& entry = reader.palette[static_cast<size_t>(i)];
        // Three bytes per entry in the order red, green, blue, so 256 entries make a file of 768
        // bytes.
        bytes.insert(bytes.end(), {entry.red, entry.green, entry.blue});
    }
    file.write(bytes);
}

void writeGlobalsFile(const PicReader& reader, const char* path) {
    util::File file = util::File::open(path, "wb");
    if (!file) {
        return;
    }
    const Jbig2Globals& globals = reader.jbig2.globals;
    // The segment header goes first and its data right after it, both found through the offsets
    // that walkJbig2 recorded, even where they lie apart in the input.
    file.write(reader.inputRange(globals.headerOffset, globals.headerLength));
    auto data = reader.inputRange(globals.dataOffset, globals.dataLength);
    // The last piece is cut to what is left: 4500 bytes go out as 2000, 2000 and 500.
    for (size_t at = 0; at < data.size(); at += kCopyPiece) {
        file.write(data.subspan(at, std::min(kCopyPiece, data.size() - at)));
    }
}

void writeSideFile(const PicReader& reader, const ImageDictionary& dictionary, const char* path) {
    if (dictionary.sideFile == SideFile::Palette) {
        writePaletteFile(reader, path);
    } else if (dictionary.sideFile == SideFile::Jbig2Globals) {
        writeGlobalsFile(reader, path);
    }
}

// Returns the stream data length or a negative code. The dictionary must go out first, because the
// stream data follows it directly and `softMaskEntry`, an offset into its text, is later used as
// an offset into the file.
int32_t writeBody(PicReader& reader, util::File& input, const ImageObjectRequest& request,
                  ImageObjectResult& out) {
    DictionaryRequest dictionaryRequest{
        request.lengthObject,        request.invert,
        text(request.colourKeyMask), text(request.softMaskPath) == kImageMaskPath,
        text(request.maskKind),      request.maskNumber};
    ImageDictionary dictionary = buildImageDictionary(reader, dictionaryRequest);
    // Set before anything is written, so the caller has the mask number and side object even when
    // a later step fails.
    out.maskNumber = dictionary.maskNumber;
    if (dictionary.sideFile != SideFile::None) {
        out.sideObjectWritten = true;
        out.sideObject = dictionary.sideObject;
    }
    if (!reader.output.write(dictionary.text)) {
        return result::kFileAccessFailed;
    }
    writeSideFile(reader, dictionary, request.sideFilePath);

    util::File softMask;
    if (reader.mask.wanted) {
        softMask = util::File::open(request.softMaskPath, "wb");
        if (!softMask) {
            return result::kSoftMaskNotCreated;
        }
        if (!softMask.write(softMaskDictionary(reader.mask, dictionary.maskNumber))) {
            return result::kFileAccessFailed;
        }
    }
    // The encoder gets a null mask file when no mask is wanted; otherwise it adds the mask's data
    // after the dictionary just written to that file.
    StreamEncoder encoder(reader, input, reader.output, reader.mask.wanted ? &softMask : nullptr);
    int status = writeStreamData(encoder);
    if (reader.mask.wanted) {
        // Closing can fail too. It is reported only when the encoder had no error, so the first
        // failure is the one the caller sees.
        if (!softMask.close() && status == 0) {
            status = result::kFileAccessFailed;
        }
        if (encoder.maskAllOpaque()) {
            reader.mask.wanted = false;
            // One character replaces the blank, so no later byte moves and the length stays right;
            // in PDF, "%" makes the rest of the line a comment. The seek leaves the position
            // inside the dictionary, so nothing may be written to the output after this.
            bool commented = reader.output.seek(static_cast<int64_t>(dictionary.softMaskEntry)) &&
                             reader.output.write(std::string("%"));
            // Zero tells the caller that the image ends up without a mask, although the dictionary
            // step may have given it a number.
            out.maskNumber = 0;
            if (!commented && status == 0) {
                status = result::kFileAccessFailed;
            }
        }
    }
    if (status != 0) {
        return status;
    }
    // The encoder's count can exceed what the return type holds; 2147483647 bytes is the longest
    // stream that can be reported.
    if (encoder.bytesWritten() > std::numeric_limits<int32_t>::max()) {
        return result::kDataTooLong;
    }
    return static_cast<int32_t>(encoder.bytesWritten());
}

}  // namespace

int32_t writeImageObject(const ImageObjectRequest& request, ImageObjectResult& out) {
    // Set at once, so that a return before the dictionary step hands back the number that was
    // passed in.
    out.maskNumber = request.maskNumber;
    if (text(request.outputPath).empty()) {
        return result::kFileNotOpened;
    }
    PicReader reader;
    util::File input;
    if (!openPicture(reader, input, request.inputPath)) {
        return result::kFileNotOpened;
    }
    // Page and version have to be in place before probePic runs; for JBIG2 the page decides which
    // segment supplies the size.
    reader.pdfVersion = request.pdfVersion;
    reader.requestedPage = request.page;
    // The output is opened only once there is something to write, so a
    // picture refused here leaves an existing output as it was. The probe
    // reads a bitmap's own headers only, as it does with an output open.
    reader.outputOpen = true;
    int probe = probePic(reader);
    if (probe != probe_result::kOk) {
        return probe;
    }
    bool imageMask = text(request.softMaskPath) == kImageMaskPath;
    if (imageMask && !isGreyscale(reader)) {
        return result::kNotGreyscale;
    }
    // An image mask has no soft mask of its own either.
    if (request.maskNumber > 0 || request.maskNumber == kNoMask || imageMask) {
        reader.mask.wanted = false;
    }
    if (!isWritable(reader)) {
        return result::kUnsupported;
    }
    reader.output = util::File::open(request.outputPath, "wb+");
    if (!reader.output) {
        reader.outputOpen = false;
        return result::kFileNotOpened;
    }
    int32_t status = writeBody(reader, input, request, out);
    // The output is closed whether or not writeBody succeeded. Its error code takes precedence,
    // and a failed close turns an otherwise good result into kFileAccessFailed.
    bool closed = reader.output.close();
    if (status < 0) {
        return status;
    }
    if (!closed) {
        return result::kFileAccessFailed;
    }
    out.width = reader.width;
    out.height = reader.absoluteHeight();
    return status;
}

}  // namespace pdfbytes::images
