// The one trap at the export boundary: whatever a body throws (an exhausted
// heap included) becomes the export's documented failure result. Each call
// also opens its own account of the memory budget.
#pragma once

#include <utility>

#include "util/call_budget.h"

namespace pdfbytes::frame {

template <class Result, class Body>
Result guarded(Result onFailure, Body&& body) noexcept {
    try {
        util::CallBudgetScope budget;
        return std::forward<Body>(body)();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace pdfbytes::frame
