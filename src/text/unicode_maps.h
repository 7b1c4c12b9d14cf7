// The two maps that a font's text goes through when it is written with an
// embedded font, shared by the string conversion and the font parameters:
//
// - the code map gives every UTF-16 unit met in the font's text a one-byte
//   code, handed out in order from a counter that the host keeps;
// - the glyph map gives a character value its glyph number; the font
//   parameters fill it, the string conversion reads it.
//
// The host holds both through positive 32-bit ids of the shared id table;
// every caller resolves a handle with the functions below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace pdfbytes::text {

// (key XOR DEADBEEF) without its top bit, then one step of the Park-Miller
// minimal standard generator.
uint32_t unicodeKeyHash(uint32_t key);

struct UnicodeKeyHasher {
    size_t operator()(uint32_t key) const { return unicodeKeyHash(key); }
};

// unit -> code; a map of code points takes a surrogate pair as one key, its
// code point, so its keys reach past U+FFFF.
class CodeMap : public std::unordered_map<uint32_t, uint16_t, UnicodeKeyHasher> {
  public:
    using unordered_map::unordered_map;
    bool codePoints = false;
};
using GlyphMap = std::unordered_map<uint32_t, uint32_t, UnicodeKeyHasher>;  // character -> glyph

// Both maps start with this many buckets and grow as unordered maps do.
inline constexpr size_t kUnicodeMapInitialBuckets = 8;

// New maps in the shared id table; the handle is positive.
int32_t createCodeMap(bool codePoints = false);
int32_t createGlyphMap();

// Null when the handle names no live map of that kind.
CodeMap* findCodeMap(int32_t handle);
GlyphMap* findGlyphMap(int32_t handle);

// False when the handle names no live map of that kind (0, or released).
bool releaseCodeMap(int32_t handle);
bool releaseGlyphMap(int32_t handle);

}  // namespace pdfbytes::text
