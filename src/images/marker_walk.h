// The marker segment walk shared by JPEG and JPEG 2000 codestreams: every
// segment is a 0xFF byte, a marker byte and a 16-bit length that counts
// itself. The walk always moves forward, so it ends on any input.
#pragma once

#include <cstdint>
#include <optional>

#include "util/paged_bytes.h"

namespace pdfbytes::images {

// The first marker that `isTarget` accepts, with `in` just after its length
// field; nothing when the walk meets a byte other than 0xFF, a length below 3
// (no forward progress) or the end of the data first.
template <class IsTarget>
std::optional<uint16_t> findMarker(util::PagedBigEndianReader& in, IsTarget isTarget) {
    while (!in.atEnd()) {
        uint8_t first = in.u8();
        uint16_t marker = static_cast<uint16_t>(0xFF00 | in.u8());
        uint16_t length = in.u16();
        if (in.overran() || first != 0xFF) {
            return std::nullopt;
        }
        if (isTarget(marker)) {
            return marker;
        }
        if (length < 3) {
            return std::nullopt;
        }
        in.skip(length - 2u);
    }
    return std::nullopt;
}

}  // namespace pdfbytes::images
