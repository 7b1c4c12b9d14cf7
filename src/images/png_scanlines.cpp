#include "images/png_scanlines.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "images/png_filter.h"
#include "util/file.h"

namespace pdfbytes::images {

namespace {

using util::File;

// Entry i of the list, the last entry for every row beyond it. Types above 4
// become 0 so the written type byte names what was done to the row.
uint8_t filterTypeForRow(std::span<const uint8_t> types, int32_t row) {
    size_t index = std::min(static_cast<size_t>(row), types.size() - 1);
    return effectiveFilterType(types[index]);
}

// Rows are read without an end-of-file test; what a short file does not
// deliver reads as zero, so the result does not depend on earlier rows. A
// read that fails (an I/O error, not the end) is no row at all: false.
bool readRow(File& input, std::span<uint8_t> row) {
    size_t got = input.read(row);
    std::fill(row.begin() + static_cast<std::ptrdiff_t>(got), row.end(), uint8_t{0});
    return !input.failed();
}

uint8_t readTypeByte(File& input) {
    uint8_t type = 0;
    input.read(std::span<uint8_t>(&type, 1));
    return type;
}

bool writeScanline(File& output, uint8_t type, std::span<const uint8_t> row) {
    return output.write(std::span<const uint8_t>(&type, 1)) && output.write(row);
}

// A filtered input row is unfiltered by its own state; an unfiltered one is
// taken as it is. The buffers come first, the file once they are all there.
class InputRows {
  public:
    InputRows(std::optional<RowFilter> filter, size_t rowLength)
        : filter_(std::move(filter)), filtered_(filter_.has_value()), row_(rowLength) {}

    void attach(File file) { file_ = std::move(file); }
    const File& file() const { return file_; }

    // Nothing when the read failed.
    std::optional<std::span<const uint8_t>> next() {
        uint8_t type = filtered_ ? readTypeByte(file_) : uint8_t{kFilterNone};
        if (!readRow(file_, row_)) {
            return std::nullopt;
        }
        if (filtered_) {
            unfilterRow(*filter_, type, row_);
        }
        return std::span<const uint8_t>(row_);
    }

  private:
    File file_;
    std::optional<RowFilter> filter_;
    bool filtered_;
    std::vector<uint8_t> row_;
};

bool validTypeList(std::span<const uint8_t> types) {
    return !types.empty() && types.data() != nullptr;
}

// Every pixel must lie inside both input rows; the output row then holds
// them all. Products are taken in 64 bits so no int overflows.
bool validAlphaGeometry(const PngAlphaScanlineRequest& r) {
    if (r.colourRowLength < 0 || r.alphaRowLength < 0 || r.colourBytesPerPixel < 1 ||
        r.alphaBytesPerPixel < 1 || r.pixelsPerRow < 0) {
        return false;
    }
    int64_t pixels = r.pixelsPerRow;
    return pixels * r.colourBytesPerPixel <= r.colourRowLength &&
           pixels * r.alphaBytesPerPixel <= r.alphaRowLength;
}

// The pixel's colour bytes, then its alpha bytes; the bytes after the last
// pixel stay zero.
void interleave(std::span<const uint8_t> colour, size_t colourBpp, std::span<const uint8_t> alpha,
                size_t alphaBpp, size_t pixels, std::span<uint8_t> out) {
    const uint8_t* c = colour.data();
    const uint8_t* a = alpha.data();
    uint8_t* o = out.data();
    for (size_t p = 0; p < pixels; ++p) {
        o = std::copy_n(c, colourBpp, o);
        o = std::copy_n(a, alphaBpp, o);
        c += colourBpp;
        a += alphaBpp;
    }
    std::fill(o, out.data() + out.size(), uint8_t{0});
}

}  // namespace

// Every buffer is had before any file is opened: a row length whose buffers
// cannot be had leaves an existing output as it was. The memory is a few rows
// of each plane whatever the row count.
int32_t writePngScanlines(const PngScanlineRequest& request) {
    if (!validTypeList(request.filterTypes) || request.rowLength < 0 || request.bytesPerPixel < 1) {
        return 0;
    }
    auto filter = RowFilter::create(request.rowLength, request.bytesPerPixel);
    if (!filter) {
        return 0;
    }
    std::vector<uint8_t> row(filter->rowLength());
    File input = File::open(request.inputPath, "rb");
    if (!input) {
        return 0;
    }
    File output = File::openOutput(request.outputPath, {input.identity()});
    if (!output) {
        return 0;
    }
    for (int32_t i = 0; i < request.rowCount; ++i) {
        if (!readRow(input, row)) {
            return 0;
        }
        uint8_t type = filterTypeForRow(request.filterTypes, i);
        filterRow(*filter, type, row);
        if (!writeScanline(output, type, row)) {
            return 0;
        }
    }
    return output.close() ? 1 : 0;
}

int32_t writePngAlphaScanlines(const PngAlphaScanlineRequest& request) {
    if (!validTypeList(request.filterTypes) || !validAlphaGeometry(request)) {
        return 0;
    }
    std::optional<RowFilter> colourFilter;
    std::optional<RowFilter> alphaFilter;
    if (request.colourRowsFiltered &&
        !(colourFilter = RowFilter::create(request.colourRowLength, request.colourBytesPerPixel))) {
        return 0;
    }
    if (request.alphaRowsFiltered &&
        !(alphaFilter = RowFilter::create(request.alphaRowLength, request.alphaBytesPerPixel))) {
        return 0;
    }
    auto outFilter =
        RowFilter::create(int64_t{request.colourRowLength} + request.alphaRowLength,
                          int64_t{request.colourBytesPerPixel} + request.alphaBytesPerPixel);
    if (!outFilter) {
        return 0;
    }
    InputRows colour(std::move(colourFilter), static_cast<size_t>(request.colourRowLength));
    InputRows alpha(std::move(alphaFilter), static_cast<size_t>(request.alphaRowLength));
    std::vector<uint8_t> row(outFilter->rowLength());
    colour.attach(File::open(request.colourPath, "rb"));
    if (!colour.file()) {
        return 0;
    }
    alpha.attach(File::open(request.alphaPath, "rb"));
    if (!alpha.file()) {
        return 0;
    }
    // The output may be neither input; the two inputs may be one file.
    File output =
        File::openOutput(request.outputPath, {colour.file().identity(), alpha.file().identity()});
    if (!output) {
        return 0;
    }
    for (int32_t i = 0; i < request.rowCount; ++i) {
        auto colourRow = colour.next();
        auto alphaRow = alpha.next();
        if (!colourRow || !alphaRow) {
            return 0;
        }
        uint8_t type = filterTypeForRow(request.filterTypes, i);
        interleave(*colourRow, static_cast<size_t>(request.colourBytesPerPixel), *alphaRow,
                   static_cast<size_t>(request.alphaBytesPerPixel),
                   static_cast<size_t>(request.pixelsPerRow), row);
        filterRow(*outFilter, type, row);
        if (!writeScanline(output, type, row)) {
            return 0;
        }
    }
    return output.close() ? 1 : 0;
}

}  // namespace pdfbytes::images
