// Checked sizes and the per-call memory budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "util/call_budget.h"
#include "util/checked_size.h"

using pdfbytes::util::BudgetCharge;
using pdfbytes::util::budgetedResize;
using pdfbytes::util::CallBudgetScope;
using pdfbytes::util::CheckedSize;
using pdfbytes::util::kCallBudgetBytes;

namespace {

// Doubles as the number an invalid size reports, which is why each false row below expects it.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Multiplying an overflowed size by 0 does not make it valid again, while a valid INT32_MAX times
// 0 is a valid 0. Rounding up can overflow as well: kMax - 1 is 2^64 - 2, and the next multiple of
// 4 would be 2^64.
TEST(CheckedSize, OverflowAndNegativesStayInvalidThroughLaterArithmetic) {
    struct Case {
        CheckedSize size;
        bool valid;
        uint64_t value;
    } cases[] = {
        {CheckedSize(65535) * 65535 * 4, true, 65535ull * 65535 * 4},
        {CheckedSize(kMax) + 1, false, kMax},
        {CheckedSize(uint64_t{1} << 32) * (uint64_t{1} << 32), false, kMax},
        {(CheckedSize(kMax) + 1) * 0, false, kMax},
        {CheckedSize::of(-1) + 5, false, kMax},
        {CheckedSize::of(INT32_MAX) * 0, true, 0},
        {CheckedSize(13).roundedUp(4), true, 16},
        {CheckedSize(kMax - 1).roundedUp(4), false, kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.size.valid(), c.valid);
        EXPECT_EQ(c.size.value(), c.value);
    }
    // An invalid size reads as kMax, so the number alone would pass here; atMost has to look at
    // validity too.
    EXPECT_FALSE(CheckedSize::invalid().atMost(kMax));
}

TEST(CallBudget, ChargesAddUpWithinACallAndAreGivenBack) {
    CallBudgetScope call;
    BudgetCharge most(kCallBudgetBytes - 10);
    ASSERT_TRUE(most.granted());
    // Ten bytes are left, so 11 are refused, and the refusal takes nothing: the charge of 10 below
    // still fits.
    EXPECT_FALSE(BudgetCharge(11).granted());
    {
        BudgetCharge rest(10);
        EXPECT_TRUE(rest.granted());
        EXPECT_FALSE(BudgetCharge(1).granted());
    }
    most.reset();
    // The inner block has given back rest, and the reset gave back most, so the full budget is
    // free. A charge of exactly that size is still within the limit.
    EXPECT_TRUE(BudgetCharge(kCallBudgetBytes).granted());
    EXPECT_EQ(call.peak(), kCallBudgetBytes);
    {
        CallBudgetScope inner;  // shares the call's account
        BudgetCharge half(kCallBudgetBytes / 2 + 1);
        EXPECT_FALSE(BudgetCharge(kCallBudgetBytes / 2).granted());
    }
}

// No CallBudgetScope is open here, so a and b may hold twice the budget between them. The limit
// still applies to a single charge, and an invalid size is refused.
TEST(CallBudget, OutsideACallEachChargeStandsAlone) {
    BudgetCharge a(kCallBudgetBytes);
    BudgetCharge b(kCallBudgetBytes);
    EXPECT_TRUE(a.granted() && b.granted());
    EXPECT_FALSE(BudgetCharge(CheckedSize(kCallBudgetBytes) + 1).granted());
    EXPECT_FALSE(BudgetCharge(CheckedSize::invalid()).granted());
}

TEST(CallBudget, ResizeRefusesBeforeAllocating) {
    CallBudgetScope call;
    std::vector<uint32_t> buffer(3, 7);
    BudgetCharge charge;
    // The size counts elements, not bytes: a quarter of the budget plus one, at 4 bytes each, is
    // over the limit.
    EXPECT_FALSE(budgetedResize(buffer, CheckedSize(kCallBudgetBytes / 4 + 1), charge));
    EXPECT_EQ(buffer.size(), 3u);
    EXPECT_FALSE(budgetedResize(buffer, CheckedSize(kMax / 2), charge));  // bytes overflow
    ASSERT_TRUE(budgetedResize(buffer, CheckedSize(1000), charge));
    EXPECT_EQ(buffer.size(), 1000u);
    // 1000 elements of 4 bytes. The two refused sizes left no mark on the peak.
    EXPECT_EQ(call.peak(), 4000u);
    // A new size replaces the old charge rather than adding to it.
    ASSERT_TRUE(budgetedResize(buffer, CheckedSize(kCallBudgetBytes / 4), charge));
}

}  // namespace
