// The fixture fonts that font_builder.py writes, and the subset oracle that
// checks a written subset against its source (fontTools and FreeType, run as
// Linux programs from both builds).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pdfbytes::testing {

// Path of a fixture font ("basic.ttf", "collection.ttc", ...; the list is at
// the top of font_builder.py). The builder runs once per test program.
std::string fixtureFont(const std::string& name);

struct SubsetCheck {
    std::string source;  // the font file (or collection) the subset was made from
    int member = 0;      // member of a collection source
    std::string subset;
    std::vector<uint32_t> keptGlyphs;          // components are added by the oracle, to any depth
    std::string mode = "plain";                // "plain", "ansi" or "unicode"
    bool glyphIds = false;                     // the subset was asked for without a cmap
    std::vector<std::pair<int, int>> format6;  // unicode mode: code -> glyph for codes 1..n
};

// Empty when the subset agrees with its source; otherwise the oracle's report.
std::string subsetDifferences(const SubsetCheck& check);

}  // namespace pdfbytes::testing
