// Enhanced and placeable Windows metafiles: only the picture's size.
#include "images/probe_steps.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

namespace {

constexpr uint16_t kPlaceableKeyHigh = 0x9AC6;
constexpr float kScreenDpi = 96.0f;

// The extent in pixels at 96 per inch, computed in single precision and
// truncated toward zero (double precision would round some sizes up by one);
// a zero unit count (division by zero) gives 0 rather than an undefined
// conversion.
int32_t placeableExtent(uint16_t from, uint16_t to, uint16_t unitsPerInch) {
    if (unitsPerInch == 0) {
        return 0;
    }
    float inches =
        static_cast<float>(int32_t{to} - int32_t{from}) / static_cast<float>(unitsPerInch);
    return static_cast<int32_t>(inches * kScreenDpi);
}

}  // namespace

int probeEnhancedMetafile(PicReader& reader) {
    util::PagedLittleEndianReader in(reader.input, 2);
    if (in.u16() != 0) {
        return PDFBYTES_PROBE_BAD_METAFILE;
    }
    in.skip(4);  // record size
    in.s32();    // left
    in.s32();    // top
    uint32_t right = in.u32();
    uint32_t bottom = in.u32();
    reader.width = static_cast<int32_t>(right + 1);
    reader.height = static_cast<int32_t>(bottom + 1);
    reader.kind = PicKind::EnhancedMetafile;
    return PDFBYTES_PROBE_DONE;
}

int probePlaceableMetafile(PicReader& reader) {
    util::PagedLittleEndianReader in(reader.input, 2);
    if (in.u16() != kPlaceableKeyHigh) {
        return PDFBYTES_PROBE_BAD_METAFILE;
    }
    in.skip(2);  // handle
    uint16_t left = in.u16();
    uint16_t top = in.u16();
    uint16_t right = in.u16();
    uint16_t bottom = in.u16();
    uint16_t unitsPerInch = in.u16();
    reader.width = placeableExtent(left, right, unitsPerInch);
    reader.height = placeableExtent(top, bottom, unitsPerInch);
    reader.kind = PicKind::PlaceableMetafile;
    return PDFBYTES_PROBE_DONE;
}

}  // namespace pdfbytes::images
