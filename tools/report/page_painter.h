// Draws the report's pages into content buffers with the library's drawing
// operators: the page header and footer, the table grid with its header row,
// the cells' text and the title page.
#pragma once

#include <string>
#include <vector>

#include "content_buffer.h"
#include "fonts.h"
#include "page_layout.h"
#include "table.h"

namespace report {

struct PageGeometry {
    float width = 595;
    float height = 842;
    float margin = 36;
};

struct PageText {
    std::string title;   // UTF-8
    std::string footer;  // left part of the footer, UTF-8
    int pageNumber = 0;
    int pageCount = 0;
};

struct PlacedPicture {
    std::string resource;  // "/Im1"
    std::string caption;   // UTF-8
    float x = 0, y = 0, width = 0, height = 0;
};

class PagePainter {
  public:
    PagePainter(Fonts& fonts, const PageGeometry& geometry, const TableStyle& style);

    void headerAndFooter(ContentBuffer& out, const PageText& text);
    // The page's rows are in rows, the totals row in the table.
    void tablePage(ContentBuffer& out, const Table& table, const TablePage& page,
                   const RowWindow& rows);
    void titlePage(ContentBuffer& out, const std::string& title,
                   const std::vector<std::string>& summary,
                   const std::vector<PlacedPicture>& pictures);

    PageFrame frame() const;

  private:
    void text(ContentBuffer& out, const std::string& operand, const std::string& resource,
              float size, float x, float y);
    void runsText(ContentBuffer& out, const RunLine& line, float size, float x, float y);
    void linePieces(ContentBuffer& out, const std::vector<LinePiece>& pieces, int32_t codePage,
                    float size, float x, float y);
    // One line of UTF-8 text (its first line only), cut to maxWidth; Hebrew
    // or Arabic text in visual order, flush right in maxWidth when asked and
    // its first strong character is right to left.
    void plainText(ContentBuffer& out, const std::string& utf8, bool bold, float size, float x,
                   float y, float maxWidth, bool flushRight = false);
    void headerRow(ContentBuffer& out, const Table& table, const ColumnGroup& group, float top);
    void cellText(ContentBuffer& out, const Cell& cell, const Column& column, float left, float top,
                  size_t firstLine, size_t lineCount, const Table& table);

    Fonts& fonts_;
    PageGeometry geometry_;
    TableStyle style_;
};

}  // namespace report
