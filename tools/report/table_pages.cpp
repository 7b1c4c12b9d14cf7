/*
 * Counts the table's pages in one reading of the rows and writes them in further readings, one per
 * column group. Both passes feed row heights to a Paginator and must lay rows out alike, or the
 * count would not match the pages written. countTablePages also fills table.totals, which
 * writeTablePages relies on.
 */
#include "table_pages.h"

#include <vector>

namespace report {

size_t countTablePages(const TablePass& pass, Table& table) {
    std::vector<Paginator> groups;
    for (size_t g = 0; g < table.groups.size(); ++g) {
        groups.emplace_back(table, g, pass.frame, pass.style.padding);
    }
    size_t pages = 0;
    auto place = [&](size_t row, const RowCells& cells) {
        for (Paginator& group : groups) {
            // A row's height is taken within the group, so the same row may fill pages at a
            // different pace in each.
            group.add(row, tallestCell(cells, table.groups[group.current().group]));
            pages += group.takeFilled().size();
        }
    };
    pass.rows.each([&](size_t index, const CsvRow& row) {
        place(index, layoutRow(row, table, pass.style, pass.fonts));
    });
    layoutTotals(table, pass.survey, pass.style, pass.fonts);
    if (!table.totals.empty()) {
        place(table.rowCount, table.totals);
    }
    // Each group still has its last page open: two groups with three filled pages each make 6 + 2
    // = 8.
    return pages + groups.size();
}

size_t writeTablePages(const TablePass& pass, const Table& table, const PageWriter& write) {
    size_t pages = 0;
    for (size_t g = 0; g < table.groups.size(); ++g) {
        const ColumnGroup& group = table.groups[g];
        Paginator paginator(table, g, pass.frame, pass.style.padding);
        RowWindow window;
        auto writeFilled = [&] {
            for (const TablePage& page : paginator.takeFilled()) {
                write(page, window);
                ++pages;
            }
        };
        pass.rows.each([&](size_t index, const CsvRow& row) {
            RowCells cells = layoutRow(row, table, pass.style, pass.fonts, &group);
            size_t lines = tallestCell(cells, group);
            // The row enters the window before any page is written, since a page that has just
            // filled may show its first lines.
            window.push(index, std::move(cells));
            paginator.add(index, lines);
            writeFilled();
            const TablePage& open = paginator.current();
            // Rows before the open page's first slice are done with; a row split across pages
            // stays until its last part is written.
            window.dropBefore(open.slices.empty() ? index : open.slices.front().row);
        });
        if (!table.totals.empty()) {
            // The totals row takes the number after the last row and is not put in the window; its
            // cells stay in table.totals.
            paginator.add(table.rowCount, tallestCell(table.totals, group));
            writeFilled();
        }
        write(paginator.current(), window);
        ++pages;
    }
    return pages;
}

}  // namespace report
