// Text as it is drawn: runs of UTF-16 units, each in one of the report's
// faces and measured in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace report {

struct TextRun {
    size_t face = 0;  // index into the report's faces (Fonts::style)
    std::u16string units;
    float width = 0;  // points
};

struct RunLine {
    std::vector<TextRun> runs;
    float width = 0;  // points
};

}  // namespace report
