#include "images/png_filter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace pdfbytes::images {

namespace {

// The first pixel of a row has no left neighbour (and so no upper-left one):
// the loops handle it apart so the rest run without a test per byte.

// Eight bytes widened to 16-bit lanes (one 128-bit register): the Paeth
// distances need nine bits and a sign. Vector extensions of the compiler, so
// no instruction set is named and both targets and the fuzzing build share
// the code.
using Lanes = int16_t __attribute__((vector_size(16)));
using ByteLanes = uint8_t __attribute__((vector_size(8)));
constexpr size_t kLaneCount = 8;

Lanes loadLanes(const uint8_t* bytes) {
    ByteLanes packed;
    std::memcpy(&packed, bytes, sizeof packed);
    return __builtin_convertvector(packed, Lanes);
}

void storeLanes(uint8_t* bytes, Lanes values) {
    ByteLanes packed = __builtin_convertvector(values & 0xFF, ByteLanes);
    std::memcpy(bytes, &packed, sizeof packed);
}

Lanes absolute(Lanes v) {
    return v < 0 ? -v : v;
}

// paethPredictor, eight bytes at once.
Lanes paethLanes(Lanes left, Lanes up, Lanes upperLeft) {
    Lanes toLeft = absolute(up - upperLeft);
    Lanes toUp = absolute(left - upperLeft);
    Lanes toUpperLeft = absolute(left + up - upperLeft - upperLeft);
    Lanes nearest = toUp < toLeft ? up : left;
    Lanes nearestDistance = toUp < toLeft ? toUp : toLeft;
    return toUpperLeft < nearestDistance ? upperLeft : nearest;
}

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
        case kFilterPaeth: {
            for (size_t i = 0; i < head; ++i) {
                out[i] = static_cast<uint8_t>(raw[i] - up[i]);
            }
            // Every prediction reads raw bytes only, so whole blocks go at once.
            size_t i = head;
            for (; i + kLaneCount <= length; i += kLaneCount) {
                Lanes predicted = paethLanes(loadLanes(raw + i - bpp), loadLanes(up + i),
                                             loadLanes(up + i - bpp));
                storeLanes(out + i, loadLanes(raw + i) - predicted);
            }
            for (; i < length; ++i) {
                out[i] =
                    static_cast<uint8_t>(raw[i] - paethPredictor(raw[i - bpp], up[i], up[i - bpp]));
            }
            break;
        }
        default:
            std::copy_n(raw, length, out);
            break;
    }
}

// Unfiltering runs in place: the left neighbour is the byte reconstructed a
// pixel earlier in the same row. For the common pixel widths the last pixel
// and the one above it stay in registers, so no byte waits on the store of
// the one before it; a missing neighbour is 0, which covers the first pixel.
template <size_t Bpp, class Predict>
void reconstructFixed(uint8_t* __restrict row, const uint8_t* __restrict up, size_t length,
                      Predict predict) {
    uint8_t left[Bpp] = {};
    uint8_t upperLeft[Bpp] = {};
    size_t i = 0;
    auto step = [&](size_t k) {
        uint8_t above = up[i + k];
        uint8_t value = static_cast<uint8_t>(row[i + k] + predict(left[k], above, upperLeft[k]));
        row[i + k] = value;
        left[k] = value;
        upperLeft[k] = above;
    };
    for (; i + Bpp <= length; i += Bpp) {
        for (size_t k = 0; k < Bpp; ++k) {
            step(k);
        }
    }
    for (size_t k = 0; i + k < length; ++k) {
        step(k);
    }
}

// Paeth for pixels of 3 to 8 bytes: one pixel per step, all its bytes in the
// lanes of one register, so the chain from one pixel to the next is a few
// vector operations long.
template <size_t Bpp>
Lanes loadPixel(const uint8_t* bytes) {
    uint8_t padded[kLaneCount] = {};
    std::memcpy(padded, bytes, Bpp);
    return loadLanes(padded);
}

template <size_t Bpp>
void storePixel(uint8_t* bytes, Lanes values) {
    uint8_t padded[kLaneCount];
    storeLanes(padded, values);
    std::memcpy(bytes, padded, Bpp);
}

template <size_t Bpp>
void reconstructPaethPixels(uint8_t* __restrict row, const uint8_t* __restrict up, size_t length) {
    static_assert(Bpp <= kLaneCount);
    Lanes left = {};
    Lanes upperLeft = {};
    size_t i = 0;
    for (; i + Bpp <= length; i += Bpp) {
        Lanes above = loadPixel<Bpp>(up + i);
        Lanes value = (loadPixel<Bpp>(row + i) + paethLanes(left, above, upperLeft)) & 0xFF;
        storePixel<Bpp>(row + i, value);
        left = value;
        upperLeft = above;
    }
    for (size_t k = 0; i + k < length; ++k) {
        row[i + k] = static_cast<uint8_t>(row[i + k] +
                                          paethPredictor(static_cast<uint8_t>(left[k]), up[i + k],
                                                         static_cast<uint8_t>(upperLeft[k])));
    }
}

// Any pixel width: the neighbours are read back from the row.
template <class Predict>
void reconstructAnyWidth(uint8_t* __restrict row, const uint8_t* __restrict up, size_t length,
                         size_t bpp, Predict predict) {
    size_t head = std::min(bpp, length);
    for (size_t i = 0; i < head; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + predict(0, up[i], 0));
    }
    for (size_t i = head; i < length; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + predict(row[i - bpp], up[i], up[i - bpp]));
    }
}

template <class Predict>
void reconstruct(uint8_t* row, const uint8_t* up, size_t length, size_t bpp, Predict predict) {
    switch (bpp) {
        case 1:
            return reconstructFixed<1>(row, up, length, predict);
        case 2:
            return reconstructFixed<2>(row, up, length, predict);
        case 3:
            return reconstructFixed<3>(row, up, length, predict);
        case 4:
            return reconstructFixed<4>(row, up, length, predict);
        case 6:
            return reconstructFixed<6>(row, up, length, predict);
        case 8:
            return reconstructFixed<8>(row, up, length, predict);
        default:
            return reconstructAnyWidth(row, up, length, bpp, predict);
    }
}

void reconstructPaeth(uint8_t* row, const uint8_t* up, size_t length, size_t bpp) {
    // A lambda, not the function's address, so the predictor is inlined.
    auto predict = [](uint8_t left, uint8_t above, uint8_t upperLeft) {
        return paethPredictor(left, above, upperLeft);
    };
    switch (bpp) {
        case 1:
            return reconstructFixed<1>(row, up, length, predict);
        case 2:
            return reconstructFixed<2>(row, up, length, predict);
        case 3:
            return reconstructPaethPixels<3>(row, up, length);
        case 4:
            return reconstructPaethPixels<4>(row, up, length);
        case 5:
            return reconstructPaethPixels<5>(row, up, length);
        case 6:
            return reconstructPaethPixels<6>(row, up, length);
        case 7:
            return reconstructPaethPixels<7>(row, up, length);
        case 8:
            return reconstructPaethPixels<8>(row, up, length);
        default:
            return reconstructAnyWidth(row, up, length, bpp, predict);
    }
}

void addPredictions(uint8_t type, uint8_t* __restrict row, const uint8_t* __restrict up,
                    size_t length, size_t bpp) {
    switch (type) {
        case kFilterSub:
            reconstruct(row, up, length, bpp, [](uint8_t left, uint8_t, uint8_t) { return left; });
            break;
        case kFilterUp:
            for (size_t i = 0; i < length; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + up[i]);
            }
            break;
        case kFilterAverage:
            reconstruct(row, up, length, bpp, [](uint8_t left, uint8_t above, uint8_t) {
                return static_cast<uint8_t>((left + above) >> 1);
            });
            break;
        case kFilterPaeth:
            reconstructPaeth(row, up, length, bpp);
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
