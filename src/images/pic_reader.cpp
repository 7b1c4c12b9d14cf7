/*
 * Opens a picture, with an optional output, into a PicReader and chooses the header probe for it
 * from the first two bytes. The input has to be attached first, by openPicFiles, assignPicBytes or
 * assignPicFile; probePic then reads the signature and hands the same reader to one format's
 * probe, which reports a PDFBYTES_PROBE_ code. The JBIG2 probe is defined here and takes its page
 * figures from walkJbig2.
 */
#include "images/pic_reader.h"

#include <algorithm>

#include "images/probe_steps.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

namespace {

// The first two bytes of each format, read little-endian.
constexpr uint16_t kBmp = 0x4D42;          // "BM"
constexpr uint16_t kBitmapArray = 0x4142;  // "BA"
constexpr uint16_t kPng = 0x5089;          // 0x89 "P"
constexpr uint16_t kGif = 0x4947;          // "GI"
constexpr uint16_t kEnhancedMetafile = 0x0001;
constexpr uint16_t kPlaceableMetafile = 0xCDD7;
constexpr uint16_t kTiffLittle = 0x4949;  // "II"
constexpr uint16_t kTiffBig = 0x4D4D;     // "MM"
constexpr uint16_t kJpeg = 0xD8FF;
// A JP2 file starts with a four-byte big-endian box length of 12, so its first two bytes are zero.
constexpr uint16_t kJp2 = 0x0000;
constexpr uint16_t kJbig2 = 0x4A97;  // 0x97 "J"
constexpr uint16_t kCodestream = 0x4FFF;

// Runs at the start of each probePic. Other fields, such as width, kind and pageCount, keep their
// old values until a probe writes them.
void resetDescription(PicReader& reader) {
    reader.colourModel = colour_model::kNone;
    reader.pngColourType = 0;
    reader.pngInterlaceMethod = 0;
    reader.infoHeaderSize = 0;
    reader.mask.wanted = false;
    reader.bitsPerComponent = 8;
}

}  // namespace

int32_t PicReader::absoluteHeight() const {
    if (height >= 0) {
        return height;
    }
    // Negating INT32_MIN would overflow, so it becomes 2147483647; an ordinary top-down height
    // such as -480 gives 480.
    return height == INT32_MIN ? INT32_MAX : -height;
}

bool openPicFiles(PicReader& reader, const char* inputPath, const char* outputPath) {
    // Cleared before the first early return, so a failed open cannot leave an earlier output
    // attached.
    reader.outputOpen = false;
    reader.output = util::File();
    util::File in = util::File::open(inputPath, "rb");
    if (!in) {
        return false;
    }
    auto size = in.size();
    // Sizes and offsets of pictures are 32-bit.
    if (!size || *size > INT32_MAX) {
        return false;
    }
    // Taken now because the next line moves the file away, and openOutput needs the identity to
    // refuse the input as its target.
    const auto inputIdentity = in.identity();
    assignPicFile(reader, std::move(in), static_cast<size_t>(*size));
    // An input that cannot be read at all fails here, before any probing.
    reader.input.at(0);
    if (reader.input.failed()) {
        reader.input = util::PagedBytes();
        return false;
    }
    if (!outputPath || !*outputPath) {
        // Without an output, inputPath and pageCount stay as they were.
        return true;
    }
    // The input is read as the walks go, so truncating it as the output would
    // leave them nothing to read.
    reader.output = util::File::openOutput(outputPath, {inputIdentity}, "wb+");
    if (!reader.output) {
        reader.input = util::PagedBytes();
        return false;
    }
    reader.outputOpen = true;
    reader.inputPath = inputPath;
    reader.pageCount = 0;
    return true;
}

void assignPicBytes(PicReader& reader, std::vector<uint8_t> bytes) {
    reader.input = util::PagedBytes(std::move(bytes));
    // The size comes from the reader's input because `bytes` has just been moved from.
    reader.inputSize = static_cast<int32_t>(std::min<size_t>(reader.input.size(), INT32_MAX));
}

void assignPicFile(PicReader& reader, util::File file, size_t size) {
    reader.input = util::PagedBytes(std::move(file), size);
    reader.inputSize = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
}

int probeJbig2(PicReader& reader) {
    reader.jbig2.requestedPage = reader.requestedPage;
    if (walkJbig2(reader.jbig2, reader.input) != 0) {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    reader.width = static_cast<int32_t>(reader.jbig2.pageWidth);
    reader.height = static_cast<int32_t>(reader.jbig2.pageHeight);
    reader.pageCount = static_cast<int32_t>(reader.jbig2.pageCount);
    // Replaces the 8 bits per component set by resetDescription: a JBIG2 page is one grey
    // component of one bit.
    reader.colourModel = colour_model::kGrey;
    reader.bitsPerComponent = 1;
    reader.bitsPerPixel = 1;
    reader.kind = PicKind::Jbig2;
    return PDFBYTES_PROBE_DONE;
}

int probePic(PicReader& reader) {
    resetDescription(reader);
    util::PagedLittleEndianReader in(reader.input);
    uint16_t signature = in.u16();
    // Must precede the switch: missing bytes read as zero, so an empty input would give 0x0000 and
    // pass for kJp2.
    if (in.overran()) {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    switch (signature) {
        case kBmp:
            return probeBmp(reader, false);
        case kBitmapArray:
            return probeBmp(reader, true);
        case kPng:
            return probePng(reader, 2);
        case kGif:
            return probeGif(reader);
        case kEnhancedMetafile:
            return probeEnhancedMetafile(reader);
        case kPlaceableMetafile:
            return probePlaceableMetafile(reader);
        case kTiffLittle:
            return probeTiff(reader, false);
        case kTiffBig:
            return probeTiff(reader, true);
        case kJpeg:
            return probeJpeg(reader);
        case kJp2:
            return probeJp2(reader);
        case kJbig2:
            return probeJbig2(reader);
        case kCodestream:
            return probeJpeg2000Codestream(reader);
        default:
            return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
}

}  // namespace pdfbytes::images
