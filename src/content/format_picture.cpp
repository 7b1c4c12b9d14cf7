/*
 * Translates a picture in one left-to-right pass, looking back one output byte when it meets a
 * point.
 */
#include "content/format_picture.h"

namespace pdfbytes::content {

void convertPicture(std::span<const uint8_t> picture, uint8_t* out) {
    bool afterPoint = false;
    for (size_t i = 0; i < picture.size(); ++i) {
        const uint8_t c = picture[i];
        if (c == '#' || c == '9') {
            out[i] = afterPoint ? '0' : '#';
        } else if (c == '.') {
            // Past the first point no '#' is written, so later points change nothing here: 99.9.9
            // gives #0.0.0.
            if (i > 0 && out[i - 1] == '#') {
                out[i - 1] = '0';
            }
            out[i] = '.';
            afterPoint = true;
        } else {
            out[i] = c;
        }
    }
}

}  // namespace pdfbytes::content
