// What wrap and trim share: the font options that say how text is measured,
// the input cut into lines, and where UTF-16 positions fall in UTF-8 bytes
// (the exports count UTF-16 units for code page 65001).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"

namespace pdfbytes::cli {

struct FontChoice {
    std::string face;
    float size = 10;
    int16_t bold = 0;
    int16_t italic = 0;
    uint16_t codePage = 1252;
    float maxWidth = 0;  // thousandths of an inch
};

std::vector<OptionSpec> fontOptions();
FontChoice fontChoice(const Invocation& invocation);

struct TextLine {
    size_t offset;     // of its first byte in the input
    std::string text;  // without its line end
    std::string end;   // "\n", "\r\n" or "" for a last line without one
};

// Throws Failure for a zero byte, which would end the text early.
std::vector<TextLine> splitLines(const std::vector<uint8_t>& input);

// Byte offset of each position that the exports count in text, for a
// position from 0 to the number of positions.
class PositionMap {
  public:
    PositionMap(const std::string& text, uint16_t codePage);
    size_t count() const { return bytes_.size() - 1; }
    size_t byteAt(size_t position) const;

  private:
    std::vector<size_t> bytes_;
};

// The ellipsis that trimming measures, in the code page's own bytes.
std::string ellipsis(uint16_t codePage);

}  // namespace pdfbytes::cli
