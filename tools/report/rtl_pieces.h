// Right-to-left text as the library draws it (code-page bytes reordered by
// formatBIDIString, Arabic shaped by the code map), and lines of such text
// that also hold characters the code page lacks: those are split into
// pieces, the right-to-left ones drawn as before and every other one in
// Unicode runs of the faces that have its characters, the pieces set out in
// the line's visual order.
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

// Code-page text in visual order.
std::string visualOrder(const std::string& logical, int32_t codePage);
// Visual-order code-page text in the forms it is drawn in (shaped).
std::u16string shapedUnits(const std::string& visual, int32_t codePage);

// Whether the text holds a character the code page lacks.
bool beyondCodePage(std::u16string_view units, int32_t codePage);

// One line (logical order, no line breaks) of a right-to-left cell, in
// pieces from left to right; each is measured as drawn.
std::vector<LinePiece> visualPieces(std::u16string_view line, int32_t codePage, float size,
                                    bool bold, Fonts& fonts);

}  // namespace report
