// GIF: only the logical screen size is read.
#include "images/probe_steps.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

int probeGif(PicReader& reader) {
    // The caller has already matched the two bytes before offset 2, so only the rest of the
    // signature, F87a or F89a, is tested before the little-endian width and height.
    util::PagedLittleEndianReader in(reader.input, 2);
    uint8_t f = in.u8();
    uint8_t eight = in.u8();
    uint8_t year = in.u8();
    uint8_t a = in.u8();
    if (f != 'F' || eight != '8' || (year != '7' && year != '9') || a != 'a') {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    reader.width = in.u16();
    reader.height = in.u16();
    reader.kind = PicKind::Gif;
    return PDFBYTES_PROBE_DONE;
}

}  // namespace pdfbytes::images
