/*
 * Turns parsed CSV rows into a table ready to paint: column widths, cells broken into measured
 * lines, and a totals row. buildTable() first decides which columns hold amounts and how wide each
 * would like to be, then planWidths() fits them to the page, and only then does layoutCell() wrap
 * or trim the text to the final widths. Amounts are handled as whole cents from parsing to
 * printing, so sums do not drift. Text is converted from UTF-8 to the code page of its script
 * before it is measured.
 */
#include "table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content_buffer.h"
#include "fonts.h"
#include "pdfbytes.h"

namespace report {

namespace {

// Columns are sized from the first rows; later rows wrap or trim to fit.
constexpr size_t kRowsMeasured = 200;
constexpr float kMinimumColumn = 36;
// Text columns whose cells average more bytes than this wrap.
constexpr size_t kWrapAverage = 28;

bool parseNumber(const std::string& text, double& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod also takes leading blanks, exponents, hexadecimal, "inf" and "nan"; the character
    // check refuses those, so "1e5" is text. The limit keeps an amount below 1e17 cents, well
    // within 64 bits.
    return end == text.c_str() + text.size() && std::fabs(value) < 1e15 &&
           text.find_first_not_of("+-0123456789.") == std::string::npos;
}

// Amounts: every cell empty or a number, and some with decimals, so that
// identifiers and years are not summed.
bool isNumericColumn(const CsvTable& csv, size_t column) {
    // "12", "" and "3.50" make a column of amounts; "2019" and "2020" do not, nor does a column of
    // empty cells.
    bool any = false;
    for (const CsvRow& row : csv.rows) {
        double value;
        if (row[column].empty()) {
            continue;
        }
        if (!parseNumber(row[column], value)) {
            return false;
        }
        any = any || row[column].find('.') != std::string::npos;
    }
    return any;
}

FontStyle styleFor(Script script, const TableStyle& style, bool bold) {
    FontStyle font;
    font.face = script == Script::latin ? style.face : Fonts::rtlFace();
    font.size = style.size;
    // Only Latin text is ever bold; the right-to-left face is used in its regular form even where
    // bold is asked for.
    font.bold = bold && script == Script::latin;
    return font;
}

std::string normaliseLineEnds(const std::string& text) {
    // The wrapper breaks at carriage returns only.
    std::string out;
    // "a\r\nb" and "a\nb" both become "a\rb", and a lone carriage return stays.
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

int64_t toCents(double value) {
    // Rounds instead of cutting off, because decimals are rarely exact in binary: 0.29 * 100 comes
    // out just below 29 and would lose a cent.
    return std::llround(value * 100.0);
}

// Amounts are formatted by the library, which takes single-precision values:
// the digits go in pieces small enough to be exact, so that no cent is lost.
std::string formatCents(int64_t cents) {
    std::string text = cents < 0 ? "-" : "";
    // Negating as unsigned is defined even for the smallest 64-bit value, whose positive
    // counterpart does not fit in int64_t.
    uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : cents;
    uint64_t units = magnitude / 100;
    std::vector<float> groups;  // of six digits, the most significant first
    // Runs at least once, so that 5 cents still get a group and print as "0.05". For 123456789012
    // cents the units are 1234567890, the groups 1234 and 567890, and the text "1234567890.12". A
    // float holds whole numbers exactly up to 16777216, so six digits are within its reach.
    do {
        groups.insert(groups.begin(), static_cast<float>(units % 1000000));
        units /= 1000000;
    } while (units > 0);
    text += formatNumber("%.0f", groups[0]);
    for (size_t i = 1; i < groups.size(); ++i) {
        // Later groups are padded with zeros: 1000005 units are the groups 1 and 5 and must print
        // as "1000005", not "15".
        text += formatNumber("%06.0f", groups[i]);
    }
    return text + formatNumber(".%02.0f", static_cast<float>(magnitude % 100));
}

// Ignores whether the text parsed, so it is only for non-empty cells of a column that
// isNumericColumn() accepted.
std::string formatAmount(const std::string& text) {
    double value = 0;
    parseNumber(text, value);
    return formatCents(toCents(value));
}

int64_t columnTotal(const CsvTable& csv, size_t column) {
    int64_t cents = 0;
    for (const CsvRow& row : csv.rows) {
        double value;
        if (parseNumber(row[column], value)) {
            // Each amount is rounded before it is added, so the total agrees with the amounts as
            // printed: 0.004 twice gives 0.00.
            cents += toCents(value);
        }
    }
    return cents;
}

// Sets the column widths from the natural ones. If they fit, the spare room is shared out: 100 and
// 300 in a total of 500 become 125 and 375, or 100 and 400 if only the second wraps. If they do
// not fit, narrow and numeric columns are settled first and the others are squeezed.
void planWidths(std::vector<Column>& columns, const std::vector<float>& natural, float total) {
    float sum = 0;
    for (float n : natural) {
        sum += n;
    }
    if (sum <= total) {
        // Room to spare goes to the wrapping columns, or to all.
        float wrapSum = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            wrapSum += columns[i].wraps ? natural[i] : 0;
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            float share =
                wrapSum > 0 ? (columns[i].wraps ? natural[i] / wrapSum : 0) : natural[i] / sum;
            columns[i].width = natural[i] + (total - sum) * share;
        }
        return;
    }
    // Narrow columns keep their width; the wide ones share what is left.
    std::vector<bool> fixed(columns.size(), false);
    float remaining = total;
    size_t open = columns.size();
    bool changed = true;
    // Repeats because each narrow column leaves more than its share to the others, which may let
    // another one fit. For 50, 400 and 900 in 500, the first round fixes 50; the fair share is
    // then 225 and nothing more fits. The square roots 20 and 30 split the remaining 450 into 180
    // and 270. Amounts are fixed whatever their width, as they cannot wrap.
    while (changed && open > 0) {
        changed = false;
        float fair = remaining / static_cast<float>(open);
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!fixed[i] && (natural[i] <= fair || columns[i].numeric)) {
                fixed[i] = true;
                columns[i].width = natural[i];
                remaining -= natural[i];
                --open;
                changed = true;
            }
        }
    }
    // By the square root of their natural widths, so that one very long
    // column does not squeeze the others down to a word or less.
    float openWeight = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        openWeight += fixed[i] ? 0 : std::sqrt(natural[i]);
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        if (!fixed[i]) {
            // Wide amounts may have used up the room and left remaining negative; the minimum
            // still gives the column a usable width, and the scaling below makes up for the
            // excess.
            columns[i].width = std::max(
                kMinimumColumn, remaining * std::sqrt(natural[i]) / std::max(openWeight, 1.0f));
        }
    }
    // Many columns: all of them narrower, so that the table stays on the page.
    float planned = 0;
    for (const Column& column : columns) {
        planned += column.width;
    }
    if (planned > total) {
        for (Column& column : columns) {
            // This may go below the minimum: twenty columns of 36 need 720, and in 523 each
            // shrinks to about 26.
            column.width *= total / planned;
        }
    }
}

}  // namespace

// Breaks one cell into lines for the final column width, so the column must already have been
// through planWidths().
Cell layoutCell(const std::string& utf8, const Column& column, const TableStyle& style, bool bold) {
    Cell cell;
    cell.script = scriptOf(utf8);
    int32_t codePage = codePageOf(cell.script);
    FontStyle font = styleFor(cell.script, style, bold);
    float room = std::max(1.0f, column.width - 2 * style.padding);
    // An empty amount takes the text path below and stays blank; formatAmount() would turn it into
    // "0.00".
    if (column.numeric && !utf8.empty()) {
        std::string text = formatAmount(utf8);
        cell.rightAligned = true;
        // Looks at the formatted text, so an amount that rounds to zero, such as -0.001, does not
        // count as negative.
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
            // The wrapper's positions refer to the converted text with its line ends normalised,
            // so text must not change between the two steps.
            logical.push_back(text.substr(line.first, line.count));
        }
    } else {
        // A column that does not wrap shows only the first line of a cell, trimmed to the room.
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
        // Reordering must wait until the text is wrapped or trimmed in reading order. Done
        // earlier, it would put the end of a long right-to-left text into the first line.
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
    // The huge width keeps the probe on one line. Its height and ascent, from the regular Latin
    // font, are used for the whole table.
    WrappedText probe = wrapText("Ag", regular, kLatinCodePage, 1e6f);
    table.lineHeight = probe.lineHeight;
    table.ascent = probe.ascent;

    std::vector<float> natural(count, 0);
    for (size_t c = 0; c < count; ++c) {
        Column column;
        column.title = toCodePage(csv.header[c], kLatinCodePage);
        column.numeric = isNumericColumn(csv, c);
        size_t measured = std::min(csv.rows.size(), kRowsMeasured);
        size_t bytes = 0;
        float widest =
            textWidth(column.title, styleFor(Script::latin, style, true), kLatinCodePage);
        // Rows are indexed by the header's columns here and below, so each needs at least as many
        // cells as the header.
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
            std::string total = formatCents(columnTotal(csv, c));
            widest = std::max(
                widest, textWidth(total, styleFor(Script::latin, style, true), kLatinCodePage));
        }
        // The division is in whole bytes, so wrapping starts at an average of 29: over 200 rows,
        // 5799 bytes give 28 and 5800 give 29. The check on measured avoids dividing by zero in a
        // table without rows.
        column.wraps = !column.numeric && measured > 0 && bytes / measured > kWrapAverage;
        // A widest text of 50 with a padding of 3 asks for 57, one unit more than it strictly
        // needs; one of 20 is raised to the minimum of 36.
        natural[c] = std::max(kMinimumColumn, widest + 2 * style.padding + 1);
        table.columns.push_back(column);
    }
    planWidths(table.columns, natural, tableWidth);
    for (Column& column : table.columns) {
        // Titles are cut only now, because their full length had a say in the natural widths.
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
    // Without a column of amounts, totals stays empty.
    bool anyNumeric = std::any_of(table.columns.begin(), table.columns.end(),
                                  [](const Column& c) { return c.numeric; });
    if (anyNumeric) {
        for (size_t c = 0; c < count; ++c) {
            // Columns without a total still get a blank cell, so that totals lines up with the
            // columns by index. The "Total" label appears only when the first column is not itself
            // an amount.
            Cell cell;
            if (table.columns[c].numeric) {
                int64_t total = columnTotal(csv, c);
                std::string text = formatCents(total);
                FontStyle bold = styleFor(Script::latin, style, true);
                cell.rightAligned = true;
                cell.negative = total < 0;
                cell.lines.push_back({text, textWidth(text, bold, kLatinCodePage)});
            } else if (c == 0) {
                cell = layoutCell("Total", table.columns[c], style, true);
            }
            table.totals.push_back(std::move(cell));
        }
    }
    return table;
}

}  // namespace report
