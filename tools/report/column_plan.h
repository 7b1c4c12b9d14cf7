// How wide each column of the table is drawn, whether its text wraps, and
// which columns share a page: a table too wide for the page is split into
// column groups printed one after another, the first column in each.
#pragma once

#include <cstddef>
#include <vector>

namespace report {

// No column is narrower than this many points, padding included.
constexpr float kMinimumColumn = 36;

// What the table measured of one column's cells.
struct ColumnNeeds {
    float natural = 0;       // widest line of the cells and the title, padding included
    float values = 0;        // widest line of the cells alone, padding included
    bool multiline = false;  // a cell holds a line break: wrapped, never cut
    bool longText = false;   // text long enough that wrapping reads better than cutting
    bool compact = false;    // numbers and dates: never narrower than their values
};

struct ColumnGroup {
    std::vector<size_t> columns;  // the first column of the table first
};

struct ColumnPlan {
    std::vector<float> widths;  // points, padding included
    std::vector<bool> wraps;
    std::vector<ColumnGroup> groups;
};

// The plan for a table `total` points wide. Every column gets at least its
// floor (compact columns their widest value, text a readable width or its
// natural one when that is less); the columns whose floors do not fit
// beside the others go to the next group.
ColumnPlan planColumns(const std::vector<ColumnNeeds>& needs, float total);

}  // namespace report
