// A font that draws the chosen face's missing glyph (glyph 0) for characters
// no installed face has: a CIDFont over a subset of that face (TrueType or
// CFF outlines) whose every code leads to glyph 0, with a ToUnicode map that gives each CID back as
// its character, so the text is still extracted as the CSV holds it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace report {

class PdfFile;
class WorkFolder;

struct NotdefFont {
    std::string face;
    bool bold = false;
    bool named = true;                 // the face was named on the command line
    std::vector<uint32_t> characters;  // CID k + 1 stands for characters[k]
    float width = 0;                   // of glyph 0, thousandths of an em
    // Of a character beyond U+FFFF, measured as its two UTF-16 units are.
    float pairWidth = 0;
};

// The hexadecimal string operand that shows characters[index] (two bytes a code).
std::string notdefCode(size_t index);

// Writes the Type0 font `object` and the objects it refers to.
void writeNotdefFont(PdfFile& pdf, WorkFolder& work,
                     const std::function<void(int32_t, const std::string&)>& writeStreamFile,
                     int32_t object, const NotdefFont& font);

}  // namespace report
