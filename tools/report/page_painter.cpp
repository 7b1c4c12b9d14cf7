/*
 * Turns laid-out pages into PDF operators appended to a ContentBuffer. Boxes and colours go
 * through the library's calls, while text becomes BT ... ET blocks, either from font runs or, for
 * Hebrew and Arabic, from pieces already in visual order. Coordinates are points from the page's
 * bottom left, so y falls as drawing moves down. frame() gives the pagination the same table area
 * that tablePage() draws in, and tablePage() needs the page's rows still held in the RowWindow.
 */
#include "page_painter.h"

#include "code_pages.h"
#include "pdfbytes.h"
#include "run_lines.h"

namespace report {

namespace {

struct Rgb {
    int32_t r, g, b;
};

constexpr Rgb kHeaderFill{31, 73, 125};
constexpr Rgb kStripeFill{233, 239, 247};
constexpr Rgb kGridLine{150, 160, 175};
constexpr Rgb kNegative{192, 0, 0};

// The y coordinate taken here is the upper edge. A null fill draws the border alone, and the
// callers pass height 0 for the rules under the header and above the footer.
void box(ContentBuffer& out, float x, float top, float width, float height, float lineWidth,
         const Rgb* fill, int32_t border, Rgb borderColour) {
    _zuFSO_PDF_AddBox(out.handle(), x, top, width, height, lineWidth, fill != nullptr ? 1 : 0,
                      fill != nullptr ? fill->r : 0, fill != nullptr ? fill->g : 0,
                      fill != nullptr ? fill->b : 0, border, borderColour.r, borderColour.g,
                      borderColour.b, 0);
}

void fillColour(ContentBuffer& out, Rgb colour) {
    _zuFSO_SetColor(out.handle(), "f", colour.r, colour.g, colour.b);
}

void black(ContentBuffer& out) {
    _zuFSO_SetColor(out.handle(), "n", -1, 0, 0);
}

}  // namespace

PagePainter::PagePainter(Fonts& fonts, const PageGeometry& geometry, const TableStyle& style)
    : fonts_(fonts), geometry_(geometry), style_(style) {}

// On an A4 page with margin 36 the table may span from 782 down to 50. headerAndFooter() draws its
// rules at 790 and 44, so changing the offsets in one place means checking the other.
PageFrame PagePainter::frame() const {
    PageFrame frame;
    frame.tableTop = geometry_.height - geometry_.margin - 24;
    frame.tableBottom = geometry_.margin + 14;
    return frame;
}

void PagePainter::text(ContentBuffer& out, const std::string& operand, const std::string& resource,
                       float size, float x, float y) {
    out.append("BT " + resource + " ");
    out.number("%.2f Tf %.2f %.2f Td ", size, x, y);
    out.append(operand + " Tj ET\n");
}

void PagePainter::runsText(ContentBuffer& out, const RunLine& line, float size, float x, float y) {
    if (line.runs.empty()) {
        return;
    }
    // The position is set once for the whole line: each Tj moves the text position past what it
    // showed, so the next run continues there even after a change of font.
    out.append("BT ");
    out.number("%.2f %.2f Td", x, y);
    for (const TextRun& run : line.runs) {
        for (const auto& [resource, operand] : fonts_.show(run)) {
            out.append(" " + resource + " ");
            out.number("%.2f Tf ", size);
            out.append(operand + " Tj");
        }
    }
    out.append(" ET\n");
}

void PagePainter::linePieces(ContentBuffer& out, const std::vector<LinePiece>& pieces,
                             int32_t codePage, float size, float x, float y) {
    for (const LinePiece& piece : pieces) {
        // A piece carries either text for a right-to-left font or runs; one with neither draws
        // nothing but still moves x by its width.
        if (piece.text.empty() && !piece.runs.runs.empty()) {
            runsText(out, piece.runs, size, x, y);
        } else if (!piece.text.empty()) {
            text(out, fonts_.rtlOperand(piece.text, codePage, piece.face),
                 fonts_.rtlResource(codePage, piece.face), size, x, y);
        }
        x += piece.width;
    }
}

void PagePainter::plainText(ContentBuffer& out, const std::string& utf8, bool bold, float size,
                            float x, float y, float maxWidth, bool flushRight) {
    // Without a line break find_first_of gives npos, and substr then keeps the whole text.
    std::string firstLine = utf8.substr(0, utf8.find_first_of("\r\n"));
    Script script = scriptOf(firstLine);
    if (script == Script::latin) {
        runsText(out, trimRuns(fonts_.runs(toUtf16(firstLine), bold), fonts_, size, maxWidth), size,
                 x, y);
        return;
    }
    // Hebrew or Arabic: set out in visual order, as cells are.
    LinePieces pieces(fonts_, codePageOf(script), size, bold);
    BidiLine line = trimBidi(toUtf16(firstLine), maxWidth, pieces);
    float left = flushRight && line.rightToLeft ? x + maxWidth - line.width : x;
    linePieces(out, line.pieces, codePageOf(script), size, left, y);
}

void PagePainter::headerAndFooter(ContentBuffer& out, const PageText& page) {
    float left = geometry_.margin;
    float right = geometry_.width - geometry_.margin;
    float top = geometry_.height - geometry_.margin;
    plainText(out, page.title, true, 11, left, top - 11, right - left);
    box(out, left, top - 16, right - left, 0, 0.5f, nullptr, PDFBYTES_BORDER_SOLID, kHeaderFill);

    FontStyle footerFont{style_.face, 8, false};
    std::string number =
        "Page " + std::to_string(page.pageNumber) + " of " + std::to_string(page.pageCount);
    // The number is measured first, because its width sets both its own left edge and how much
    // room the footer text gets, with 8 points kept between them. The number itself is allowed 8
    // points more than measured, so a slightly different measurement in trimming does not cut it.
    float numberWidth = textWidth(number, footerFont, kLatinCodePage);
    float base = geometry_.margin - 4;
    box(out, left, base + 12, right - left, 0, 0.5f, nullptr, PDFBYTES_BORDER_DASHED, kGridLine);
    plainText(out, page.footer, false, 8, left, base, right - left - numberWidth - 8);
    plainText(out, number, false, 8, right - numberWidth, base, numberWidth + 8);
}

void PagePainter::cellText(ContentBuffer& out, const Cell& cell, const Column& column, float left,
                           float top, size_t firstLine, size_t lineCount, const Table& table) {
    if (cell.negative) {
        fillColour(out, kNegative);
    }
    // Text is placed by its baseline, so the ascent is taken off below the padding to keep the
    // first line inside the cell.
    float baseline = top - style_.padding - table.ascent;
    for (size_t k = firstLine; k < firstLine + lineCount && k < cell.lines.size(); ++k) {
        const CellLine& line = cell.lines[k];
        float x = cell.rightAligned || line.rightToLeft
                      ? left + column.width - style_.padding - line.width
                      : left + style_.padding;
        // Counting from firstLine puts a continued row's first shown line at the top of its slice
        // on the new page.
        float y = baseline - static_cast<float>(k - firstLine) * table.lineHeight;
        if (!line.pieces.empty()) {
            linePieces(out, line.pieces, codePageOf(cell.script), style_.size, x, y);
        } else {
            runsText(out, line.runs, style_.size, x, y);
        }
    }
    // The fill colour outlasts the text block, so without this reset the cells after a negative
    // one would be red too.
    if (cell.negative) {
        black(out);
    }
}

void PagePainter::headerRow(ContentBuffer& out, const Table& table, const ColumnGroup& group,
                            float top) {
    float height = headerHeight(table, style_.padding);
    float x = geometry_.margin;
    fillColour(out, {255, 255, 255});
    for (size_t c : group.columns) {
        const Column& column = table.columns[c];
        box(out, x, top, column.width, height, 1, &kHeaderFill, PDFBYTES_BORDER_SOLID,
            {255, 255, 255});
        float baseline = top - style_.padding - table.ascent;
        // Latin headings were laid out with the table and are drawn as they are; other scripts are
        // trimmed to the width between the paddings and set in visual order here.
        if (scriptOf(column.title) == Script::latin) {
            runsText(out, column.heading, style_.size, x + style_.padding, baseline);
        } else {
            plainText(out, column.title, true, style_.size, x + style_.padding, baseline,
                      column.width - 2 * style_.padding, true);
        }
        x += column.width;
    }
    black(out);
}

void PagePainter::tablePage(ContentBuffer& out, const Table& table, const TablePage& page,
                            const RowWindow& rows) {
    PageFrame frame = this->frame();
    const ColumnGroup& group = table.groups[page.group];
    headerRow(out, table, group, frame.tableTop);
    // Starts at the header row's lower edge, so a page without slices still gets a frame around
    // its header.
    float bottom = frame.tableTop - headerHeight(table, style_.padding);
    for (const RowSlice& slice : page.slices) {
        // The totals row has the index rowCount and lives in the table, not in the window. Asking
        // the window for it, or for a row already dropped, would throw.
        bool totals = slice.row >= table.rowCount;
        const RowCells& cells = totals ? table.totals : rows.cells(slice.row);
        float x = geometry_.margin;
        for (size_t c : group.columns) {
            const Column& column = table.columns[c];
            // The stripe follows the row's index in the table rather than its place on the page,
            // so a row split over two pages keeps its shade.
            const Rgb* fill = slice.row % 2 == 1 && !totals ? &kStripeFill : nullptr;
            box(out, x, slice.top, column.width, slice.height, 0.5f, fill, PDFBYTES_BORDER_DOTTED,
                kGridLine);
            cellText(out, cells[c], column, x, slice.top, slice.firstLine, slice.lineCount, table);
            x += column.width;
        }
        bottom = slice.top - slice.height;
    }
    float width = 0;
    for (size_t c : group.columns) {
        width += table.columns[c].width;
    }
    // Drawn after the cells so that the heavier outline lies over their dotted borders.
    box(out, geometry_.margin, frame.tableTop, width, frame.tableTop - bottom, 1.5f, nullptr,
        PDFBYTES_BORDER_SOLID, {0, 0, 0});
}

void PagePainter::titlePage(ContentBuffer& out, const std::string& title,
                            const std::vector<std::string>& summary,
                            const std::vector<PlacedPicture>& pictures) {
    float left = geometry_.margin + 20;
    // On A4 this gives 692: the band spans 732 down to 672 with the title's baseline at 694, and
    // the summary starts at 642, going down 16 points a line.
    float y = geometry_.height - 150;
    box(out, geometry_.margin, y + 40, geometry_.width - 2 * geometry_.margin, 60, 1, &kHeaderFill,
        PDFBYTES_BORDER_SOLID, kHeaderFill);
    fillColour(out, {255, 255, 255});
    plainText(out, title, true, 22, left, y + 2, geometry_.width - 2 * geometry_.margin - 40);
    black(out);
    y -= 50;
    for (const std::string& line : summary) {
        plainText(out, line, false, 11, left, y, geometry_.width - geometry_.margin - left);
        y -= 16;
    }
    for (const PlacedPicture& picture : pictures) {
        // An image fills a unit square, which cm scales to the picture's size and moves to its
        // lower left corner. The q and Q pair confines that matrix, which would otherwise also
        // apply to the border, the caption and the next picture.
        out.append("q ");
        out.number("%.2f 0 0 %.2f %.2f %.2f cm ", picture.width, picture.height, picture.x,
                   picture.y);
        out.append(picture.resource + " Do Q\n");
        // The picture's y is its bottom edge while box() wants the top, hence the added height.
        box(out, picture.x, picture.y + picture.height, picture.width, picture.height, 0.5f,
            nullptr, PDFBYTES_BORDER_DOTTED, kGridLine);
        plainText(out, picture.caption, false, 8, picture.x, picture.y - 11, picture.width + 40);
    }
}

}  // namespace report
