/*
 * Sizes the columns of a table from its survey and breaks cells into the lines they are drawn
 * with. planTable measures what each column needs, has the widths planned together and cuts the
 * headings to them; layoutRow and layoutTotals then work from the finished columns, so planning
 * must come first. A cell takes one of three routes in layoutCell: a number on a single line,
 * Latin text as runs, or Hebrew and Arabic text as pieces in drawing order. Measuring and layout
 * share the same helpers for splitting lines and formatting numbers, which keeps the planned
 * widths in step with what is drawn.
 */
#include "table.h"

#include <algorithm>
#include <array>

#include "column_plan.h"
#include "column_types.h"
#include "fonts.h"
#include "pdfbytes.h"
#include "run_lines.h"

namespace report {

namespace {

// Text columns whose cells average more bytes than this wrap.
constexpr size_t kWrapAverage = 28;

FontStyle styleFor(const TableStyle& style, bool bold) {
    FontStyle font;
    font.face = style.face;
    font.size = style.size;
    font.bold = bold;
    return font;
}

// The lines of a cell as its text holds them (CR LF, LF or CR end one).
std::vector<std::string> paragraphs(const std::string& utf8) {
    // Starts with one line, so an empty text still gives one empty line; "a\r\nb" gives two, and
    // "a\n" gives "a" and an empty one.
    std::vector<std::string> out(1);
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
                ++i;
            }
            out.emplace_back();
        } else {
            out.back() += utf8[i];
        }
    }
    return out;
}

// The widest line of a cell, each run measured in its own face.
float naturalWidth(const std::string& utf8, float size, bool bold, Fonts& fonts) {
    float widest = 0;
    for (const std::string& line : paragraphs(utf8)) {
        widest = std::max(widest, measuredLine(fonts.runs(toUtf16(line), bold), fonts, size).width);
    }
    return widest;
}

// The widest line of a cell with Hebrew or Arabic text, as it is drawn.
float drawnWidth(const std::string& utf8, int32_t codePage, float size, Fonts& fonts) {
    // Measured in the regular face, as body cells are drawn; the huge room given to trimBidi below
    // keeps it from cutting anything.
    LinePieces pieces(fonts, codePage, size, false);
    float widest = 0;
    for (const std::string& paragraph : paragraphs(utf8)) {
        widest = std::max(widest, trimBidi(toUtf16(paragraph), 1e9f, pieces).width);
    }
    return widest;
}

// One line of a cell's text broken to the column (wrapped or cut) as runs.
std::vector<RunLine> paragraphLines(const std::string& paragraph, const Column& column,
                                    const TableStyle& style, bool bold, Fonts& fonts) {
    // Padding is taken off both sides: a width of 60 with padding 3 leaves 54. The floor of 1
    // point keeps a very narrow column from giving zero or negative room.
    float room = std::max(1.0f, column.width - 2 * style.padding);
    std::vector<TextRun> runs = fonts.runs(toUtf16(paragraph), bold);
    if (column.wraps) {
        return wrapRuns(runs, fonts, style.size, room);
    }
    return {trimRuns(runs, fonts, style.size, room)};
}

// A cell with Hebrew or Arabic text: each of its lines runs in the
// direction of its first strong character and is broken or cut by the
// widths it is drawn with.
void layoutBidiCell(Cell& cell, const std::string& utf8, const Column& column,
                    const TableStyle& style, bool bold, Fonts& fonts) {
    float room = std::max(1.0f, column.width - 2 * style.padding);
    // The code page comes from cell.script, which the caller must have set before this call.
    LinePieces pieces(fonts, codePageOf(cell.script), style.size, bold);
    for (const std::string& paragraph : paragraphs(utf8)) {
        std::u16string units = toUtf16(paragraph);
        std::vector<BidiLine> lines;
        if (column.wraps) {
            lines = wrapBidi(units, room, pieces);
        } else {
            lines.push_back(trimBidi(units, room, pieces));
        }
        for (BidiLine& line : lines) {
            CellLine out;
            out.width = line.width;
            // The line goes into pieces while runs stays empty, which is how a bidi line differs
            // from a Latin one in CellLine.
            out.pieces = std::move(line.pieces);
            out.rightToLeft = line.rightToLeft;
            cell.lines.push_back(std::move(out));
        }
    }
}

}  // namespace

// Fills the cell by the kind of its column first and the script of its text second. An empty cell
// of a numeric column takes the text route, so shownNumber is not asked to format an empty string.
Cell layoutCell(const std::string& utf8, const Column& column, const TableStyle& style, bool bold,
                Fonts& fonts) {
    Cell cell;
    cell.script = scriptOf(utf8);
    float room = std::max(1.0f, column.width - 2 * style.padding);
    if (column.numeric && !utf8.empty()) {
        // The kind is rebuilt from the column's own flags because the survey is not at hand here;
        // it has to format as measureColumn did, or the number may not fit the planned width.
        std::string text = shownNumber(utf8, {true, column.money, true, true, column.totalled});
        cell.rightAligned = true;
        // The sign is read from the text as shown, and for amounts alone: "-12.50" in a money
        // column is marked, "-3" in a plain numeric one is not.
        cell.negative = column.money && text.front() == '-';
        // Only a number wider than the whole page is ever cut, and then
        // visibly.
        RunLine line = trimRuns(fonts.runs(toUtf16(text), bold), fonts, style.size, room);
        cell.lines.push_back({line, line.width, {}});
        return cell;
    }
    if (cell.script == Script::latin) {
        for (const std::string& paragraph : paragraphs(utf8)) {
            for (RunLine& line : paragraphLines(paragraph, column, style, bold, fonts)) {
                float width = line.width;
                cell.lines.push_back({std::move(line), width, {}});
            }
        }
        return cell;
    }
    layoutBidiCell(cell, utf8, column, style, bold, fonts);
    return cell;
}

namespace {

// Works out the widths a column asks for from the survey's first rows, then widens them by the
// compact values and the total, which may come from later rows. Despite its name, bytes adds up
// UTF-16 units for text and characters of the formatted text for numbers.
ColumnNeeds measureColumn(const TableSurvey& survey, size_t c, const Column& column,
                          const TableStyle& style, Fonts& fonts) {
    ColumnNeeds need;
    const ColumnKind& kind = survey.kinds[c];
    FontStyle bold = styleFor(style, true);
    size_t measured = survey.firstRows.size();
    size_t bytes = 0;
    float values = 0;
    for (const CsvRow& row : survey.firstRows) {
        const std::string& utf8 = row[c];
        Script script = scriptOf(utf8);
        if (column.numeric && !utf8.empty()) {
            std::string text = shownNumber(utf8, kind);
            bytes += text.size();
            values = std::max(values, naturalWidth(text, style.size, false, fonts));
        } else if (script == Script::latin) {
            bytes += toUtf16(utf8).size();
            values = std::max(values, naturalWidth(utf8, style.size, false, fonts));
        } else {
            bytes += toUtf16(utf8).size();
            values = std::max(values, drawnWidth(utf8, codePageOf(script), style.size, fonts));
        }
    }
    if (kind.compact) {
        // Never cut, so every row counts, not the first ones alone.
        values = std::max(values, survey.compactWidth[c]);
    }
    if (kind.totalled) {
        // The total is drawn bold, so it can be wider than any value above it even with the same
        // digits.
        values = std::max(values, textWidth(survey.totals[c].text, bold, kLatinCodePage));
    }
    need.multiline = survey.multiline[c];
    float title = naturalWidth(column.title, style.size, true, fonts);
    // One point more than layoutCell takes off again. With padding 3, values 40 wide and a title
    // of 55, values becomes 47 and natural 62, unless the minimum column is wider.
    float padding = 2 * style.padding + 1;
    need.values = values + padding;
    need.natural = std::max(kMinimumColumn, std::max(values, title) + padding);
    // The test on measured avoids dividing by zero in a table without rows. The division drops
    // fractions: 5700 units in 200 rows give 28, which is not long; 5800 give 29, which is.
    need.longText = !kind.compact && measured > 0 && bytes / measured > kWrapAverage;
    need.compact = kind.compact;
    return need;
}

}  // namespace

// Goes over the columns three times: the needs of all of them must be known before planColumns can
// share out the width, and a heading can be cut only once its column has its width.
Table planTable(const TableSurvey& survey, const TableStyle& style, float tableWidth,
                Fonts& fonts) {
    Table table;
    table.rowCount = survey.rowCount;
    size_t count = survey.header.size();
    FontStyle regular = styleFor(style, false);
    // One probe in the regular face sets the line height and ascent of the whole table; the large
    // width keeps it on a single line.
    WrappedText probe = wrapText("Ag", regular, kLatinCodePage, 1e6f);
    table.lineHeight = probe.lineHeight;
    table.ascent = probe.ascent;

    std::vector<ColumnNeeds> needs;
    for (size_t c = 0; c < count; ++c) {
        Column column;
        column.title = survey.header[c];
        column.numeric = survey.kinds[c].numeric;
        column.money = survey.kinds[c].money;
        column.totalled = survey.kinds[c].totalled;
        needs.push_back(measureColumn(survey, c, column, style, fonts));
        table.columns.push_back(column);
    }
    ColumnPlan plan = planColumns(needs, tableWidth);
    for (size_t c = 0; c < count; ++c) {
        table.columns[c].width = plan.widths[c];
        table.columns[c].wraps = plan.wraps[c];
    }
    table.groups = plan.groups;
    for (Column& column : table.columns) {
        // A heading has one line, so a title holding a line break shows just the part before it.
        std::string firstLine = paragraphs(column.title).front();
        column.heading = trimRuns(fonts.runs(toUtf16(firstLine), true), fonts, style.size,
                                  std::max(1.0f, column.width - 2 * style.padding));
    }
    return table;
}

RowCells layoutRow(const CsvRow& row, const Table& table, const TableStyle& style, Fonts& fonts,
                   const ColumnGroup* group) {
    // Cells are indexed by the table's column number even when a group is given; columns outside
    // the group keep a default cell without lines. The row must have a field for each column laid
    // out.
    RowCells cells(table.columns.size());
    if (group == nullptr) {
        for (size_t c = 0; c < cells.size(); ++c) {
            cells[c] = layoutCell(row[c], table.columns[c], style, false, fonts);
        }
    } else {
        for (size_t c : group->columns) {
            cells[c] = layoutCell(row[c], table.columns[c], style, false, fonts);
        }
    }
    return cells;
}

void layoutTotals(Table& table, const TableSurvey& survey, const TableStyle& style, Fonts& fonts) {
    bool anyTotal = std::any_of(table.columns.begin(), table.columns.end(),
                                [](const Column& c) { return c.totalled; });
    // Clearing first lets a second call replace the totals instead of adding to them; an empty
    // result tells the callers there is no totals row.
    table.totals.clear();
    if (!anyTotal) {
        return;
    }
    for (size_t c = 0; c < table.columns.size(); ++c) {
        Cell cell;
        if (table.columns[c].totalled) {
            const ColumnTotal& total = survey.totals[c];
            cell.rightAligned = true;
            cell.negative = table.columns[c].money && total.negative;
            // Not trimmed, since measureColumn has already counted the bold width of this text in
            // the column's needs.
            RunLine line = measuredLine(fonts.runs(toUtf16(total.text), true), fonts, style.size);
            cell.lines.push_back({line, line.width, {}});
        } else if (c == 0) {
            // A copy with numeric off sends the word through the text route, leaving the table's
            // column as it is. The label appears only if the first column has no total of its own.
            Column label = table.columns[c];
            label.numeric = false;
            cell = layoutCell("Total", label, style, true, fonts);
        }
        // Columns without a total get an empty cell, so that totals keeps one entry per column.
        table.totals.push_back(std::move(cell));
    }
}

}  // namespace report
