// The order in which a line of mixed left-to-right and right-to-left text
// is drawn, by the Unicode bidirectional algorithm: the paragraph's
// direction from its first strong character, the embedding levels of the
// line's characters from the weak and neutral types around them, and the
// line's runs set out from left to right. Explicit embeddings, overrides
// and isolates are not applied; the paragraph rule skips what an isolate
// holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace report {

// A paragraph (a line of a cell) runs right to left when its first strong
// character is right to left; one without a strong character runs left to
// right.
bool runsRightToLeft(std::u16string_view paragraph);

// The embedding level of each unit of a line of a paragraph (0 or 1):
// even levels run left to right, odd ones right to left. White space at
// the line's end takes the paragraph's level.
std::vector<uint8_t> lineLevels(std::u16string_view line, bool rightToLeft);

struct VisualRun {
    size_t first = 0;  // in the line, logical order
    size_t count = 0;
    bool rightToLeft = false;  // its units are drawn in reverse order
};

// The runs of one level, from the leftmost drawn to the rightmost.
std::vector<VisualRun> visualRuns(const std::vector<uint8_t>& levels);

}  // namespace report
