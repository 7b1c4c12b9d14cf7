// How wide each column of the table is drawn, from what its cells need.
#pragma once

#include <vector>

namespace report {

// No column is narrower than this many points, padding included.
constexpr float kMinimumColumn = 36;

// What the table measured of one column's cells.
struct ColumnNeeds {
    float natural = 0;     // widest line, padding included
    bool numeric = false;  // never narrower than its widest value
    bool wraps = false;    // takes the room to spare
};

// The width of each column, in points, for a table `total` points wide.
std::vector<float> planColumnWidths(const std::vector<ColumnNeeds>& needs, float total);

}  // namespace report
