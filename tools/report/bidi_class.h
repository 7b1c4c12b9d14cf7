// The bidirectional character types of UTF-16 units, as the Unicode
// bidirectional algorithm names them. The table covers the Basic
// Multilingual Plane block by block: every character of the right-to-left
// blocks, digits, spaces, punctuation, symbols and combining marks; the
// letters of every other script are left to right, the default the algorithm
// gives unlisted characters. A surrogate pair takes the type of its high
// unit (right to left for the planes' right-to-left blocks), its low unit
// that of a combining mark.
#pragma once

#include <cstdint>

namespace report {

enum class BidiClass : uint8_t {
    L,    // left to right
    R,    // right to left (Hebrew)
    AL,   // Arabic letter
    EN,   // European number
    ES,   // European separator
    ET,   // European terminator
    AN,   // Arabic number
    CS,   // common separator
    NSM,  // non-spacing mark
    BN,   // boundary neutral (controls, formatting; explicit embeddings too)
    B,    // paragraph separator
    S,    // segment separator
    WS,   // white space
    ON,   // other neutral
    LRI,  // left-to-right isolate
    RLI,  // right-to-left isolate
    FSI,  // first strong isolate
    PDI,  // pop directional isolate
};

BidiClass bidiClassOf(char16_t unit);

}  // namespace report
