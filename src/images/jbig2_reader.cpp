/*
 * Walks the segments of a JBIG2 file and records where each header and its data lie, without
 * decoding them. walkJbig2 checks the identification, reads the file header and collects the
 * segment headers; data offsets are set during that walk in sequential files and in a second pass
 * in random-access ones. Only then can the page and globals be looked up, since both need final
 * offsets. The caller sets `requestedPage` beforehand and passes a reader whose segment list is
 * empty, because the walk appends to it.
 */
#include "images/jbig2_reader.h"

#include <algorithm>
#include <optional>

#include "util/paged_bytes.h"

namespace pdfbytes::images {

namespace {

using BigEndianReader = util::PagedBigEndianReader;

constexpr int kFound = 0;
constexpr int kFailed = -1;
// A data length that the encoder did not know in advance; finding the end
// would mean decoding the segment, so such files are not walked.
constexpr uint32_t kUnknownDataLength = 0xFFFFFFFF;
// When this bit is set, the four-byte page count is absent from the file header and the segments
// start right after the flags.
constexpr uint8_t kNoPageCountFlag = 0x02;

bool identificationMatches(BigEndianReader& in) {
    constexpr uint8_t kRest[] = {'B', '2', 0x0D, 0x0A, 0x1A, 0x0A};
    for (uint8_t expected : kRest) {
        if (in.u8() != expected) {
            return false;
        }
    }
    return !in.overran();
}

// Lengths come from the file and may point past its end. In a file of 1000 bytes an offset of 5000
// becomes 1000, which also keeps the cast to 32 bits from wrapping.
uint32_t clampedOffset(uint64_t offset, size_t fileSize) {
    return static_cast<uint32_t>(std::min<uint64_t>(offset, fileSize));
}

// Truncated ends the walk but keeps the segments found so far; Failed rejects the whole file.
enum class HeaderResult { Read, Truncated, Failed };

// Skips the referred-to segment field and numbers; false when their count
// cannot fit what is left of the file (or the count is not a T.88 form).
bool skipReferredToSegments(BigEndianReader& in, uint32_t segmentNumber) {
    uint8_t first = in.u8();
    // The top three bits hold a count of 0 to 4, with the retention flags in the same byte. The
    // value 7 marks the long form: step back, read four bytes and keep the low 29 bits. One flag
    // per reference plus one follows, so a count of 10 takes (10 + 1 + 7) / 8 = 2 bytes. 5 and 6
    // are refused.
    uint64_t count = first >> 5;
    uint64_t retentionBytes = 0;
    if (count == 7) {
        in.seek(in.position() - 1);
        count = in.u32() & 0x1FFFFFFF;
        retentionBytes = (count + 1 + 7) / 8;
    } else if (count > 4) {
        return false;
    }
    // The size of each reference depends on this segment's own number: segment 300 with three
    // references has 3 * 2 = 6 bytes to skip.
    uint64_t numberSize = segmentNumber <= 256 ? 1 : segmentNumber <= 65536 ? 2 : 4;
    uint64_t needed = retentionBytes + count * numberSize;
    if (needed > in.remaining()) {
        return false;
    }
    in.skip(static_cast<size_t>(needed));
    return true;
}

HeaderResult readSegmentHeader(BigEndianReader& in, Jbig2Segment& segment) {
    size_t start = in.position();
    segment.headerOffset = static_cast<uint32_t>(start);
    uint32_t number = in.u32();
    uint8_t flags = in.u8();
    segment.type = flags & 0x3F;
    segment.pageAssociationSize = (flags & 0x40) ? 4 : 1;
    if (!skipReferredToSegments(in, number)) {
        return HeaderResult::Failed;
    }
    // Kept relative to the header start, so the field can be found again in a copy of the header.
    segment.pageAssociationFieldOffset = static_cast<int32_t>(in.position() - start);
    segment.pageAssociation = segment.pageAssociationSize == 4 ? in.u32() : in.u8();
    segment.dataLength = in.u32();
    segment.headerLength = static_cast<uint32_t>(in.position() - start);
    // Tested before the data length, because a value read past the end means nothing.
    if (in.overran()) {
        return HeaderResult::Truncated;
    }
    return segment.dataLength == kUnknownDataLength ? HeaderResult::Failed : HeaderResult::Read;
}

// Appends the segment headers in file order; a header cut off by the end of
// the file is not kept.
bool readSegmentHeaders(BigEndianReader& in, Jbig2Reader& reader) {
    while (in.position() < in.size()) {
        Jbig2Segment segment;
        HeaderResult result = readSegmentHeader(in, segment);
        if (result == HeaderResult::Failed) {
            return false;
        }
        if (result == HeaderResult::Truncated) {
            break;
        }
        // In a sequential file the data follows its header and must be skipped to reach the next
        // one. In a random-access file the next header follows at once, and `dataOffset` stays 0
        // until placeRandomAccessData.
        if (reader.sequential()) {
            if (segment.dataLength != 0) {
                segment.dataOffset = clampedOffset(in.position(), in.size());
            }
            in.skip(segment.dataLength);
        }
        reader.segments.push_back(segment);
        // Stopping here matters for random-access files: the position is now the first byte of
        // data, which walkJbig2 passes on.
        if (segment.type == jbig2_segment_type::kEndOfFile) {
            break;
        }
    }
    return true;
}

// Random-access files keep the data parts after the last header, in segment
// order.
void placeRandomAccessData(Jbig2Reader& reader, size_t firstDataOffset, size_t fileSize) {
    // With data starting at 500 and lengths 30, 0 and 200, the offsets are 500, 0 (left unset) and
    // 530. The sum is 64-bit so that large lengths cannot wrap it.
    uint64_t next = firstDataOffset;
    for (Jbig2Segment& segment : reader.segments) {
        if (segment.dataLength != 0) {
            segment.dataOffset = clampedOffset(next, fileSize);
            next += segment.dataLength;
        }
    }
}

std::optional<size_t> findPageAndGlobals(Jbig2Reader& reader) {
    // Pages are counted from their segments when the header gave no count or a count of 0.
    bool countPages = reader.pageCount == 0;
    std::optional<size_t> page;
    for (size_t i = 0; i < reader.segments.size(); ++i) {
        const Jbig2Segment& segment = reader.segments[i];
        if (segment.type == jbig2_segment_type::kPageInformation) {
            if (countPages) {
                ++reader.pageCount;
            }
            if (segment.pageAssociation == static_cast<uint32_t>(reader.requestedPage)) {
                // The loop goes on after a match, so the last matching segment wins; the same
                // holds for the globals below.
                page = i;
            }
        }
        if (segment.type == jbig2_segment_type::kSymbolDictionary && segment.pageAssociation == 0) {
            reader.globals = {segment.headerOffset, segment.headerLength, segment.dataOffset,
                              segment.dataLength};
        }
    }
    return page;
}

}  // namespace

int walkJbig2(Jbig2Reader& reader, const util::PagedBytes& file) {
    BigEndianReader in(file, 2);
    if (!identificationMatches(in)) {
        return kFailed;
    }
    reader.inputSize = static_cast<int32_t>(std::min<size_t>(file.size(), INT32_MAX));
    reader.headerFlags = in.u8();
    reader.pageCount = (reader.headerFlags & kNoPageCountFlag) ? 0 : in.u32();
    if (!readSegmentHeaders(in, reader)) {
        return kFailed;
    }
    if (!reader.sequential()) {
        placeRandomAccessData(reader, in.position(), file.size());
    }
    std::optional<size_t> page = findPageAndGlobals(reader);
    if (!page) {
        return kFailed;
    }
    // Page information data begins with the width and height, four bytes each, big-endian.
    BigEndianReader info(file, reader.segments[*page].dataOffset);
    reader.pageWidth = info.u32();
    reader.pageHeight = info.u32();
    return kFound;
}

}  // namespace pdfbytes::images
