// A filled and/or bordered rectangle with an optional dash pattern, as one
// q ... Q group of content-stream operators.
#pragma once

#include <cstdint>

#include "content/content_buffer.h"

namespace pdfbytes::content {

struct Rgb {
    int32_t red = -1;  // -1: the default colour of the operator
    int32_t green = 0;
    int32_t blue = 0;
};

struct Box {
    float x = 0;
    float y = 0;  // the top edge; the box extends downwards
    float width = 0;
    float height = 0;
    float lineWidth = 0;  // 0: the thinnest line
    int32_t fill = 0;
    Rgb fillColor;
    int32_t borderStyle = 0;  // 0 none; 1-4 dash patterns; anything else solid
    Rgb borderColor;
    int32_t noRectangle = 0;  // > 0: leave out the path, only style and paint
};

// Appends the pieces one by one; a piece that cannot be stored does not stop
// the ones after it (each failed append leaves the buffer as it was).
void appendBox(ContentBuffer& buffer, const Box& box);

}  // namespace pdfbytes::content
