#include "images/png_filter.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace pdfbytes::images {

namespace {

// The first pixel of a row has no left neighbour (and so no upper-left one):
// the loops handle it apart so the rest run without a test per byte.

// Filtering reads the raw row from `raw` and writes the differences to `out`.
// `raw`, `up` and `out` never overlap, which lets the compiler vectorise.
void subtractPredictions(uint8_t type, const uint8_t* __restrict raw, const uint8_t* __restrict up,
                         uint8_t* __restrict out, size_t length, size_t bpp) {
    size_t head = std::min(bpp, length);
    switch (type) {
        case kFilterSub:
            std::copy_n(raw, head, out);
            for (size_t i = head; i < length; ++i) {
                out[i] = static_cast<uint8_t>(raw[i] - raw[i - bpp]);
            }
            break;
        case kFilterUp:
            for (size_t i = 0; i < length; ++i) {
                out[i] = static_cast<uint8_t>(raw[i] - up[i]);
            }
            break;
        case kFilterAverage:
            for (size_t i = 0; i < head; ++i) {
                out[i] = static_cast<uint8_t>(raw[i] - (up[i] >> 1));
            }
            for (size_t i = head; i < length; ++i) {
                out[i] = static_cast<uint8_t>(raw[i] - ((raw[i - bpp] + up[i]) >> 1));
            }
            break;
        case kFilterPaeth:
            for (size_t i = 0; i < head; ++i) {
                out[i] = static_cast<uint8_t>(raw[i] - up[i]);
            }
            for (size_t i = head; i < length; ++i) {
                out[i] =
                    static_cast<uint8_t>(raw[i] - paethPredictor(raw[i - bpp], up[i], up[i - bpp]));
            }
            break;
        default:
            std::copy_n(raw, length, out);
            break;
    }
}

// Unfiltering runs in place: the left neighbour is the byte reconstructed a
// pixel earlier in the same row.
void addPredictions(uint8_t type, uint8_t* __restrict row, const uint8_t* __restrict up,
                    size_t length, size_t bpp) {
    size_t head = std::min(bpp, length);
    switch (type) {
        case kFilterSub:
            for (size_t i = head; i < length; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
            }
            break;
        case kFilterUp:
            for (size_t i = 0; i < length; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + up[i]);
            }
            break;
        case kFilterAverage:
            for (size_t i = 0; i < head; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + (up[i] >> 1));
            }
            for (size_t i = head; i < length; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + up[i]) >> 1));
            }
            break;
        case kFilterPaeth:
            for (size_t i = 0; i < head; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + up[i]);
            }
            for (size_t i = head; i < length; ++i) {
                row[i] =
                    static_cast<uint8_t>(row[i] + paethPredictor(row[i - bpp], up[i], up[i - bpp]));
            }
            break;
        default:
            break;
    }
}

void requireRowLength(const RowFilter& filter, std::span<uint8_t> row) {
    if (row.size() != filter.rowLength()) {
        throw std::invalid_argument("row length differs from the filter's");
    }
}

}  // namespace

RowFilter::RowFilter(size_t rowLength, size_t bytesPerPixel)
    : previousRow_(rowLength, 0), workRow_(rowLength, 0), bytesPerPixel_(bytesPerPixel) {}

std::optional<RowFilter> RowFilter::create(int64_t rowLength, int64_t bytesPerPixel) {
    if (rowLength < 0 || bytesPerPixel < 1 ||
        static_cast<uint64_t>(rowLength) > std::vector<uint8_t>().max_size()) {
        return std::nullopt;
    }
    try {
        return RowFilter(static_cast<size_t>(rowLength), static_cast<size_t>(bytesPerPixel));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

void filterRow(RowFilter& filter, uint8_t type, std::span<uint8_t> row) {
    requireRowLength(filter, row);
    // The work row keeps the raw bytes, which become the previous row.
    std::copy(row.begin(), row.end(), filter.workRow_.begin());
    subtractPredictions(effectiveFilterType(type), filter.workRow_.data(),
                        filter.previousRow_.data(), row.data(), row.size(), filter.bytesPerPixel_);
    std::swap(filter.previousRow_, filter.workRow_);
}

void unfilterRow(RowFilter& filter, uint8_t type, std::span<uint8_t> row) {
    requireRowLength(filter, row);
    addPredictions(effectiveFilterType(type), row.data(), filter.previousRow_.data(), row.size(),
                   filter.bytesPerPixel_);
    std::copy(row.begin(), row.end(), filter.previousRow_.begin());
}

}  // namespace pdfbytes::images
