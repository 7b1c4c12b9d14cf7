// Splits the table's rows into pages, one column group after another: a row
// that does not fit moves to the next page, where the header row is
// repeated; a row taller than a whole page is split between its lines.
#pragma once

#include <cstddef>
#include <vector>

#include "table.h"

namespace report {

struct RowSlice {
    size_t row = 0;  // index into Table::rows; rowCount for the totals row
    size_t firstLine = 0;
    size_t lineCount = 0;  // lines of the tallest cell shown here
    float top = 0;         // points from the page's bottom
    float height = 0;
};

struct TablePage {
    size_t group = 0;  // index into Table::groups
    std::vector<RowSlice> slices;
};

struct PageFrame {
    float tableTop = 0;     // top of the header row
    float tableBottom = 0;  // lowest edge a row may reach
};

float headerHeight(const Table& table, float padding);

std::vector<TablePage> paginate(const Table& table, const PageFrame& frame, float padding);

}  // namespace report
