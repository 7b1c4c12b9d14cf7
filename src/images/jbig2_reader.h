// The segment walk of a JBIG2 file (sequential or random-access
// organisation): where every segment's header and data lie, which page
// information segment describes the requested page, and the globals.
#pragma once

#include <cstdint>
#include <vector>

#include "util/paged_bytes.h"

namespace pdfbytes::images {

namespace jbig2_segment_type {
constexpr uint32_t kSymbolDictionary = 0;
constexpr uint32_t kPageInformation = 48;
constexpr uint32_t kEndOfPage = 49;
constexpr uint32_t kEndOfFile = 51;
}  // namespace jbig2_segment_type

struct Jbig2Segment {
    uint32_t headerOffset = 0;
    uint32_t headerLength = 0;
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
    uint32_t type = 0;
    uint32_t pageAssociation = 0;
    uint32_t pageAssociationSize = 1;        // 1 or 4 bytes
    int32_t pageAssociationFieldOffset = 0;  // from the header start
};

struct Jbig2Globals {
    uint32_t headerOffset = 0;
    uint32_t headerLength = 0;
    uint32_t dataOffset = 0;
    uint32_t dataLength = 0;
};

struct Jbig2Reader {
    int32_t inputSize = 0;
    uint32_t pageWidth = 0;
    uint32_t pageHeight = 0;
    int32_t requestedPage = 1;
    uint8_t headerFlags = 0;
    uint32_t pageCount = 0;
    Jbig2Globals globals;
    std::vector<Jbig2Segment> segments;

    bool sequential() const { return (headerFlags & 0x01) != 0; }
};

// Checks the identification string after its first two bytes, reads the file
// header and walks the segments: 0 when the requested page was found, -1
// otherwise (bad identification, referred-to segments that cannot fit the
// file, a data length not given in advance, no such page).
int walkJbig2(Jbig2Reader& reader, const util::PagedBytes& file);

}  // namespace pdfbytes::images
