#include "content/pdf_box.h"

#include <string_view>

#include "content/float_conversion.h"
#include "content/pdf_color.h"
#include "content/text_area.h"

namespace pdfbytes::content {
namespace {

std::string_view dashPattern(int32_t borderStyle) {
    switch (borderStyle) {
        case 1:
            return " [2.2] 0 d ";
        case 2:
            return " [11 4] 0 d ";
        case 3:
            return " [5 4 2 4] 0 d ";
        case 4:
            return " [5 2 2 2 2 2] 0 d ";
        default:  // none, or a solid border
            return {};
    }
}

// Points from the host's line width; 0 asks for the thinnest line.
float effectiveLineWidth(float lineWidth) {
    return lineWidth == 0.0f ? 0.12f : lineWidth * 0.72f;
}

void appendRectangle(ContentBuffer& buffer, const Box& box) {
    const float bottom = box.y - box.height;
    TextArea text;
    for (float value : {box.x, bottom, box.width, box.height}) {
        appendFixed(text, value, 5, 2);
        text.append(" ");
    }
    text.append("re ");
    appendBytes(buffer, text.view());
}

void appendLineWidth(ContentBuffer& buffer, float lineWidth) {
    TextArea text;
    appendFixed(text, effectiveLineWidth(lineWidth), 5, 2);
    text.append(" w h ");
    appendBytes(buffer, text.view());
}

std::string_view paintOperator(const Box& box) {
    if (box.fill == 0) {
        return "S ";
    }
    return box.borderStyle != 0 ? "B " : "f ";
}

}  // namespace

void appendBox(ContentBuffer& buffer, const Box& box) {
    if (box.fill == 0 && box.borderStyle == 0) {
        return;
    }
    appendBytes(buffer, std::string_view("q"));
    appendBytes(buffer, dashPattern(box.borderStyle));
    if (box.fill != 0) {
        appendColor(buffer, 'f', box.fillColor.red, box.fillColor.green, box.fillColor.blue);
    }
    if (box.borderStyle != 0) {
        appendColor(buffer, 'S', box.borderColor.red, box.borderColor.green, box.borderColor.blue);
    }
    if (box.noRectangle <= 0) {
        appendRectangle(buffer, box);
    }
    appendLineWidth(buffer, box.lineWidth);
    appendBytes(buffer, paintOperator(box));
    appendBytes(buffer, std::string_view("Q "));
}

}  // namespace pdfbytes::content
