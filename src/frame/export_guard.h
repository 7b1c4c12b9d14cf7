// The one trap at the export boundary: whatever a body throws (an exhausted
// heap included) becomes the export's documented failure result.
#pragma once

#include <utility>

namespace pdfbytes::frame {

template <class Result, class Body>
Result guarded(Result onFailure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace pdfbytes::frame
