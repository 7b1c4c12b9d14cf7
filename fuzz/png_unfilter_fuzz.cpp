// unfilterRow over arbitrary rows: any type byte, pixel width and row length.
// Input: bytes per pixel (1 byte, 0 read as 1), row length (16-bit
// little-endian, below 4096), then rows of one type byte and the row bytes; a
// last partial row reads as zero-padded. Beyond memory safety, the
// reconstructed rows filtered again with the same types must give back the
// filtered input, which catches a predictor that reads the wrong neighbour.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "images/png_filter.h"
#include "util/byte_reader.h"

using pdfbytes::images::effectiveFilterType;
using pdfbytes::images::filterRow;
using pdfbytes::images::RowFilter;
using pdfbytes::images::unfilterRow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pdfbytes::util::LittleEndianReader reader({data, size});
    int64_t bytesPerPixel = reader.u8();
    if (bytesPerPixel == 0) {
        bytesPerPixel = 1;
    }
    int64_t rowLength = reader.u16() % 4096;
    auto unfiltering = RowFilter::create(rowLength, bytesPerPixel);
    auto refiltering = RowFilter::create(rowLength, bytesPerPixel);
    if (!unfiltering || !refiltering) {
        __builtin_trap();
    }
    std::vector<uint8_t> row(static_cast<size_t>(rowLength));
    std::vector<uint8_t> filtered;
    // An empty row length still consumes one type byte per row.
    for (int rows = 0; !reader.atEnd() && rows < 4096; ++rows) {
        uint8_t type = reader.u8();
        auto bytes = reader.bytes(row.size());
        filtered.assign(bytes.begin(), bytes.end());
        filtered.resize(row.size(), 0);
        row = filtered;
        unfilterRow(*unfiltering, type, row);
        filterRow(*refiltering, effectiveFilterType(type), row);
        if (row != filtered) {
            __builtin_trap();
        }
    }
    return 0;
}
