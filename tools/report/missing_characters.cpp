#include "missing_characters.h"

#include <cstdio>
#include <stdexcept>

namespace report {

namespace {

// The Unicode names that follow from the code point alone: ideographs and
// Hangul syllables, what a table without any CJK face lacks most.
std::string derivedName(uint32_t cp) {
    char text[48];
    auto hex = static_cast<unsigned>(cp);
    if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
        (cp >= 0x20000 && cp <= 0x3134F)) {
        std::snprintf(text, sizeof text, "CJK UNIFIED IDEOGRAPH-%04X", hex);
        return text;
    }
    if (cp >= 0xF900 && cp <= 0xFAFF) {
        std::snprintf(text, sizeof text, "CJK COMPATIBILITY IDEOGRAPH-%04X", hex);
        return text;
    }
    if (cp >= 0xAC00 && cp <= 0xD7A3) {
        static const char* const leads[] = {"G",  "GG", "N", "D",  "DD", "R", "M", "B", "BB", "S",
                                            "SS", "",   "J", "JJ", "C",  "K", "T", "P", "H"};
        static const char* const vowels[] = {"A",   "AE", "YA", "YAE", "EO", "E",  "YEO",
                                             "YE",  "O",  "WA", "WAE", "OE", "YO", "U",
                                             "WEO", "WE", "WI", "YU",  "EU", "YI", "I"};
        static const char* const tails[] = {
            "",   "G",  "GG", "GS", "N",  "NJ", "NH", "D",  "L", "LG", "LM", "LB", "LS", "LT",
            "LP", "LH", "M",  "B",  "BS", "S",  "SS", "NG", "J", "C",  "K",  "T",  "P",  "H"};
        uint32_t index = cp - 0xAC00;
        return std::string("HANGUL SYLLABLE ") + leads[index / 588] + vowels[index % 588 / 28] +
               tails[index % 28];
    }
    return "";
}

}  // namespace

std::string codePointName(uint32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    std::string name = derivedName(codePoint);
    return name.empty() ? text : std::string(text) + " " + name;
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
        // Such a character is drawn as the chosen face's glyph 0.
        std::fprintf(stderr,
                     "pdfbytes-report: no installed font has %s (drawn as the missing "
                     "glyph)\n",
                     codePointName(codePoint).c_str());
    }
}

}  // namespace report
