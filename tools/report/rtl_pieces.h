// Lines of text that hold right-to-left letters, as they are drawn: the
// line's runs set out in visual order by the bidirectional algorithm, the
// right-to-left runs of the cell's code page reordered by formatBIDIString
// and shaped by the code map, every other run in Unicode runs of the faces
// that have its characters (right-to-left ones reversed and shaped), each
// piece measured as drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_runs.h"

namespace report {

class Fonts;

struct LinePiece {
    std::string text;  // code-page bytes in visual order, drawn in face
    std::string face;
    RunLine runs;     // when text is empty
    float width = 0;  // points
};

// Whether the text holds a character the code page lacks.
bool beyondCodePage(std::u16string_view units, int32_t codePage);

class LinePieces {
  public:
    // codePage: 1255 or 1256, the right-to-left code page of the cell.
    LinePieces(Fonts& fonts, int32_t codePage, float size, bool bold);

    // One line (logical order, no line breaks) of a paragraph, in pieces
    // from left to right.
    std::vector<LinePiece> pieces(std::u16string_view line, bool rightToLeft);

  private:
    template <class Body>
    void withGaps(std::vector<LinePiece>& out, std::u16string_view units, bool rightToLeft,
                  Body body);
    void add(std::vector<LinePiece>& out, std::u16string_view units, bool rightToLeft);
    void addRightToLeft(std::vector<LinePiece>& out, std::u16string_view units);
    LinePiece codePagePiece(std::u16string_view logical);
    LinePiece unicodePiece(std::u16string_view logical);
    float spaceWidth();

    Fonts& fonts_;
    int32_t codePage_;
    float size_;
    bool bold_;
    float space_ = -1;
};

}  // namespace report
