// The PNG scanline exports.
#include <span>

#include "frame/export_guard.h"
#include "images/png_scanlines.h"
#include "pdfbytes.h"

using pdfbytes::frame::guarded;

namespace {

// The host hands over a pointer and a count; a list it cannot have meant
// (no pointer, no entries) stays empty and is refused below.
std::span<const uint8_t> typeList(const uint8_t* types, int32_t count) {
    if (!types || count < 1) {
        return {};
    }
    // The count is at least 1 here, so the cast keeps its value. The span borrows the host's
    // array, which must hold count entries for the whole call.
    return {types, static_cast<size_t>(count)};
}

// Only the low byte of a bytes-per-pixel argument counts.
int32_t lowByte(int32_t value) {
    // For example 0x0103 gives 3, 256 gives 0 and -1 gives 255, so the result always lies in
    // 0..255.
    return value & 0xFF;
}

}  // namespace

extern "C" {

// The unnamed parameters are ignored but hold their places in the exported signature; removing one
// would shift the arguments of every host that calls it.
int32_t CreatePNGDataFromFile(const char* inputPath, const char* outputPath,
                              const uint8_t* filterTypes, int32_t filterTypeCount, int32_t,
                              int32_t rowLength, int32_t bytesPerPixel, int32_t rowCount, int32_t,
                              int32_t, int32_t) {
    return guarded<int32_t>(0, [&] {
        pdfbytes::images::PngScanlineRequest request;
        request.inputPath = inputPath;
        request.outputPath = outputPath;
        request.filterTypes = typeList(filterTypes, filterTypeCount);
        request.rowLength = rowLength;
        // Only this argument is cut to its low byte; rowLength and rowCount go on in full.
        request.bytesPerPixel = lowByte(bytesPerPixel);
        request.rowCount = rowCount;
        // The writer's own result is returned. An exception gives 0.
        return pdfbytes::images::writePngScanlines(request);
    });
}

// Merges two inputs: colour and alpha each bring a path, a row length, a bytes-per-pixel value and
// a flag for filtered rows, while the filter types, rowCount and pixelsPerRow are shared by both.
int32_t CreatePNGAlphaDataFromFile(const char* colourPath, const char* alphaPath,
                                   const char* outputPath, uint8_t colourRowsFiltered,
                                   uint8_t alphaRowsFiltered, const uint8_t* filterTypes,
                                   int32_t filterTypeCount, int32_t, int32_t colourRowLength,
                                   int32_t colourBytesPerPixel, int32_t alphaRowLength,
                                   int32_t alphaBytesPerPixel, int32_t rowCount,
                                   int32_t pixelsPerRow, int32_t, int32_t) {
    return guarded<int32_t>(0, [&] {
        pdfbytes::images::PngAlphaScanlineRequest request;
        request.colourPath = colourPath;
        request.alphaPath = alphaPath;
        request.outputPath = outputPath;
        // Any nonzero byte counts as set, so the host need not pass exactly 1.
        request.colourRowsFiltered = colourRowsFiltered != 0;
        request.alphaRowsFiltered = alphaRowsFiltered != 0;
        request.filterTypes = typeList(filterTypes, filterTypeCount);
        request.colourRowLength = colourRowLength;
        // Both bytes-per-pixel values are cut in the same way as in CreatePNGDataFromFile.
        request.colourBytesPerPixel = lowByte(colourBytesPerPixel);
        request.alphaRowLength = alphaRowLength;
        request.alphaBytesPerPixel = lowByte(alphaBytesPerPixel);
        request.rowCount = rowCount;
        request.pixelsPerRow = pixelsPerRow;
        return pdfbytes::images::writePngAlphaScanlines(request);
    });
}

}  // extern "C"
