// Font fallback beside the 53: the installed face to draw what a face lacks.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fonts/face_fallback.h"
#include "frame/export_guard.h"
#include "pdfbytes.h"

using pdfbytes::frame::guarded;
namespace fonts = pdfbytes::fonts;

namespace {

int32_t outcomeResult(const fonts::FallbackChoice& choice) {
    switch (choice.outcome) {
        case fonts::FallbackChoice::Outcome::complete:
            return PDFBYTES_FALLBACK_COMPLETE;
        case fonts::FallbackChoice::Outcome::found:
            return choice.covered;
        case fonts::FallbackChoice::Outcome::none:
            return PDFBYTES_FALLBACK_NONE;
        case fonts::FallbackChoice::Outcome::noFont:
            break;
    }
    return PDFBYTES_FALLBACK_NO_FONT;
}

bool holds(const std::vector<char16_t>& sorted, char16_t c) {
    return std::binary_search(sorted.begin(), sorted.end(), c);
}

// One mark per unit of the text, in the terms of the header.
void markUnits(const fonts::FallbackChoice& choice, std::u16string_view units, uint8_t* marks) {
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t c = units[i];
        if (!fonts::isLookedUp(c)) {
            marks[i] = PDFBYTES_FALLBACK_MARK_NOT_LOOKED_UP;
        } else if (!holds(choice.lacking, c)) {
            marks[i] = PDFBYTES_FALLBACK_MARK_HAS;
        } else {
            marks[i] = holds(choice.stillLacking, c) ? PDFBYTES_FALLBACK_MARK_LACKED
                                                     : PDFBYTES_FALLBACK_MARK_FALLBACK;
        }
    }
}

}  // namespace

extern "C" {

int32_t findFallbackFont(const char* faceName, int16_t italic, int16_t bold, const uint16_t* text,
                         int32_t length, char* fallbackFace, int32_t room, int32_t* missing,
                         uint8_t* marks) {
    if (!faceName || (!text && length != 0) || length < 0 || !fallbackFace || room < 1) {
        return PDFBYTES_FALLBACK_REFUSED;
    }
    return guarded<int32_t>(PDFBYTES_FALLBACK_NO_MEMORY, [&] {
        std::u16string units(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length));
        fonts::FallbackRequest request;
        request.face = std::string_view(faceName, strnlen(faceName, PDFBYTES_FACE_NAME_ROOM - 1));
        request.italic = italic != 0;
        request.bold = bold != 0;
        request.text = units;
        fonts::FallbackChoice choice = fonts::chooseFallback(request);
        int32_t result = outcomeResult(choice);
        if (result == PDFBYTES_FALLBACK_NO_FONT) {
            return result;
        }
        if (choice.family.size() >= static_cast<size_t>(room)) {
            return PDFBYTES_FALLBACK_ROOM_TOO_SMALL;
        }
        std::memcpy(fallbackFace, choice.family.c_str(), choice.family.size() + 1);
        if (missing) {
            *missing = choice.missing;
        }
        if (marks) {
            markUnits(choice, units, marks);
        }
        return result;
    });
}

}  // extern "C"
