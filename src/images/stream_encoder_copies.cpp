// The kinds whose data PDF decodes itself: PNG image data with a predictor
// and one page of a JBIG2 file.
#include <algorithm>
#include <vector>

#include "images/image_object.h"
#include "images/png_image_data.h"
#include "images/stream_encoder.h"

namespace pdfbytes::images {

namespace {

constexpr size_t kCopyPiece = 2000;

// The page becomes page 1 of the embedded stream, in the field's own width.
void renumberPage(std::vector<uint8_t>& header, const Jbig2Segment& segment) {
    // A negative offset means there is no field to change; otherwise it counts from the start of
    // the header.
    if (segment.pageAssociation == 1 || segment.pageAssociationFieldOffset < 0) {
        return;
    }
    size_t at = static_cast<size_t>(segment.pageAssociationFieldOffset);
    size_t width = segment.pageAssociationSize == 4 ? 4 : 1;
    // Compared by subtraction, so the sum of offset and width can't wrap; a field that doesn't fit
    // leaves the header as it was.
    if (at > header.size() || width > header.size() - at) {
        return;
    }
    // The number is big-endian, so the 1 goes in the last byte: page 3 as 00 00 00 03 becomes 00
    // 00 00 01.
    std::fill_n(header.begin() + static_cast<ptrdiff_t>(at), width, uint8_t{0});
    header[at + width - 1] = 1;
}

}  // namespace

// The pieces go out still deflated and with their row filter bytes.
int copyPngImageData(StreamEncoder& encoder) {
    return forEachImageDataPiece(encoder.reader(), [&](std::span<const uint8_t> piece) {
        return encoder.writeData(piece) ? 0 : PDFBYTES_DOBMP_WRITE_FAILED;
    });
}

int copyJbig2Page(StreamEncoder& encoder) {
    const PicReader& reader = encoder.reader();
    uint32_t page = static_cast<uint32_t>(reader.requestedPage);
    for (const Jbig2Segment& segment : reader.jbig2.segments) {
        // End-of-page and end-of-file segments are left out because PDF's embedded JBIG2 streams
        // don't carry them.
        if (segment.pageAssociation != page || segment.type == jbig2_segment_type::kEndOfPage ||
            segment.type == jbig2_segment_type::kEndOfFile) {
            continue;
        }
        std::vector<uint8_t> header = reader.input.copy(segment.headerOffset, segment.headerLength);
        renumberPage(header, segment);
        // The read is checked first, so a header that could not be read is never written.
        if (reader.input.failed() || !encoder.writeData(header)) {
            return PDFBYTES_DOBMP_WRITE_FAILED;
        }
        bool copied = reader.input.forEachPiece(
            segment.dataOffset, segment.dataLength, kCopyPiece,
            [&](std::span<const uint8_t> piece) { return encoder.writeData(piece); });
        if (!copied) {
            return PDFBYTES_DOBMP_WRITE_FAILED;
        }
    }
    return stream_result::kOk;
}

}  // namespace pdfbytes::images
