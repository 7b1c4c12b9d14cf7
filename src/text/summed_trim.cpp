#include "text/summed_trim.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>

namespace pdfbytes::text {

namespace {

// The decisions are trimToWidth's; the extent of the text so far is carried
// along and compared with the largest extents that stay within the limit.
// The text is read up to its terminator only as far as the cut. A scan that
// cuts at a character keeps no break, and the one that does keeps it without
// a branch: spaces fall as unpredictably as words end.
template <bool atWord>
std::optional<int32_t> trimEndSummed(const uint8_t* bytes, const ByteAdvances& advances,
                                     int64_t notAbove, int64_t atMost) {
    const int32_t* cx = advances.cx.data();
    size_t lastBreak = 0;
    int64_t sum = 0;
    size_t i = 0;
    for (unsigned c = bytes[0]; c != 0; c = bytes[++i]) {
        sum += cx[c];
        const bool returnHere = c == kCarriageReturn;
        if constexpr (atWord) {
            lastBreak = c == kSpace || returnHere ? i + 1 : lastBreak;
        }
        if (sum > notAbove || returnHere) {
            if (!advances.sumsFitAhead(sum)) {
                return std::nullopt;
            }
            const size_t kept = atWord ? lastBreak : sum <= atMost ? i + 1 : i;
            return static_cast<int32_t>(kept);
        }
    }
    if (sum > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(i);
}

std::optional<int32_t> trimEndSummed(const char* text, const ByteAdvances& advances,
                                     const TrimOptions& options, int64_t atMost) {
    // Nothing is wider than a limit that is not a number, and nothing within it.
    const int64_t notAbove =
        std::isnan(trim_detail::endLimit(options)) ? std::numeric_limits<int64_t>::max() : atMost;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    return trim_detail::cutsAtWord(options)
               ? trimEndSummed<true>(bytes, advances, notAbove, atMost)
               : trimEndSummed<false>(bytes, advances, notAbove, atMost);
}

std::optional<int32_t> trimMiddleSummed(const char* terminated, const ByteAdvances& advances,
                                        const TrimOptions& options) {
    const std::string_view text(terminated);
    if (!advances.sumsFit(text.size())) {
        return std::nullopt;
    }
    const int32_t* cx = advances.cx.data();
    const void* carriageReturn = std::memchr(text.data(), kCarriageReturn, text.size());
    const size_t n =
        carriageReturn ? static_cast<size_t>(static_cast<const char*>(carriageReturn) - text.data())
                       : text.size();
    if (n == 0) {
        return options.maxWidth > options.ellipsisWidth ? kWholeTextFits : 0;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t pixelsPerInch = options.pixelsPerInch;
    size_t head = 0;
    size_t tail = 0;
    int32_t headCx = 0;
    int32_t tailCx = 0;
    float headWidth = 0;
    float tailWidth = 0;
    int32_t result = 0;
    while (options.maxWidth > tailWidth + headWidth + options.ellipsisWidth) {
        result = trim_detail::packHeadAndTail(head, tail);
        if (headWidth > tailWidth) {
            ++tail;
            tailCx += cx[bytes[n - tail]];
            tailWidth = trimWidth(tailCx, pixelsPerInch);
        } else {
            ++head;
            headCx += cx[bytes[head - 1]];
            headWidth = trimWidth(headCx, pixelsPerInch);
        }
        if (head + tail == n) {
            return trimWidth(headCx + tailCx, pixelsPerInch) <= options.maxWidth ? kWholeTextFits
                                                                                 : result;
        }
    }
    return result;
}

}  // namespace

std::optional<int32_t> trimSummed(const char* text, const ByteAdvances& advances,
                                  const TrimOptions& options, int64_t atMost) {
    if (!text) {
        text = "";
    }
    if (static_cast<TrimMode>(options.mode) == TrimMode::EllipsisInMiddle) {
        return trimMiddleSummed(text, advances, options);
    }
    return trimEndSummed(text, advances, options, atMost);
}

}  // namespace pdfbytes::text
