// Where the title page's pictures go: side by side in one row between the
// margins, all as tall as each other, smaller when the row would be wider
// than the page.
#pragma once

#include <vector>

#include "pictures.h"

namespace report {

struct PictureBox {
    float x = 0, y = 0, width = 0, height = 0;  // points, y the bottom edge
};

// The row starts at left, ends no further than right; top is its top edge.
std::vector<PictureBox> pictureRow(const std::vector<WrittenPicture>& pictures, float left,
                                   float right, float top);

}  // namespace report
