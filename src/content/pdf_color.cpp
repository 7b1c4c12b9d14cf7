#include "content/pdf_color.h"

#include "content/float_conversion.h"
#include "content/text_area.h"

namespace pdfbytes::content {
namespace {

// Computed in single precision, as the host's values are, then widened.
double fraction(int32_t component) {
    float scaled = static_cast<float>(component) / 255.0f;
    return static_cast<double>(scaled);
}

std::string_view defaultColor(char operatorLetter) {
    switch (operatorLetter) {
        case 'S':
            return " 0.0 0.0 0.0 RG ";
        case 'n':
            return " 0.0 0.0 0.0 rg ";
        default:
            return " 1.0 1.0 1.0 rg ";
    }
}

}  // namespace

int32_t appendColor(ContentBuffer& buffer, char operatorLetter, int32_t red, int32_t green,
                    int32_t blue) {
    if (red == kNoColour) {
        return appendBytes(buffer, defaultColor(operatorLetter));
    }
    TextArea text;
    for (int32_t component : {red, green, blue}) {
        text.append(" ");
        appendFixed(text, fraction(component), 3, 2);
    }
    text.append(operatorLetter == 'S' ? " RG " : " rg ");
    return appendBytes(buffer, text.view());
}

}  // namespace pdfbytes::content
