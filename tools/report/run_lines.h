// Lines of text drawn in several faces: each run measured and broken with
// its own face, so that a line of mixed scripts fits its cell.
#pragma once

#include <vector>

#include "text_runs.h"

namespace report {

class Fonts;

// Scripts written without spaces, which may break between any two characters.
bool breaksAnywhere(char16_t c);

// Measures every run of one line of text.
RunLine measuredLine(std::vector<TextRun> runs, const Fonts& fonts, float size);

// Breaks one paragraph (a line of the text, no line breaks) into lines no
// wider than room: at spaces, between ideographs, and inside a word wider
// than the room. The spaces a break leaves at the start of a line are
// dropped. Cost is linear in the paragraph's length.
std::vector<RunLine> wrapRuns(const std::vector<TextRun>& runs, const Fonts& fonts, float size,
                              float room);

// The paragraph cut to fit room, with an ellipsis in the face of the run
// that is cut; the whole paragraph when it fits.
RunLine trimRuns(const std::vector<TextRun>& runs, const Fonts& fonts, float size, float room);

}  // namespace report
