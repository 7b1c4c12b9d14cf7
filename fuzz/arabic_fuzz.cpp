// Shaping and unshaping of any 16-bit units: no access outside the areas,
// results within their bounds, and shaping text stored reversed gives the
// reverse of shaping it in logical order.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/arabic_forms.h"

using namespace pdfbytes::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the room for unshaping; the rest are the units,
    // drawn mostly from the Arabic block so that letters meet.
    const size_t roomPercent = data[0];
    std::vector<uint16_t> units;
    for (size_t i = 1; i + 1 < size; i += 2) {
        const uint16_t raw = static_cast<uint16_t>(data[i] | data[i + 1] << 8);
        units.push_back(raw & 0x8000 ? raw : static_cast<uint16_t>(0x0600 + raw % 0x100));
    }

    std::vector<uint16_t> logical(units.size());
    const size_t n = shapeArabicLogical<uint16_t>(units, logical.data());
    std::vector<uint16_t> reversedText(units.rbegin(), units.rend());
    std::vector<uint16_t> reversed(units.size());
    const size_t m = shapeArabicReversed<uint16_t>(reversedText, reversed.data());
    if (n > units.size() || n != m ||
        !std::equal(logical.begin(), logical.begin() + n, reversed.rbegin() + (units.size() - m))) {
        std::abort();
    }

    std::vector<uint16_t> unshaped(2 * units.size() * roomPercent / 255);
    const size_t k = unshapeArabic<uint16_t>(units, unshaped, LamAlefOrder::AlefFirst);
    if (k > unshaped.size()) {
        std::abort();
    }
    return 0;
}
