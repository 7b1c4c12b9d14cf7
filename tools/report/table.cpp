#include "table.h"

#include <algorithm>

#include "column_plan.h"
#include "column_types.h"
#include "fonts.h"
#include "pdfbytes.h"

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

std::string visualOrder(const std::string& logical, int32_t codePage) {
    std::string visual(logical.size(), '\0');
    if (!logical.empty()) {
        formatBIDIString(logical.data(), static_cast<int32_t>(logical.size()), visual.data(),
                         codePage);
    }
    return visual;
}

}  // namespace

Cell layoutCell(const std::string& utf8, const Column& column, const TableStyle& style, bool bold) {
    Cell cell;
    cell.script = scriptOf(utf8);
    int32_t codePage = codePageOf(cell.script);
    FontStyle font = styleFor(cell.script, style, bold);
    float room = std::max(1.0f, column.width - 2 * style.padding);
    if (column.numeric && !utf8.empty()) {
        std::string text = formatAmount(utf8);
        cell.rightAligned = true;
        cell.negative = text.front() == '-';
        cell.lines.push_back({text, textWidth(text, font, codePage)});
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
        cell.lines.push_back({shown, textWidth(line, font, codePage)});
    }
    return cell;
}

Table buildTable(const CsvTable& csv, const TableStyle& style, float tableWidth) {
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
        column.title = toCodePage(csv.header[c], kLatinCodePage);
        column.numeric = isNumericColumn(csv, c);
        size_t measured = std::min(csv.rows.size(), kRowsMeasured);
        size_t bytes = 0;
        float widest =
            textWidth(column.title, styleFor(Script::latin, style, true), kLatinCodePage);
        for (size_t r = 0; r < measured; ++r) {
            const std::string& utf8 = csv.rows[r][c];
            Script script = scriptOf(utf8);
            std::string text = column.numeric && !utf8.empty()
                                   ? formatAmount(utf8)
                                   : toCodePage(utf8, codePageOf(script));
            bytes += text.size();
            widest =
                std::max(widest, textWidth(normaliseLineEnds(text), styleFor(script, style, false),
                                           codePageOf(script)));
        }
        if (column.numeric) {
            // The totals row must fit as well.
            std::string total = columnTotal(csv, c).text;
            widest = std::max(
                widest, textWidth(total, styleFor(Script::latin, style, true), kLatinCodePage));
        }
        column.wraps = !column.numeric && measured > 0 && bytes / measured > kWrapAverage;
        needs[c] = {std::max(kMinimumColumn, widest + 2 * style.padding + 1), column.numeric,
                    column.wraps};
        table.columns.push_back(column);
    }
    std::vector<float> widths = planColumnWidths(needs, tableWidth);
    for (size_t c = 0; c < count; ++c) {
        table.columns[c].width = widths[c];
    }
    for (Column& column : table.columns) {
        column.title = trimText(column.title, styleFor(Script::latin, style, true), kLatinCodePage,
                                std::max(1.0f, column.width - 2 * style.padding));
    }

    for (const CsvRow& row : csv.rows) {
        std::vector<Cell> cells;
        for (size_t c = 0; c < count; ++c) {
            cells.push_back(layoutCell(row[c], table.columns[c], style, false));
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
                FontStyle bold = styleFor(Script::latin, style, true);
                cell.rightAligned = true;
                cell.negative = total.negative;
                cell.lines.push_back({total.text, textWidth(total.text, bold, kLatinCodePage)});
            } else if (c == 0) {
                cell = layoutCell("Total", table.columns[c], style, true);
            }
            table.totals.push_back(std::move(cell));
        }
    }
    return table;
}

}  // namespace report
