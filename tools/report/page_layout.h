// Splits the table's rows into pages, one column group after another: a row
// that does not fit moves to the next page, where the header row is
// repeated; a row taller than a whole page is split between its lines. Rows
// are placed one at a time as they are laid out, and a page is handed over
// as soon as it is full, so only the rows of the page being filled are kept.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "table.h"

namespace report {

struct RowSlice {
    size_t row = 0;  // index of the table's row; rowCount for the totals row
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

// The lines of a row's tallest cell among the group's columns (one at least).
size_t tallestCell(const RowCells& cells, const ColumnGroup& group);

// The pages of one column group.
class Paginator {
  public:
    Paginator(const Table& table, size_t group, const PageFrame& frame, float padding);

    // Places a row of `lines` lines after the rows placed before it.
    void add(size_t row, size_t lines);
    // The pages filled so far, taken from the paginator.
    std::vector<TablePage> takeFilled();
    // The page being filled: the group's last once every row is placed.
    const TablePage& current() const { return current_; }

  private:
    void nextPage();

    PageFrame frame_;
    float padding_;
    float lineHeight_;
    float bodyTop_;
    float y_;
    TablePage current_;
    std::vector<TablePage> filled_;
};

// Laid-out rows, kept while the pages that show them are written.
class RowWindow {
  public:
    void push(size_t row, RowCells cells);
    // A row pushed and not yet dropped.
    const RowCells& cells(size_t row) const;
    // Drops every row before `row`.
    void dropBefore(size_t row);

  private:
    size_t first_ = 0;
    std::deque<RowCells> rows_;
};

}  // namespace report
