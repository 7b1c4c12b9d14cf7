// Paragraphs that hold right-to-left letters broken into lines by the
// widths they are drawn with: every candidate line is set out in pieces
// (reordered, shaped, in the faces that draw it) and measured so, so that
// no line runs past its cell, whatever the shaped forms and the fallback
// faces of its runs do to its width.
#pragma once

#include <string_view>
#include <vector>

#include "rtl_pieces.h"

namespace report {

struct BidiLine {
    std::vector<LinePiece> pieces;  // left to right
    float width = 0;                // points
    bool rightToLeft = false;       // the paragraph's direction: flush right
};

// Breaks one paragraph (no line breaks) into lines no wider than room: at
// spaces, between ideographs, and inside a word wider than the room. The
// spaces a break leaves at the ends of a line are dropped. Each line is
// measured a few times, so the cost stays linear in the paragraph's length.
std::vector<BidiLine> wrapBidi(std::u16string_view paragraph, float room, LinePieces& pieces);

// The paragraph cut to fit room, with an ellipsis at its logical end (the
// left of a right-to-left paragraph); the whole paragraph when it fits.
BidiLine trimBidi(std::u16string_view paragraph, float room, LinePieces& pieces);

}  // namespace report
