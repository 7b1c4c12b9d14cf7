/*
 * Fills pages from the top down: Paginator tracks y_, the free space's upper edge, and add() turns
 * a row into one or more slices, closing the current page through nextPage() when the lines left
 * do not fit. Closed pages wait in filled_ until takeFilled(), while the last one stays in
 * current(). RowWindow holds the cells for a run of consecutive rows, so a row must be dropped
 * only after the pages showing it are painted.
 */
#include "page_layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {

float headerHeight(const Table& table, float padding) {
    return table.lineHeight + 2 * padding;
}

size_t tallestCell(const RowCells& cells, const ColumnGroup& group) {
    size_t lines = 1;
    for (size_t c : group.columns) {
        lines = std::max(lines, cells[c].lines.size());
    }
    return lines;
}

Paginator::Paginator(const Table& table, size_t group, const PageFrame& frame, float padding)
    : frame_(frame),
      padding_(padding),
      lineHeight_(table.lineHeight),
      bodyTop_(frame.tableTop - headerHeight(table, padding)),
      y_(bodyTop_),
      current_{group, {}} {}

void Paginator::nextPage() {
    size_t group = current_.group;
    filled_.push_back(std::move(current_));
    current_ = {group, {}};
    y_ = bodyTop_;
}

void Paginator::add(size_t row, size_t lines) {
    size_t first = 0;
    while (first < lines) {
        float room = y_ - frame_.tableBottom - 2 * padding_;
        auto fit = static_cast<size_t>(std::max(0.0f, std::floor(room / lineHeight_)));
        size_t left = lines - first;
        bool pageEmpty = current_.slices.empty();
        // With 50 points free, padding 3 and 10-point lines, fit is 4. A 6-line row then moves on
        // whole if the page has rows, but on an empty page it shows 4 lines here and 2 on the
        // next.
        if (fit < left && !(pageEmpty && fit >= 1)) {
            if (!pageEmpty) {
                // Whole rows move to the next page while they fit on one.
                nextPage();
                continue;
            }
            fit = 1;  // a page too short for one line still shows one
        }
        size_t shown = std::min(fit, left);
        RowSlice slice;
        slice.row = row;
        slice.firstLine = first;
        slice.lineCount = shown;
        slice.top = y_;
        slice.height = static_cast<float>(shown) * lineHeight_ + 2 * padding_;
        current_.slices.push_back(slice);
        y_ -= slice.height;
        first += shown;
        if (first < lines) {
            nextPage();
        }
    }
}

std::vector<TablePage> Paginator::takeFilled() {
    std::vector<TablePage> pages = std::move(filled_);
    filled_.clear();
    return pages;
}

void RowWindow::push(size_t row, RowCells cells) {
    if (rows_.empty()) {
        // An empty window may restart at any row; after that, rows must follow without gaps, since
        // cells() finds them by their distance from first_.
        first_ = row;
    } else if (row != first_ + rows_.size()) {
        throw std::logic_error("rows pushed out of order");
    }
    rows_.push_back(std::move(cells));
}

const RowCells& RowWindow::cells(size_t row) const {
    if (row < first_ || row - first_ >= rows_.size()) {
        throw std::logic_error("a row that is not kept");
    }
    return rows_[row - first_];
}

void RowWindow::dropBefore(size_t row) {
    while (!rows_.empty() && first_ < row) {
        rows_.pop_front();
        ++first_;
    }
}

}  // namespace report
