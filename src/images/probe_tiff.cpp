// TIFF: the image size from the first image file directory, in either byte
// order.
#include "images/probe_steps.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

namespace {

constexpr uint16_t kMagic = 42;
constexpr uint16_t kImageWidth = 256;
constexpr uint16_t kImageLength = 257;
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr size_t kEntrySize = 12;

template <util::Endian E>
int probeTiffIn(PicReader& reader) {
    util::PagedReader<E> in(reader.input, 2);
    if (in.u16() != kMagic) {
        return PDFBYTES_PROBE_NOT_A_PICTURE;
    }
    in.seek(in.u32());
    uint16_t entries = in.u16();
    // Entries past the end of the file would read as zeros and change
    // nothing, so the loop stops there.
    for (uint32_t i = 0; i < entries && in.contains(in.position(), kEntrySize); ++i) {
        uint16_t tag = in.u16();
        uint16_t type = in.u16();
        in.skip(4);  // value count
        size_t field = in.position();
        in.skip(4);
        if (tag != kImageWidth && tag != kImageLength) {
            continue;
        }
        int32_t value;
        if (type == kShort) {
            value = in.u16At(field);
        } else if (type == kLong) {
            value = static_cast<int32_t>(in.u32At(field));
        } else {
            continue;
        }
        (tag == kImageWidth ? reader.width : reader.height) = value;
    }
    reader.kind = PicKind::Tiff;
    return PDFBYTES_PROBE_DONE;
}

}  // namespace

int probeTiff(PicReader& reader, bool bigEndian) {
    return bigEndian ? probeTiffIn<util::Endian::Big>(reader)
                     : probeTiffIn<util::Endian::Little>(reader);
}

}  // namespace pdfbytes::images
