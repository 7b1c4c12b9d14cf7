// Prints the line records of word wrap and the counts of trim for a few
// report texts in Liberation Sans, one canonical line per call, so that the
// Linux layer can be compared with Windows GDI.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "text/fitted_text.h"

namespace {

using namespace pdfbytes::text;

// One text with the code page its bytes are in. For code page 1200 the string holds UTF-16 bytes,
// zero bytes included, so its size is not a character count.
struct Sample {
    const char* name;
    std::string text;
    uint16_t codePage;
    // The substituted face has no bold member, and Wine's synthetic bold
    // widens every glyph where the Linux layer measures the face as it is.
    bool regularWeightOnly = false;
};

// Writes the low byte first whatever the byte order of the machine: U+0141 becomes 41 01.
std::string utf16le(const std::u16string& units) {
    std::string bytes;
    for (char16_t u : units) {
        bytes += static_cast<char>(u & 0xff);
        bytes += static_cast<char>(u >> 8);
    }
    // A wide terminator is two zero bytes, and c_str() guarantees only one after the text. These
    // two also count in text.size().
    bytes.append(2, '\0');
    return bytes;
}

// Some plain letters are written as escapes, such as \x65 after \x9f, because a hex escape takes
// in every hex digit that follows and would swallow a literal "e".
std::vector<Sample> samples() {
    return {
        {"latin",
         "Quarterly figures for the northern region show a steady rise in orders, "
         "while deliveries to K\xf6ln and Li\xe8ge were held back by the strike.\r\n"
         "Totals: 1,234,567.89 EUR (up 4.5%);  outstanding   invoices remain below "
         "the agreed limit of 250,000 EUR. Supercalifragilisticexpialidocious!",
         1252},
        {"utf8",
         "Gr\xc3\xb6\xc3\x9f\x65 und Ma\xc3\x9f\x65: \xe2\x82\xac 12,50 f\xc3\xbcr "
         "\xc5\x81\xc3\xb3\x64\xc5\xba, \xce\xb1\xce\xb2\xce\xb3\xce\xb4 "
         "\xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c \xe2\x80\x94 \xe2\x80\x9cquoted\xe2\x80\x9d",
         65001},
        {"utf16",
         utf16le(u"\u00c9tat des cr\u00e9ances \u2013 \u0141\u00f3d\u017a, "
                 u"\u0416\u0438\u0437\u043d\u044c \u2026 fin"),
         1200},
        {"cyrillic",
         "\xd1\xf7\xe5\xf2 \xed\xe0 \xee\xef\xeb\xe0\xf2\xf3 \xb9 1024 \xee\xf2 "
         "12.03.2026 \xe3\xee\xe4\xe0",
         1251},
        {"hebrew",
         "\xf9\xec\xe5\xed \xf2\xec\xe9\xeb\xed \xe3\xe5\xe7 \xf8\xe1\xf2\xe5\xf0\xe9 "
         "2026 \xe4\xe5\xe2\xf9",
         1255},
        // Liberation Sans has no Japanese: both platforms substitute the same face.
        {"japanese",
         "\x8e\x6c\x94\xbc\x8a\xfa\x82\xcc\x94\x84\x8f\xe3\x82\xcd \x91\x4f"
         "\x94\x4e\x82\xe6\x82\xe8 \x82\x54\x81\x93 \x91\x9d\x89\xc1\x82\xb5\x82\xdc"
         "\x82\xb5\x82\xbd\x81\x42",
         932, true},
    };
}

struct Style {
    const char* face;
    float size;
    int16_t italic;
    int16_t bold;
};

// The last entry asks for a face that should not exist, so that the choice of a replacement is
// compared as well.
constexpr Style kStyles[] = {
    {"Liberation Sans", 10, 0, 0},   {"Liberation Sans", 8, 0, 1}, {"Liberation Sans", 12, 1, 0},
    {"Liberation Sans", 9.5f, 1, 1}, {"No Such Face", 10, 0, 0},
};

// Zero is included as the edge case where no text has room. The values are whole numbers, so head
// can print them without decimals and lose nothing.
constexpr float kWidths[] = {0, 180, 700, 1500, 3250, 6500};

// Builds the part that names a call, such as: latin cp 1252 "Liberation Sans" 9.5 i1 b1 w 180.
// Both dumps use it, so lines from the two platforms can be matched by it.
std::string head(const Sample& sample, const Style& style, float maxWidth) {
    char text[160];
    std::snprintf(text, sizeof text, "%s cp %u \"%s\" %.1f i%d b%d w %.0f", sample.name,
                  sample.codePage, style.face, static_cast<double>(style.size), style.italic,
                  style.bold, static_cast<double>(maxWidth));
    return text;
}

// Adds two lines, the first without and the second with rescan.
void dumpWrap(std::string& out, const Sample& sample, const Style& style, float maxWidth) {
    const FontRequest font{style.face, style.size, static_cast<uint16_t>(style.italic),
                           static_cast<uint16_t>(style.bold), sample.codePage};
    for (bool rescan : {false, true}) {
        // Room for three leading values and one triple per line, with a line for each byte and one
        // more: 10 bytes of text give 3 + 3 * 11 = 36 numbers. The vector starts at zero, so
        // leading values the call does not set print as 0.
        std::vector<int32_t> records(3 + 3 * (sample.text.size() + 1));
        const int32_t count =
            measuresAsUtf16(sample.codePage)
                ? wrapWideText(sample.text.c_str(), font, maxWidth, rescan, records.data())
                : wrapByteText(sample.text.c_str(), font, maxWidth, rescan, records.data());
        out += "wrap " + head(sample, style, maxWidth) + (rescan ? " rescan" : "") + ": " +
               std::to_string(count) + " [" + std::to_string(records[0]) + " " +
               std::to_string(records[1]) + " " + std::to_string(records[2]) + "]";
        // A count of zero or less prints no triples, and the line ends after the bracket.
        for (int32_t k = 0; k < count; ++k) {
            const size_t at = 3 + 3 * static_cast<size_t>(k);
            out += " " + std::to_string(records[at]) + "-" + std::to_string(records[at + 1]) + ":" +
                   std::to_string(records[at + 2]);
        }
        out += '\n';
    }
}

void dumpTrim(std::string& out, const Sample& sample, const Style& style, float maxWidth) {
    const FontRequest font{style.face, style.size, static_cast<uint16_t>(style.italic),
                           static_cast<uint16_t>(style.bold), sample.codePage};
    out += "trim " + head(sample, style, maxWidth) + ":";
    // The five counts appear in this order without their mode, so changing the list shifts the
    // columns of each trim line.
    for (int16_t mode : {0, 2, 3, 4, 5}) {
        const int32_t count = measuresAsUtf16(sample.codePage)
                                  ? trimWideText(sample.text.c_str(), font, maxWidth, mode)
                                  : trimByteText(sample.text.c_str(), font, maxWidth, mode);
        out += " " + std::to_string(count);
    }
    out += '\n';
}

}  // namespace

int main() {
    std::string out;
    for (const Sample& sample : samples()) {
        for (const Style& style : kStyles) {
            // Drops two of the five styles for the Japanese sample. That leaves 5 * 5 + 3 = 28
            // pairs of sample and style, and with 6 widths and 3 lines each the dump has 504
            // lines.
            if (sample.regularWeightOnly && style.bold) {
                continue;
            }
            for (float maxWidth : kWidths) {
                dumpWrap(out, sample, style, maxWidth);
                dumpTrim(out, sample, style, maxWidth);
            }
        }
    }
#ifdef _WIN32
    // Must come before the write, so that "\n" stays a single byte and the output can be compared
    // with Linux byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
