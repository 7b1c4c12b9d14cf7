// JPEG: the size and component count from the first baseline, extended,
// progressive or lossless Huffman frame header.
#include "images/marker_walk.h"
#include "images/probe_steps.h"

namespace pdfbytes::images {

int probeJpeg(PicReader& reader) {
    util::PagedBigEndianReader in(reader.input, 2);
    auto frame =
        findMarker(in, [](uint16_t marker) { return marker >= 0xFFC0 && marker <= 0xFFC3; });
    if (!frame) {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    in.skip(1);  // sample precision
    reader.height = in.u16();
    reader.width = in.u16();
    reader.colourModel = in.u8();
    reader.bitsPerPixel = 24;
    reader.kind = PicKind::Jpeg;
    return PDFBYTES_PROBE_DONE;
}

}  // namespace pdfbytes::images
