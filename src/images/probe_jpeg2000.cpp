// JPEG 2000: the image header box of a JP2 file, or the SIZ marker segment of
// a bare codestream.
#include "images/marker_walk.h"
#include "images/probe_steps.h"

namespace pdfbytes::images {

namespace {

constexpr uint16_t kSiz = 0xFF51;
constexpr uint32_t kSignatureType = 0x6A502020;  // "jP  "
constexpr uint32_t kSignatureContent = 0x0D0A870A;
constexpr uint32_t kHeaderBox = 0x6A703268;       // "jp2h"
constexpr uint32_t kImageHeaderBox = 0x69686472;  // "ihdr"
constexpr uint32_t kBoxHeaderSize = 8;

int32_t bitsFromPrecision(uint8_t precision) {
    return (precision & 0x7F) + 1;
}

void readImageHeader(util::PagedBigEndianReader& in, PicReader& reader) {
    reader.height = static_cast<int32_t>(in.u32());
    reader.width = static_cast<int32_t>(in.u32());
    uint16_t components = in.u16();
    reader.colourModel = components;
    reader.bitsPerComponent = bitsFromPrecision(in.u8());
    reader.bitsPerPixel = static_cast<int16_t>(components * reader.bitsPerComponent);
    in.skip(3);  // compression type, colourspace unknown, IPR
    reader.kind = PicKind::Jp2;
}

}  // namespace

int probeJpeg2000Codestream(PicReader& reader) {
    util::PagedBigEndianReader in(reader.input, 2);
    if (!findMarker(in, [](uint16_t marker) { return marker == kSiz; })) {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    in.skip(2);  // capabilities
    reader.width = static_cast<int32_t>(in.u32());
    reader.height = static_cast<int32_t>(in.u32());
    in.skip(6 * 4);  // image and tile offsets and sizes
    reader.colourModel = in.u16();
    reader.bitsPerComponent = bitsFromPrecision(in.u8());
    reader.bitsPerPixel = 24;
    reader.kind = PicKind::Jpeg2000Codestream;
    return PDFBYTES_PROBE_DONE;
}

// The header box's first sub-box is expected to be the image header; when it
// is not, that sub-box is skipped and the walk goes on from there as if the
// header box's contents were top-level boxes.
int probeJp2(PicReader& reader) {
    util::PagedBigEndianReader in(reader.input, 2);
    if (in.u16() != 0x000C || in.u32() != kSignatureType || in.u32() != kSignatureContent) {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    while (!in.atEnd()) {
        uint32_t length = in.u32();
        uint32_t type = in.u32();
        if (type == kHeaderBox) {
            length = in.u32();
            type = in.u32();
            if (type == kImageHeaderBox && !in.overran()) {
                readImageHeader(in, reader);
                return PDFBYTES_PROBE_DONE;
            }
        }
        // Lengths 0 (to the end) and 1 (a 64-bit length follows) and anything
        // shorter than a box header would not move the walk forward.
        if (in.overran() || length < kBoxHeaderSize) {
            return PDFBYTES_PROBE_NOT_A_PICTURE;
        }
        in.skip(length - kBoxHeaderSize);
    }
    return PDFBYTES_PROBE_NOT_A_PICTURE;
}

}  // namespace pdfbytes::images
