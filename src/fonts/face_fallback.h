// Which installed face to draw the characters of a text with that the chosen
// face lacks, by one rule that gives the same answer on every platform from
// the same font files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pdfbytes::fonts {

struct FallbackRequest {
    std::string_view face;
    bool italic = false;
    bool bold = false;
    std::span<const char16_t> text;
};

struct FallbackChoice {
    enum class Outcome { complete, found, none, noFont };
    Outcome outcome = Outcome::noFont;
    std::string family;                  // found: the face to fall back to
    int32_t covered = 0;                 // found: how many of the missing characters it has
    int32_t missing = 0;                 // distinct looked-up characters the face lacks
    std::vector<char16_t> lacking;       // those characters, ascending
    std::vector<char16_t> stillLacking;  // those the chosen family lacks too
};

// The characters of the text that are looked up: distinct, ascending, from
// U+0020 to U+FFFF without the C1 controls and the surrogates.
bool isLookedUp(char16_t c);
std::vector<char16_t> lookedUpCharacters(std::span<const char16_t> text);

FallbackChoice chooseFallback(const FallbackRequest& request);

}  // namespace pdfbytes::fonts
