// The PNG image data: the IDAT chunks from the first one on, read in pieces.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "images/pic_reader.h"
#include "pdfbytes.h"
#include "util/paged_bytes.h"

namespace pdfbytes::images {

inline constexpr size_t kImageDataPiece = 5000;
// A file that cannot be read gives dobmp's PDFBYTES_DOBMP_WRITE_FAILED (its
// code for any failed file access).

// Calls `take` (span of bytes → int, 0 to go on) with the data of every IDAT
// chunk in pieces of at most kImageDataPiece bytes, stopping at IEND or the
// end of the file; a chunk that claims more than the file holds gives what
// there is. A PNG without image data gives no piece. Returns the first
// result of `take` that is not 0, PDFBYTES_DOBMP_WRITE_FAILED on a read error,
// else 0.
template <class Take>
int forEachImageDataPiece(const PicReader& reader, Take&& take) {
    constexpr uint32_t kIdat = 0x49444154;
    constexpr uint32_t kIend = 0x49454E44;
    if (reader.firstIdatOffset == 0) {
        return 0;
    }
    util::PagedBigEndianReader in(reader.input, reader.firstIdatOffset);
    while (!in.atEnd()) {
        uint32_t length = in.u32();
        uint32_t type = in.u32();
        if (in.overran() || type == kIend) {
            break;
        }
        if (type == kIdat) {
            int result = 0;
            bool read = reader.input.forEachPiece(in.position(), length, kImageDataPiece,
                                                  [&](std::span<const uint8_t> piece) {
                                                      result = take(piece);
                                                      return result == 0;
                                                  });
            if (result != 0) {
                return result;
            }
            if (!read) {
                return PDFBYTES_DOBMP_WRITE_FAILED;
            }
        }
        in.skip(length);
        in.skip(4);  // CRC
    }
    return 0;
}

}  // namespace pdfbytes::images
