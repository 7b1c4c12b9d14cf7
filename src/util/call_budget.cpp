/*
 * Keeps a running total of the bytes charged on each thread. The outermost scope installs itself
 * in a thread-local pointer; charges made meanwhile add to its total and subtract themselves on
 * reset or destruction. A nested scope leaves the pointer alone, so its own peak() stays 0.
 */
#include "util/call_budget.h"

#include <utility>

namespace pdfbytes::util {

namespace {

// Each thread has its own call in progress, so the account needs no lock.
thread_local CallBudgetScope* currentScope = nullptr;

}  // namespace

CallBudgetScope::CallBudgetScope() : outer_(currentScope), owner_(currentScope == nullptr) {
    if (owner_) {
        currentScope = this;
    }
}

CallBudgetScope::~CallBudgetScope() {
    if (owner_) {
        currentScope = outer_;
    }
}

BudgetCharge::BudgetCharge(CheckedSize bytes) {
    CallBudgetScope* scope = currentScope;
    uint64_t used = scope ? scope->used_ : 0;
    // Only granted charges raise the total, so it never passes the budget and this subtraction
    // cannot wrap.
    if (!bytes.atMost(kCallBudgetBytes - used)) {
        return;
    }
    granted_ = true;
    bytes_ = bytes.value();
    if (scope) {
        scope_ = scope;
        scope->used_ += bytes_;
        scope->peak_ = scope->used_ > scope->peak_ ? scope->used_ : scope->peak_;
    }
}

// Emptying the source keeps its destructor from giving the same bytes back twice.
BudgetCharge::BudgetCharge(BudgetCharge&& other) noexcept
    : scope_(std::exchange(other.scope_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      granted_(std::exchange(other.granted_, false)) {}

BudgetCharge& BudgetCharge::operator=(BudgetCharge&& other) noexcept {
    if (this != &other) {
        reset();
        scope_ = std::exchange(other.scope_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
        granted_ = std::exchange(other.granted_, false);
    }
    return *this;
}

void BudgetCharge::reset() {
    if (scope_) {
        scope_->used_ -= bytes_;
    }
    scope_ = nullptr;
    bytes_ = 0;
    granted_ = false;
}

}  // namespace pdfbytes::util
