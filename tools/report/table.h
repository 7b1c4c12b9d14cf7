// The report's table: the CSV cells turned into runs of text in the faces
// that draw them, columns sized to the page, and every cell broken into the
// lines it is drawn with (wrapped, trimmed with an ellipsis, or a number).
// Every line of a cell is kept: a column holding a cell of several lines
// wraps. Rows are laid out one at a time, as they are read, so that the
// table is never held whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bidi_lines.h"
#include "code_pages.h"
#include "column_plan.h"
#include "column_types.h"
#include "csv_reader.h"
#include "table_survey.h"
#include "text_measure.h"
#include "text_runs.h"

namespace report {

class Fonts;

struct CellLine {
    RunLine runs;     // lines of Latin text and numbers
    float width = 0;  // points
    // Lines of a cell with Hebrew or Arabic text, drawn left to right one
    // after another (runs is then empty).
    std::vector<LinePiece> pieces;
    bool rightToLeft = false;  // flush with the cell's right edge
};

struct Cell {
    Script script = Script::latin;
    bool rightAligned = false;
    bool negative = false;
    std::vector<CellLine> lines;
};

struct Column {
    std::string title;     // UTF-8
    RunLine heading;       // the title as drawn, cut to the width
    bool numeric = false;  // right-aligned numbers, never cut
    bool money = false;    // amounts: two decimals, negatives in red
    bool totalled = false;
    bool wraps = false;  // long or multi-line text wraps; short text is trimmed
    float width = 0;     // points, padding included
};

struct TableStyle {
    std::string face;
    float size = 9;
    float padding = 3;
};

using RowCells = std::vector<Cell>;  // one per column

struct Table {
    std::vector<Column> columns;
    RowCells totals;                  // empty when no column is totalled
    std::vector<ColumnGroup> groups;  // printed one after another
    float lineHeight = 0;
    float ascent = 0;
    size_t rowCount = 0;
};

// Plans the table for tableWidth points, in as many column groups as it
// needs, from what the survey found. Numbers keep their digits; amounts
// (two decimals at most) are shown with two and summed in the totals row, as
// are the columns totals names.
Table planTable(const TableSurvey& survey, const TableStyle& style, float tableWidth, Fonts& fonts);

// The cells of one row: of every column, or of the group's alone (the
// others are left empty).
RowCells layoutRow(const CsvRow& row, const Table& table, const TableStyle& style, Fonts& fonts,
                   const ColumnGroup* group = nullptr);

// Lays out the totals row, once every row has been.
void layoutTotals(Table& table, const TableSurvey& survey, const TableStyle& style, Fonts& fonts);

// Lines and widths of a cell's text, as layoutRow makes them.
Cell layoutCell(const std::string& utf8, const Column& column, const TableStyle& style, bool bold,
                Fonts& fonts);

}  // namespace report
