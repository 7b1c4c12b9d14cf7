#include "measured_text.h"

#include <algorithm>

namespace pdfbytes::cli {

namespace {

constexpr uint16_t kUtf8 = 65001;

// Length of the UTF-8 sequence that starts with lead and how many UTF-16
// units it becomes; a byte that starts no valid sequence counts as one unit.
void sequenceAt(const std::string& text, size_t at, size_t& bytes, size_t& units) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    // The top bits of the lead byte give the length: C3 >> 5 is 6, so 2 bytes; E2 >> 4 is 14, so
    // 3. A continuation byte matches nothing and gives 0.
    size_t expected = lead < 0x80         ? 1
                      : (lead >> 5) == 6  ? 2
                      : (lead >> 4) == 14 ? 3
                      : (lead >> 3) == 30 ? 4
                                          : 0;
    // Set first, so that each early return below, for a cut or broken sequence, steps over just
    // one byte.
    bytes = 1;
    units = 1;
    if (expected < 2 || at + expected > text.size()) {
        return;
    }
    for (size_t i = 1; i < expected; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return;
        }
    }
    bytes = expected;
    // A character of four UTF-8 bytes lies beyond U+FFFF and takes a surrogate pair in UTF-16.
    units = expected == 4 ? 2 : 1;
}

}  // namespace

std::vector<OptionSpec> fontOptions() {
    return {
        {"--width", "W", "width to fit, in thousandths of an inch (required)"},
        {"--font", "FACE",
         "installed face to measure with (default Arial; a missing face is "
         "replaced as the system replaces it)"},
        {"--size", "PT", "font size in points (default 10)"},
        {"--bold", "", "measure with the bold face"},
        {"--italic", "", "measure with the italic face"},
        {"--code-page", "CP", "code page of the text (default 1252; 65001 for UTF-8)"},
    };
}

FontChoice fontChoice(const Invocation& invocation) {
    if (!invocation.has("--width")) {
        throw UsageError("--width is required");
    }
    FontChoice choice;
    choice.face = invocation.value("--font", "Arial");
    choice.size = static_cast<float>(invocation.number("--size", 10, 0.1, 10000));
    choice.maxWidth = static_cast<float>(invocation.number("--width", 0, 0, 1e9));
    choice.bold = invocation.has("--bold") ? 1 : 0;
    choice.italic = invocation.has("--italic") ? 1 : 0;
    choice.codePage = static_cast<uint16_t>(invocation.byteCodePage());
    return choice;
}

std::vector<TextLine> splitLines(const std::vector<uint8_t>& input) {
    // Lines are later passed on as C strings, which would end at the first zero byte.
    if (std::find(input.begin(), input.end(), 0) != input.end()) {
        throw Failure("the text holds a zero byte");
    }
    std::vector<TextLine> lines;
    size_t start = 0;
    while (start < input.size()) {
        size_t newline = start;
        while (newline < input.size() && input[newline] != '\n') {
            ++newline;
        }
        size_t end = newline;
        std::string lineEnd;
        if (newline < input.size()) {
            // newline > start keeps the look back inside this line. A CR without an LF after it
            // stays in the text.
            bool crlf = newline > start && input[newline - 1] == '\r';
            end = crlf ? newline - 1 : newline;
            lineEnd = crlf ? "\r\n" : "\n";
        }
        // "ab\r\ncd" gives "ab" at offset 0 and "cd" at offset 4, the latter with an empty line
        // end. A final LF starts no further line.
        lines.push_back({start,
                         std::string(input.begin() + static_cast<ptrdiff_t>(start),
                                     input.begin() + static_cast<ptrdiff_t>(end)),
                         lineEnd});
        start = newline + 1;
    }
    return lines;
}

// bytes_[k] is the byte offset after k units, starting with 0 for none. In UTF-8, "a" followed by
// a two-byte and a three-byte character gives 0, 1, 3, 6; "a" followed by a four-byte one gives 0,
// 1, 5, 5.
PositionMap::PositionMap(const std::string& text, uint16_t codePage) {
    bytes_.push_back(0);
    for (size_t at = 0; at < text.size();) {
        size_t bytes = 1, units = 1;
        if (codePage == kUtf8) {
            sequenceAt(text, at, bytes, units);
        }
        // The second unit of a pair falls inside the character: it maps to its end.
        for (size_t unit = 0; unit < units; ++unit) {
            bytes_.push_back(at + bytes);
        }
        at += bytes;
    }
}

size_t PositionMap::byteAt(size_t position) const {
    // The constructor stores at least one entry, so size() - 1 cannot wrap. A position past the
    // end gives the end of the text.
    return bytes_[std::min(position, bytes_.size() - 1)];
}

// Three bytes in UTF-8 but one otherwise, so callers must not assume a fixed length.
std::string ellipsis(uint16_t codePage) {
    return codePage == kUtf8 ? "\xE2\x80\xA6" : "\x85";
}

}  // namespace pdfbytes::cli
