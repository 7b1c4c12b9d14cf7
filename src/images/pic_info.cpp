/*
 * Answers two questions about a picture file, its general description and its grey depth, by
 * probing it afresh for each call without an output file. Both go through the same open and probe
 * step, and both leave the caller's result untouched unless the probe succeeds.
 */
#include "images/pic_info.h"

#include "images/pic_reader.h"

namespace pdfbytes::images {

namespace {

constexpr int32_t kInfoPdfVersion = 17;
constexpr int32_t kEmbeddedJpeg = 4;
constexpr int32_t kEmbeddedPng = 5;

int openAndProbe(PicReader& reader, const char* path, int32_t page) {
    if (!openPicFiles(reader, path, "")) {
        return PDFBYTES_PROBE_NOT_OPENED;
    }
    reader.pdfVersion = kInfoPdfVersion;
    reader.requestedPage = page;
    int result = probePic(reader);
    // Zeros read in place of bytes the file would not give describe nothing.
    return reader.input.failed() ? PDFBYTES_PROBE_NOT_OPENED : result;
}

// A BMP that wraps a JPEG or PNG reports the wrapped format here, while info.kind still says Bmp;
// for other pictures the two values agree.
int32_t effectiveKind(const PicReader& reader) {
    if (reader.kind == PicKind::Bmp) {
        if (reader.compression == kEmbeddedJpeg) {
            return static_cast<int32_t>(PicKind::Jpeg);
        }
        if (reader.compression == kEmbeddedPng) {
            return static_cast<int32_t>(PicKind::Png);
        }
    }
    return static_cast<int32_t>(reader.kind);
}

}  // namespace

int describePicture(const char* path, int32_t page, PicInfo& info) {
    PicReader reader;
    int result = openAndProbe(reader, path, page);
    if (result != PDFBYTES_PROBE_DONE) {
        return result;
    }
    info.kind = static_cast<int32_t>(reader.kind);
    info.width = reader.width;
    info.height = reader.absoluteHeight();
    info.bitsPerPixel = reader.bitsPerPixel;
    info.effectiveKind = effectiveKind(reader);
    info.pageCount = reader.pageCount;
    return PDFBYTES_PROBE_DONE;
}

// Zero bits is a successful answer meaning not grey: an 8-bit grey JPEG gives 8, an RGB one 0. A
// failure shows in the return value alone.
int greyscaleBits(const char* path, int32_t page, int32_t& bits) {
    PicReader reader;
    int result = openAndProbe(reader, path, page);
    if (result != PDFBYTES_PROBE_DONE) {
        return result;
    }
    // A grey-plus-alpha PNG needs its mask and is not reported as grey.
    bool greyKind =
        reader.kind == PicKind::Bmp || reader.kind == PicKind::Jpeg || reader.pngColourType == 0;
    bits = reader.colourModel == colour_model::kGrey && greyKind ? reader.bitsPerComponent : 0;
    return PDFBYTES_PROBE_DONE;
}

}  // namespace pdfbytes::images
