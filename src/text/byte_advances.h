// The extent of each byte value alone, for a font whose runs of such
// characters measure as the sum of their parts and a text in which every
// character is one byte (or one UTF-16 unit converted from one byte): a scan
// then adds entries of a table instead of asking for runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace pdfbytes::text {

// How many units beyond the run asked for running sums are taken, so that
// the scan's next runs find them ready.
inline constexpr size_t kSumsAhead = 256;

struct ByteAdvances {
    std::array<int32_t, 256> cx{};
    int32_t largest = 0;

    // No run of a text this long sums past 32 bits, where the platform's
    // own extent would no longer be the sum.
    bool sumsFit(size_t length) const {
        return largest == 0 ||
               length <= static_cast<size_t>(std::numeric_limits<int32_t>::max() / largest);
    }

    // Neither a text's extent of `sum` so far nor its running sums taken
    // ahead of it leave 32 bits.
    bool sumsFitAhead(int64_t sum) const {
        return sum + static_cast<int64_t>(kSumsAhead) * largest <=
               std::numeric_limits<int32_t>::max();
    }
};

}  // namespace pdfbytes::text
