// The five row filters of PNG filter method 0 and their inverses, applied to
// one sequence of rows. The state remembers the previous row (raw samples
// when filtering, reconstructed samples when unfiltering), so the rows of an
// image go through one RowFilter in order, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pdfbytes::images {

// The filter type byte in front of each PNG row.
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterSub = 1;
constexpr uint8_t kFilterUp = 2;
constexpr uint8_t kFilterAverage = 3;
constexpr uint8_t kFilterPaeth = 4;

// Types above 4 are not PNG filters; such a row passes through unchanged, as
// type 0 does, so the data stays decodable.
constexpr uint8_t effectiveFilterType(uint8_t type) {
    return type <= kFilterPaeth ? type : kFilterNone;
}

class RowFilter {
  public:
    // Nothing when the geometry is invalid (negative length, fewer than one
    // byte per pixel) or the buffers cannot be had.
    static std::optional<RowFilter> create(int64_t rowLength, int64_t bytesPerPixel);

    size_t rowLength() const { return previousRow_.size(); }
    size_t bytesPerPixel() const { return bytesPerPixel_; }
    // The row the next one is predicted from; all zero before the first row.
    std::span<const uint8_t> previousRow() const { return previousRow_; }

  private:
    RowFilter(size_t rowLength, size_t bytesPerPixel);

    friend void filterRow(RowFilter& filter, uint8_t type, std::span<uint8_t> row);
    friend void unfilterRow(RowFilter& filter, uint8_t type, std::span<uint8_t> row);

    std::vector<uint8_t> previousRow_;
    std::vector<uint8_t> workRow_;
    size_t bytesPerPixel_;
};

// Both transform the row in place and advance the state to the next row. The
// row must hold exactly the filter's row length (std::invalid_argument
// otherwise), so a caller's mistake never reads or writes past a buffer.
void filterRow(RowFilter& filter, uint8_t type, std::span<uint8_t> row);
void unfilterRow(RowFilter& filter, uint8_t type, std::span<uint8_t> row);

// The Paeth predictor with the tie-break order left, up, upper-left. The
// distances of p = left + up - upperLeft to the three neighbours are
// |up - upperLeft|, |left - upperLeft| and |left + up - 2 upperLeft|; taking
// them that way, with selects in place of branches, keeps unfiltering (one
// dependent prediction per byte) from stalling on mispredicted jumps.
constexpr uint8_t paethPredictor(uint8_t left, uint8_t up, uint8_t upperLeft) {
    int a = left, b = up, c = upperLeft;
    int toLeft = b > c ? b - c : c - b;
    int toUp = a > c ? a - c : c - a;
    int sum = a + b - 2 * c;
    int toUpperLeft = sum < 0 ? -sum : sum;
    int nearest = toUp < toLeft ? b : a;
    int nearestDistance = toUp < toLeft ? toUp : toLeft;
    return static_cast<uint8_t>(toUpperLeft < nearestDistance ? c : nearest);
}

}  // namespace pdfbytes::images
