// The report's column plan: what every table gets whatever its shape (each
// column once, compact values never narrowed, groups within the page), and
// the column kinds that decide what is totalled and how numbers are shown.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "column_plan.h"
#include "column_types.h"

namespace {

using report::ColumnNeeds;
using report::ColumnPlan;

// Text has no separate width for its values, so values and natural are equal. It counts as long
// only above 200: text(300) is long, text(120) is not.
ColumnNeeds text(float natural, bool multiline = false) {
    ColumnNeeds need;
    need.natural = need.values = natural;
    need.multiline = multiline;
    need.longText = natural > 200;
    return need;
}

// The title can widen what the column would like but not what it must have. number(60, 70) has
// natural 70 and values 60, and expectSound holds the plan only to the 60.
ColumnNeeds number(float values, float title = 0) {
    ColumnNeeds need;
    need.values = values;
    need.natural = std::max(values, title);
    need.compact = true;
    return need;
}

// Checks what must hold for any plan, so the tests add only what is special to their table. needs
// must not be empty, as seen[0] is read. A failed ASSERT in here leaves only this function, and
// the calling test goes on.
void expectSound(const std::vector<ColumnNeeds>& needs, const ColumnPlan& plan, float total) {
    std::vector<int> seen(needs.size(), 0);
    for (const report::ColumnGroup& group : plan.groups) {
        ASSERT_FALSE(group.columns.empty());
        EXPECT_EQ(group.columns.front(), 0u) << "the first column leads every group";
        float width = 0;
        for (size_t c : group.columns) {
            ++seen[c];
            // Widths are stored per column, not per group, so the repeated first column has the
            // same width in every group and takes its share of each group's total.
            width += plan.widths[c];
            EXPECT_GE(plan.widths[c], report::kMinimumColumn - 0.01f);
            if (needs[c].compact) {
                EXPECT_GE(plan.widths[c], needs[c].values - 0.01f) << "column " << c << " is cut";
            }
        }
        EXPECT_LE(width, total + 0.01f);
    }
    // The first column is counted once per group because it is repeated in all of them; the other
    // columns must turn up exactly once, neither lost nor doubled.
    EXPECT_EQ(seen[0], static_cast<int>(plan.groups.size()));
    for (size_t c = 1; c < needs.size(); ++c) {
        EXPECT_EQ(seen[c], 1) << "column " << c;
    }
}

TEST(ColumnPlan, ATableThatFitsIsOneGroupFillingThePage) {
    // The natural widths add up to 40 + 120 + 70 + 300 = 530, which is 7 more than the page. The
    // long text is expected to wrap for it, while the 120 column stays on one line.
    std::vector<ColumnNeeds> needs = {number(40), text(120), number(60, 70), text(300)};
    ColumnPlan plan = report::planColumns(needs, 523);
    expectSound(needs, plan, 523);
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_NEAR(std::accumulate(plan.widths.begin(), plan.widths.end(), 0.0f), 523, 0.01);
    EXPECT_TRUE(plan.wraps[3]);
    EXPECT_FALSE(plan.wraps[1]);
}

TEST(ColumnPlan, ColumnsThatDoNotFitGoToFurtherGroups) {
    struct Case {
        const char* name;
        std::vector<ColumnNeeds> needs;
        float total;
        size_t minimumGroups;
    };
    // The group counts are lower bounds, leaving the planner free in how it packs. In the first
    // case 523 holds at most nine columns of 58, one of them the repeated first, so the other 23
    // columns at eight per group need at least 3 groups.
    std::vector<Case> cases = {
        {"24 decimal columns", std::vector<ColumnNeeds>(24, number(58, 50)), 523, 3},
        {"200 decimal columns", std::vector<ColumnNeeds>(200, number(52)), 770, 14},
        {"landscape", std::vector<ColumnNeeds>(24, number(58)), 770, 2},
        {"numbers beside long text",
         {text(90), text(900), number(80), number(80), text(700), number(80), number(80),
          number(80), number(80)},
         523,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnPlan plan = report::planColumns(c.needs, c.total);
        expectSound(c.needs, plan, c.total);
        EXPECT_GE(plan.groups.size(), c.minimumGroups);
    }
}

// A value wider than the page is the one thing ever narrowed below its
// width; every group still fits the page.
TEST(ColumnPlan, AColumnWiderThanThePageIsNarrowedToIt) {
    // expectSound can't be used here: it demands that compact values keep their width, and 760
    // can't fit in 523. The wide column is tried both as the leading one, which every group
    // repeats, and as a later one.
    for (const auto& needs : {std::vector<ColumnNeeds>{number(760), text(40)},
                              std::vector<ColumnNeeds>{text(40), number(760), number(50)}}) {
        ColumnPlan plan = report::planColumns(needs, 523);
        for (const report::ColumnGroup& group : plan.groups) {
            float width = 0;
            for (size_t c : group.columns) {
                width += plan.widths[c];
            }
            EXPECT_LE(width, 523.01f);
        }
    }
}

// Text shares what the numbers leave; a column of line breaks always wraps.
TEST(ColumnPlan, TextGivesWayToNumbersAndMultiLineTextWraps) {
    // The numbers must keep 50 + 90 + 90 = 230, leaving at most 293 for both text columns, so the
    // 400 one has to shrink. The 150 one would fit in that space alone and wraps because it is
    // multiline.
    std::vector<ColumnNeeds> needs = {number(50), text(400), text(150, true), number(90),
                                      number(90)};
    ColumnPlan plan = report::planColumns(needs, 523);
    expectSound(needs, plan, 523);
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_LT(plan.widths[1], 400);
    EXPECT_TRUE(plan.wraps[2]);
}

report::CsvTable table(const std::vector<std::string>& header,
                       const std::vector<report::CsvRow>& rows) {
    return {header, rows};
}

TEST(ColumnKinds, OnlyAmountsAreTotalledUnlessAsked) {
    // The last row leaves Lat, Due and Name blank: empty cells must not stop a column from
    // counting as numeric or compact, and they add nothing to a total.
    report::CsvTable csv = table({"Id", "Lat", "Amount", "Due", "Name"},
                                 {{"7", "40.922326", "12.5", "2026-01-02", "Ada"},
                                  {"8", "-3.000001", "-0.75", "2026-01-03", "Bob"},
                                  {"9", "", "3", "", ""}});
    auto kinds = report::classifyColumns(csv, {});
    EXPECT_TRUE(kinds[0].numeric && !kinds[0].money && !kinds[0].totalled);
    EXPECT_TRUE(kinds[1].numeric && !kinds[1].money && !kinds[1].totalled);
    EXPECT_TRUE(kinds[2].money && kinds[2].totalled);
    EXPECT_TRUE(kinds[3].compact && !kinds[3].numeric);
    EXPECT_FALSE(kinds[4].compact);

    EXPECT_EQ(report::shownNumber("40.922326", kinds[1]), "40.922326");
    // Amounts are padded to two decimals, while other numeric columns keep their text as it was
    // written, so a coordinate loses no digits.
    EXPECT_EQ(report::shownNumber("3", kinds[2]), "3.00");
    EXPECT_EQ(report::columnTotal(csv, 2, kinds[2]).text, "14.75");

    // Naming a column has it totalled even though it is not money. The sum keeps the column's own
    // decimals: 40.922326 - 3.000001 = 37.922325 for Lat, and 7 + 8 + 9 = 24 with none for Id.
    auto asked = report::classifyColumns(csv, {true, {"Lat", "Id"}});
    EXPECT_TRUE(asked[1].totalled && asked[0].totalled);
    EXPECT_EQ(report::columnTotal(csv, 1, asked[1]).text, "37.922325");
    EXPECT_EQ(report::columnTotal(csv, 0, asked[0]).text, "24");

    auto none = report::classifyColumns(csv, {false, {}});
    EXPECT_FALSE(none[2].totalled);
}

TEST(ColumnKinds, SumsAreExactWhereFloatingPointIsNot) {
    // Ten tenths make 1, and the two large values cancel out. Binary floating point can't hold 0.1
    // exactly and would lose more low digits next to a value of that size.
    std::vector<report::CsvRow> rows(10, {"0.1"});
    rows.push_back({"-1234567890123.45"});
    rows.push_back({"1234567890123.45"});
    report::CsvTable csv = table({"Tenths"}, rows);
    auto kinds = report::classifyColumns(csv, {true, {"Tenths"}});
    EXPECT_EQ(report::columnTotal(csv, 0, kinds[0]).text, "1.00");
    // -0.005 + 0.001 = -0.004 needs three decimals, so the total must not be cut to two, where it
    // would read as zero. The negative flag has to agree with the text.
    report::CsvTable negative = table({"A"}, {{"-0.005"}, {"0.001"}});
    auto sum = report::classifyColumns(negative, {true, {"A"}});
    report::ColumnTotal total = report::columnTotal(negative, 0, sum[0]);
    EXPECT_EQ(total.text, "-0.004");
    EXPECT_TRUE(total.negative);
}

TEST(ColumnKinds, RefusesToSumWhatIsNotANumberColumn) {
    report::CsvTable csv = table({"Name", "Big"}, {{"Ada", "12345678901234567.5"}});
    // Three kinds of refusal: a text column, a name not in the header, and a value of 18 digits
    // that looks numeric. The error comes from classifyColumns, before any sum is attempted.
    for (const char* name : {"Name", "Missing", "Big"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(report::classifyColumns(csv, {true, {name}}), std::runtime_error);
    }
}

}  // namespace
