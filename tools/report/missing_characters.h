// Characters that no installed face has: named once each on standard error,
// or refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace report {

// "U+0E01" (at least four hexadecimal digits), followed by the character's
// name where it follows from the code point ("U+AC00 HANGUL SYLLABLE GA").
std::string codePointName(uint32_t codePoint);

// Names each character on standard error; with strict, throws instead.
void reportMissingCharacters(const std::vector<uint32_t>& missing, bool strict);

}  // namespace report
