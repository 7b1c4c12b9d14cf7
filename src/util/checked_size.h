// Sizes computed from numbers that a file declares. A negative operand or an
// overflow makes the size invalid, and it stays invalid through any further
// arithmetic, so one check at the end covers the whole computation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace pdfbytes::util {

class CheckedSize {
  public:
    constexpr CheckedSize() = default;
    // Implicit: a plain number is a valid size.
    constexpr CheckedSize(uint64_t value) : value_(value) {}

    // A signed count: negative is invalid.
    static constexpr CheckedSize of(int64_t value) {
        return value < 0 ? invalid() : CheckedSize(static_cast<uint64_t>(value));
    }
    static constexpr CheckedSize invalid() {
        CheckedSize size;
        size.valid_ = false;
        return size;
    }

    constexpr bool valid() const { return valid_; }
    // The value, or the largest value when invalid (so a comparison with a
    // limit refuses it).
    constexpr uint64_t value() const { return valid_ ? value_ : kMax; }
    // Valid and no larger than `limit`.
    constexpr bool atMost(uint64_t limit) const { return valid_ && value_ <= limit; }
    // Valid and representable as a size_t (matters on 32-bit builds only).
    constexpr bool fitsSizeT() const { return atMost(std::numeric_limits<size_t>::max()); }

    friend constexpr CheckedSize operator+(CheckedSize a, CheckedSize b) {
        if (!a.valid_ || !b.valid_ || a.value_ > kMax - b.value_) {
            return invalid();
        }
        return CheckedSize(a.value_ + b.value_);
    }
    friend constexpr CheckedSize operator*(CheckedSize a, CheckedSize b) {
        if (!a.valid_ || !b.valid_ || (b.value_ != 0 && a.value_ > kMax / b.value_)) {
            return invalid();
        }
        return CheckedSize(a.value_ * b.value_);
    }
    // Rounds up to a multiple of `unit` (not 0).
    constexpr CheckedSize roundedUp(uint64_t unit) const {
        CheckedSize sum = *this + CheckedSize(unit - 1);
        return sum.valid_ ? CheckedSize(sum.value_ / unit * unit) : invalid();
    }
    CheckedSize& operator+=(CheckedSize other) { return *this = *this + other; }
    CheckedSize& operator*=(CheckedSize other) { return *this = *this * other; }

  private:
    static constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t value_ = 0;
    bool valid_ = true;
};

}  // namespace pdfbytes::util
