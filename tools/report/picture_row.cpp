/*
 * Adds up the pictures' width-to-height ratios to find the row's width at full height, lowers the
 * common height if that is too wide, then places the boxes from left to right.
 */
#include "picture_row.h"

#include <algorithm>

namespace report {

namespace {

constexpr float kHeight = 72;
constexpr float kGap = 12;

}  // namespace

std::vector<PictureBox> pictureRow(const std::vector<WrittenPicture>& pictures, float left,
                                   float right, float top) {
    float aspects = 0;  // widths at one point of height
    for (const WrittenPicture& picture : pictures) {
        aspects +=
            static_cast<float>(picture.width) / static_cast<float>(std::max(picture.height, 1));
    }
    // The size is unsigned, so an empty list must not reach the subtraction.
    float gaps = kGap * static_cast<float>(pictures.empty() ? 0 : pictures.size() - 1);
    float height = kHeight;
    // Between 36 and 559, two pictures of ratio 4 need 588 points at height 72, so the height
    // becomes (523 - 12) / 8, about 63.9.
    if (aspects > 0 && gaps + aspects * height > right - left) {
        height = std::max(1.0f, (right - left - gaps) / aspects);
    }
    std::vector<PictureBox> boxes;
    float x = left;
    for (const WrittenPicture& picture : pictures) {
        float width = height * static_cast<float>(picture.width) /
                      static_cast<float>(std::max(picture.height, 1));
        boxes.push_back({x, top - height, width, height});
        x += width + kGap;
    }
    return boxes;
}

}  // namespace report
