#include "page_layout.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

size_t tallestCell(const std::vector<Cell>& cells, const ColumnGroup& group) {
    size_t lines = 1;
    for (size_t c : group.columns) {
        lines = std::max(lines, cells[c].lines.size());
    }
    return lines;
}

}  // namespace

float headerHeight(const Table& table, float padding) {
    return table.lineHeight + 2 * padding;
}

namespace {

void paginateGroup(const Table& table, size_t group, const PageFrame& frame, float padding,
                   std::vector<TablePage>& pages) {
    pages.push_back({group, {}});
    float bodyTop = frame.tableTop - headerHeight(table, padding);
    float y = bodyTop;
    size_t total = table.rows.size() + (table.totals.empty() ? 0 : 1);
    for (size_t row = 0; row < total; ++row) {
        const std::vector<Cell>& cells = row < table.rows.size() ? table.rows[row] : table.totals;
        size_t lines = tallestCell(cells, table.groups[group]);
        size_t first = 0;
        while (first < lines) {
            float room = y - frame.tableBottom - 2 * padding;
            auto fit = static_cast<size_t>(std::max(0.0f, std::floor(room / table.lineHeight)));
            size_t left = lines - first;
            bool pageEmpty = pages.back().slices.empty();
            if (fit < left && !(pageEmpty && fit >= 1)) {
                if (!pageEmpty) {
                    // Whole rows move to the next page while they fit on one.
                    pages.push_back({group, {}});
                    y = bodyTop;
                    continue;
                }
                fit = 1;  // a page too short for one line still shows one
            }
            size_t shown = std::min(fit, left);
            RowSlice slice;
            slice.row = row;
            slice.firstLine = first;
            slice.lineCount = shown;
            slice.top = y;
            slice.height = static_cast<float>(shown) * table.lineHeight + 2 * padding;
            pages.back().slices.push_back(slice);
            y -= slice.height;
            first += shown;
            if (first < lines) {
                pages.push_back({group, {}});
                y = bodyTop;
            }
        }
    }
}

}  // namespace

std::vector<TablePage> paginate(const Table& table, const PageFrame& frame, float padding) {
    std::vector<TablePage> pages;
    for (size_t group = 0; group < table.groups.size(); ++group) {
        paginateGroup(table, group, frame, padding, pages);
    }
    return pages;
}

}  // namespace report
