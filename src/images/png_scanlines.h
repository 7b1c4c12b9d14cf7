// PNG image data before compression, built by the library for the host: per
// row one filter type byte and the filtered row. The host compresses it and
// wraps it in chunks itself.
#pragma once

#include <cstdint>
#include <span>

namespace pdfbytes::images {

struct PngScanlineRequest {
    const char* inputPath = nullptr;  // raw rows, rowLength bytes each
    const char* outputPath = nullptr;
    // One type per row; the last one repeats for the remaining rows.
    std::span<const uint8_t> filterTypes;
    int32_t rowLength = 0;
    int32_t bytesPerPixel = 0;
    int32_t rowCount = 0;
};

struct PngAlphaScanlineRequest {
    const char* colourPath = nullptr;
    const char* alphaPath = nullptr;
    const char* outputPath = nullptr;
    // Filtered input rows carry their own type byte in front of the row.
    bool colourRowsFiltered = false;
    bool alphaRowsFiltered = false;
    std::span<const uint8_t> filterTypes;
    int32_t colourRowLength = 0;
    int32_t colourBytesPerPixel = 0;
    int32_t alphaRowLength = 0;
    int32_t alphaBytesPerPixel = 0;
    int32_t rowCount = 0;
    int32_t pixelsPerRow = 0;
};

// Both return 1 when every row was written, 0 when the geometry cannot be
// served, a file cannot be opened or written, or the buffers cannot be had.
// Every file is closed before they return.
int32_t writePngScanlines(const PngScanlineRequest& request);
int32_t writePngAlphaScanlines(const PngAlphaScanlineRequest& request);

}  // namespace pdfbytes::images
