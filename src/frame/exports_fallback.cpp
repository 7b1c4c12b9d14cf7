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

// Turns the chooser's outcome into the export's result. Only found yields a number of its own, the
// count covered; the other outcomes yield fixed codes.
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

// The list must be in ascending order for binary_search; an unsorted one could hide a character it
// holds.
bool holds(const std::vector<uint32_t>& sorted, uint32_t c) {
    return std::binary_search(sorted.begin(), sorted.end(), c);
}

// One mark per unit of the text, in the terms of the header; both units of
// a character beyond U+FFFF take its mark.
void markUnits(const fonts::FallbackChoice& choice, std::u16string_view units, bool codePoints,
               uint8_t* marks) {
    // Each turn advances by the character's own unit count, so characterAt must report at least
    // one unit or the loop would not end.
    for (size_t i = 0; i < units.size();) {
        fonts::TextCharacter c = fonts::characterAt(units, i, codePoints);
        uint8_t mark = PDFBYTES_FALLBACK_MARK_HAS;
        if (!fonts::isLookedUp(c.value, codePoints)) {
            mark = PDFBYTES_FALLBACK_MARK_NOT_LOOKED_UP;
        } else if (holds(choice.lacking, c.value)) {
            // stillLacking is asked only about characters found in lacking: one in both is LACKED,
            // one in lacking alone is FALLBACK, and one in neither keeps HAS.
            mark = holds(choice.stillLacking, c.value) ? PDFBYTES_FALLBACK_MARK_LACKED
                                                       : PDFBYTES_FALLBACK_MARK_FALLBACK;
        }
        // A two-unit character at i = 1 fills marks[1] and marks[2], and the scan goes on at 3.
        for (size_t k = 0; k < c.units; ++k) {
            marks[i + k] = mark;
        }
        i += c.units;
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
        // The italic word carries two answers: the code-points bit is masked out before the italic
        // test, so a word with that bit alone means upright text.
        request.italic = (italic & ~PDFBYTES_FALLBACK_CODE_POINTS) != 0;
        request.codePoints = (italic & PDFBYTES_FALLBACK_CODE_POINTS) != 0;
        request.bold = bold != 0;
        request.text = units;
        fonts::FallbackChoice choice = fonts::chooseFallback(request);
        int32_t result = outcomeResult(choice);
        if (result == PDFBYTES_FALLBACK_NO_FONT) {
            return result;
        }
        // The terminator needs a byte too: a family of 31 bytes is refused with room 31 and fits
        // with room 32. Leaving here keeps missing and marks untouched as well.
        if (choice.family.size() >= static_cast<size_t>(room)) {
            return PDFBYTES_FALLBACK_ROOM_TOO_SMALL;
        }
        std::memcpy(fallbackFace, choice.family.c_str(), choice.family.size() + 1);
        if (missing) {
            *missing = choice.missing;
        }
        // The marks area must hold one byte for each of the length units.
        if (marks) {
            markUnits(choice, units, request.codePoints, marks);
        }
        return result;
    });
}

}  // extern "C"
