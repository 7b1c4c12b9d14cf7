// Width buffers are the caller's arrays, sized by the caller: an entry past
// the end of the one given is not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdfbytes::fonts {

inline void putWidthEntry(std::span<uint16_t> buffer, size_t index, uint16_t value) {
    if (index < buffer.size()) {
        buffer[index] = value;
    }
}

}  // namespace pdfbytes::fonts
