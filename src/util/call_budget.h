// The memory one export call may spend on buffers whose sizes a file
// declares (bitmaps, rows, font tables, indexes): a fixed budget, named in
// the public header, charged while such a buffer lives. A size over what is
// left is refused before anything is allocated, and the export reports that
// refusal as its documentation says, not as a failed allocation.
#pragma once

#include <cstdint>
#include <vector>

#include "pdfbytes.h"
#include "util/checked_size.h"

namespace pdfbytes::util {

inline constexpr uint64_t kCallBudgetBytes = PDFBYTES_CALL_MEMORY_BUDGET;

// The account of one export call on the calling thread, from construction to
// destruction. A scope opened inside another shares the outer account. With
// no scope open, each charge is held against the whole budget alone.
class CallBudgetScope {
  public:
    CallBudgetScope();
    ~CallBudgetScope();
    CallBudgetScope(const CallBudgetScope&) = delete;
    CallBudgetScope& operator=(const CallBudgetScope&) = delete;

    // The most that was charged at once while the scope was open.
    uint64_t peak() const { return peak_; }

  private:
    friend class BudgetCharge;
    CallBudgetScope* outer_ = nullptr;
    bool owner_ = false;
    uint64_t used_ = 0;
    uint64_t peak_ = 0;
};

// A share of the budget, given back when it is destroyed or reset. It pays
// for a buffer of the call that took it: it must not outlive that call's
// scope (nothing kept behind a handle holds one).
class BudgetCharge {
  public:
    BudgetCharge() = default;
    // Charges `bytes` when they fit what is left; granted() tells.
    explicit BudgetCharge(CheckedSize bytes);
    ~BudgetCharge() { reset(); }
    BudgetCharge(BudgetCharge&& other) noexcept;
    BudgetCharge& operator=(BudgetCharge&& other) noexcept;
    BudgetCharge(const BudgetCharge&) = delete;
    BudgetCharge& operator=(const BudgetCharge&) = delete;

    bool granted() const { return granted_; }
    void reset();

  private:
    CallBudgetScope* scope_ = nullptr;
    uint64_t bytes_ = 0;
    bool granted_ = false;
};

// Sizes `buffer` to `count` elements (new ones value-initialised) when their
// bytes fit the budget, `charge` then holding them; otherwise false, with
// the buffer and the charge as they were.
template <class T>
bool budgetedResize(std::vector<T>& buffer, CheckedSize count, BudgetCharge& charge) {
    CheckedSize bytes = count * CheckedSize(sizeof(T));
    if (!bytes.fitsSizeT()) {
        return false;
    }
    charge.reset();
    BudgetCharge fresh(bytes);
    if (!fresh.granted()) {
        return false;
    }
    buffer.resize(static_cast<size_t>(count.value()));
    charge = std::move(fresh);
    return true;
}

}  // namespace pdfbytes::util
