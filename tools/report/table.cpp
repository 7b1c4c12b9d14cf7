#include "table.h"

#include <algorithm>

#include "column_plan.h"
#include "column_types.h"
#include "fonts.h"
#include "pdfbytes.h"
#include "run_lines.h"

namespace report {

namespace {

// Columns are sized from the first rows; later rows wrap or trim to fit.
constexpr size_t kRowsMeasured = 200;
// Text columns whose cells average more bytes than this wrap.
constexpr size_t kWrapAverage = 28;

FontStyle styleFor(Script script, const TableStyle& style, bool bold) {
    FontStyle font;
    font.face = script == Script::latin ? style.face : Fonts::rtlFace();
    font.size = style.size;
    font.bold = bold && script == Script::latin;
    return font;
}

std::string normaliseLineEnds(const std::string& text) {
    // The wrapper breaks at carriage returns only.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

// The lines of a cell as its text holds them (CR LF, LF or CR end one).
std::vector<std::string> paragraphs(const std::string& utf8) {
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

bool holdsLineBreak(const std::string& utf8) {
    return utf8.find_first_of("\r\n") != std::string::npos;
}

// The widest line of a cell, each run measured in its own face.
float naturalWidth(const std::string& utf8, float size, bool bold, Fonts& fonts) {
    float widest = 0;
    for (const std::string& line : paragraphs(utf8)) {
        widest = std::max(widest, measuredLine(fonts.runs(toUtf16(line), bold), fonts, size).width);
    }
    return widest;
}

std::string visualOrder(const std::string& logical, int32_t codePage) {
    std::string visual(logical.size(), '\0');
    if (!logical.empty()) {
        formatBIDIString(logical.data(), static_cast<int32_t>(logical.size()), visual.data(),
                         codePage);
    }
    return visual;
}

}  // namespace

Cell layoutCell(const std::string& utf8, const Column& column, const TableStyle& style, bool bold,
                Fonts& fonts) {
    Cell cell;
    cell.script = scriptOf(utf8);
    int32_t codePage = codePageOf(cell.script);
    FontStyle font = styleFor(cell.script, style, bold);
    float room = std::max(1.0f, column.width - 2 * style.padding);
    if (column.numeric && !utf8.empty()) {
        std::string text = formatAmount(utf8);
        cell.rightAligned = true;
        cell.negative = text.front() == '-';
        RunLine line = measuredLine(fonts.runs(toUtf16(text), bold), fonts, style.size);
        cell.lines.push_back({"", line, line.width});
        return cell;
    }
    if (cell.script == Script::latin) {
        for (const std::string& paragraph : paragraphs(utf8)) {
            std::vector<TextRun> runs = fonts.runs(toUtf16(paragraph), bold);
            std::vector<RunLine> lines;
            if (column.wraps) {
                lines = wrapRuns(runs, fonts, style.size, room);
            } else {
                lines.push_back(trimRuns(runs, fonts, style.size, room));
            }
            for (RunLine& line : lines) {
                float width = line.width;
                cell.lines.push_back({"", std::move(line), width});
            }
        }
        return cell;
    }
    std::string text = normaliseLineEnds(toCodePage(utf8, codePage));
    cell.rightAligned = cell.script != Script::latin;
    std::vector<std::string> logical;
    if (column.wraps) {
        WrappedText wrapped = wrapText(text, font, codePage, room);
        for (const TextLine& line : wrapped.lines) {
            logical.push_back(text.substr(line.first, line.count));
        }
    } else {
        std::string firstLine = text.substr(0, text.find('\r'));
        std::string cut = trimText(firstLine, font, codePage, room);
        if (cell.script != Script::latin && cut != firstLine && !cut.empty()) {
            // The reordering leaves the ellipsis where it stands; at the
            // start it ends up on the left, where right-to-left text ends.
            cut = cut.back() + cut.substr(0, cut.size() - 1);
        }
        logical.push_back(cut);
    }
    for (std::string& line : logical) {
        if (line.empty()) {
            continue;
        }
        std::string shown = cell.script == Script::latin ? line : visualOrder(line, codePage);
        cell.lines.push_back({shown, {}, textWidth(line, font, codePage)});
    }
    return cell;
}

Table buildTable(const CsvTable& csv, const TableStyle& style, float tableWidth, Fonts& fonts) {
    Table table;
    table.rowCount = csv.rows.size();
    size_t count = csv.header.size();
    FontStyle regular = styleFor(Script::latin, style, false);
    WrappedText probe = wrapText("Ag", regular, kLatinCodePage, 1e6f);
    table.lineHeight = probe.lineHeight;
    table.ascent = probe.ascent;

    std::vector<ColumnNeeds> needs(count);
    for (size_t c = 0; c < count; ++c) {
        Column column;
        column.title = csv.header[c];
        column.numeric = isNumericColumn(csv, c);
        size_t measured = std::min(csv.rows.size(), kRowsMeasured);
        size_t bytes = 0;
        float widest = naturalWidth(column.title, style.size, true, fonts);
        for (size_t r = 0; r < measured; ++r) {
            const std::string& utf8 = csv.rows[r][c];
            Script script = scriptOf(utf8);
            if (column.numeric && !utf8.empty()) {
                std::string text = formatAmount(utf8);
                bytes += text.size();
                widest = std::max(widest, naturalWidth(text, style.size, false, fonts));
            } else if (script == Script::latin) {
                bytes += toUtf16(utf8).size();
                widest = std::max(widest, naturalWidth(utf8, style.size, false, fonts));
            } else {
                std::string text = toCodePage(utf8, codePageOf(script));
                bytes += text.size();
                widest =
                    std::max(widest, textWidth(normaliseLineEnds(text),
                                               styleFor(script, style, false), codePageOf(script)));
            }
        }
        if (column.numeric) {
            // The totals row must fit as well.
            std::string total = columnTotal(csv, c).text;
            widest = std::max(
                widest, textWidth(total, styleFor(Script::latin, style, true), kLatinCodePage));
        }
        // Every line of a cell is shown, so a column with a line break in
        // any cell wraps.
        bool lineBreaks = std::any_of(csv.rows.begin(), csv.rows.end(),
                                      [c](const CsvRow& row) { return holdsLineBreak(row[c]); });
        column.wraps =
            !column.numeric && ((measured > 0 && bytes / measured > kWrapAverage) || lineBreaks);
        needs[c] = {std::max(kMinimumColumn, widest + 2 * style.padding + 1), column.numeric,
                    column.wraps};
        table.columns.push_back(column);
    }
    std::vector<float> widths = planColumnWidths(needs, tableWidth);
    for (size_t c = 0; c < count; ++c) {
        table.columns[c].width = widths[c];
    }
    for (Column& column : table.columns) {
        std::string firstLine = paragraphs(column.title).front();
        column.heading = trimRuns(fonts.runs(toUtf16(firstLine), true), fonts, style.size,
                                  std::max(1.0f, column.width - 2 * style.padding));
    }

    for (const CsvRow& row : csv.rows) {
        std::vector<Cell> cells;
        for (size_t c = 0; c < count; ++c) {
            cells.push_back(layoutCell(row[c], table.columns[c], style, false, fonts));
        }
        table.rows.push_back(std::move(cells));
    }
    bool anyNumeric = std::any_of(table.columns.begin(), table.columns.end(),
                                  [](const Column& c) { return c.numeric; });
    if (anyNumeric) {
        for (size_t c = 0; c < count; ++c) {
            Cell cell;
            if (table.columns[c].numeric) {
                ColumnTotal total = columnTotal(csv, c);
                cell.rightAligned = true;
                cell.negative = total.negative;
                RunLine line =
                    measuredLine(fonts.runs(toUtf16(total.text), true), fonts, style.size);
                cell.lines.push_back({"", line, line.width});
            } else if (c == 0) {
                cell = layoutCell("Total", table.columns[c], style, true, fonts);
            }
            table.totals.push_back(std::move(cell));
        }
    }
    return table;
}

}  // namespace report
