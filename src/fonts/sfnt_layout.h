// The pieces of an sfnt file's layout that every subset writer shares: the
// binary-search fields of the offset table, table alignment and checksums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdfbytes::fonts {

struct SearchFields {
    uint16_t searchRange = 0;
    uint16_t entrySelector = 0;
    uint16_t rangeShift = 0;
};

inline SearchFields searchFields(size_t tableCount) {
    SearchFields fields;
    if (tableCount == 0) {
        return fields;
    }
    size_t power = 1;
    while (power * 2 <= tableCount) {
        power *= 2;
        ++fields.entrySelector;
    }
    fields.searchRange = static_cast<uint16_t>(16 * power);
    fields.rangeShift = static_cast<uint16_t>(16 * tableCount - fields.searchRange);
    return fields;
}

inline uint64_t roundUp(uint64_t length, uint32_t alignment) {
    return (length + alignment - 1) / alignment * alignment;
}

// The sum of the table's big-endian 32-bit words, the last one zero-padded.
inline uint32_t tableChecksum(std::span<const uint8_t> table) {
    uint32_t sum = 0;
    for (size_t i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) {
            word = word << 8 | (i + k < table.size() ? table[i + k] : 0u);
        }
        sum += word;
    }
    return sum;
}

}  // namespace pdfbytes::fonts
