// Which installed face to draw the characters of a text with that the chosen
// face lacks, by one rule that gives the same answer on every platform from
// the same font files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_characters.h"

namespace pdfbytes::fonts {

struct FallbackRequest {
    std::string_view face;
    bool italic = false;
    bool bold = false;
    std::span<const char16_t> text;
    // Characters beyond U+FFFF (surrogate pairs) are looked up too.
    bool codePoints = false;
};

struct FallbackChoice {
    enum class Outcome { complete, found, none, noFont };
    Outcome outcome = Outcome::noFont;
    std::string family;                  // found: the face to fall back to
    int32_t covered = 0;                 // found: how many of the missing characters it has
    int32_t missing = 0;                 // distinct looked-up characters the face lacks
    std::vector<uint32_t> lacking;       // those characters, ascending
    std::vector<uint32_t> stillLacking;  // those the chosen family lacks too
};

using text::TextCharacter;
// The character that starts at text[i] and the units it takes: a surrogate
// pair is one character with codePoints, else each unit is one.
TextCharacter characterAt(std::span<const char16_t> text, size_t i, bool codePoints);

// Whether a character is looked up: U+0020 to U+FFFF without the C1
// controls and the surrogates, and (with codePoints) U+10000 to U+10FFFF.
bool isLookedUp(uint32_t c, bool codePoints);
// The looked-up characters of the text, distinct and ascending.
std::vector<uint32_t> lookedUpCharacters(std::span<const char16_t> text, bool codePoints);

FallbackChoice chooseFallback(const FallbackRequest& request);

}  // namespace pdfbytes::fonts
