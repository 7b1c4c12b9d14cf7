#include "missing_characters.h"

#include <cstdio>
#include <stdexcept>

namespace report {

std::string codePointName(uint32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

void reportMissingCharacters(const std::vector<uint32_t>& missing, bool strict) {
    if (missing.empty()) {
        return;
    }
    if (strict) {
        std::string names;
        for (uint32_t codePoint : missing) {
            names += (names.empty() ? "" : ", ") + codePointName(codePoint);
        }
        throw std::runtime_error("no installed font has " + names + " (--strict)");
    }
    for (uint32_t codePoint : missing) {
        // A subset gives a character its face lacks a blank glyph; beyond
        // U+FFFF no face is asked, and the replacement character stands in.
        std::fprintf(stderr, "pdfbytes-report: no installed font has %s (%s)\n",
                     codePointName(codePoint).c_str(),
                     codePoint > 0xFFFF ? "drawn as U+FFFD" : "left blank");
    }
}

}  // namespace report
