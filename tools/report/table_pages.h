// The table's pages, made from its rows as they are read: a first reading
// lays every row out to count the pages (for "Page n of m") and to meet
// every character before any page is written; a second one lays the rows
// out again, a column group at a time, and hands over each page as soon as
// it is full. Only the rows of the page being filled are kept.
#pragma once

#include <cstddef>
#include <functional>

#include "page_layout.h"
#include "table.h"
#include "table_survey.h"

namespace report {

class Fonts;

struct TablePass {
    const TableRows& rows;
    const TableSurvey& survey;
    const TableStyle& style;
    PageFrame frame;
    Fonts& fonts;
};

// Lays out every row and then the totals row (into table.totals), in the
// order the rows and columns come, and returns how many pages the table
// takes, every group counted.
size_t countTablePages(const TablePass& pass, Table& table);

using PageWriter = std::function<void(const TablePage& page, const RowWindow& rows)>;

// Gives write every page of the table in order, group after group; returns
// how many there were.
size_t writeTablePages(const TablePass& pass, const Table& table, const PageWriter& write);

}  // namespace report
