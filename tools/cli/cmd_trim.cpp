// trim: each line of a text file cut to a width, with or without an
// ellipsis, as the host cuts a text that must stay on one line.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "files.h"
#include "measured_text.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

// Cuts each line of a text to a width in a chosen font. run turns the options into a font and a
// mode number, then sends every line through trimMiddle or trimEnd. Both ask _qvTrimA, by way of
// measure, how many characters fit, and use a PositionMap to turn those character counts into byte
// offsets before cutting. With --counts the numbers are written in place of the text. The result
// is gathered in one string and written after the last line, so a failure on one line writes none.
constexpr int16_t kMiddle = 5;
// The middle mode packs two counts into one number: 1200034 means 12 characters kept at the head
// and 34 at the tail.
constexpr int32_t kHeadScale = 100000;

int16_t trimMode(const Invocation& invocation) {
    static const std::map<std::string, int16_t> kModes = {
        {"char", 1}, {"word", 2}, {"end", 3}, {"end-word", 4}, {"middle", kMiddle}};
    std::string name = invocation.value("--mode", "end");
    auto found = kModes.find(name);
    if (found == kModes.end()) {
        throw UsageError("--mode is char, word, end, end-word or middle, not '" + name + "'");
    }
    return found->second;
}

int32_t measure(const std::string& text, const FontChoice& font, int16_t mode) {
    return _qvTrimA(text.c_str(), font.face.c_str(), font.size, font.italic, font.bold,
                    font.maxWidth, 0, font.codePage, mode, 0);
}

// Throws in every case, so callers may treat the result as not negative after the check that calls
// this.
[[noreturn]] void noFont(const FontChoice& font) {
    throw Failure("no display context or font '" + font.face + "' could be had");
}

// The middle mode answers -1 both when all fits and when nothing could be
// measured; a count without ellipsis tells the two apart.
std::string trimMiddle(const TextLine& line, const FontChoice& font, bool counts) {
    int32_t result = measure(line.text, font, kMiddle);
    if (result == PDFBYTES_TRIM_FAILED) {
        if (measure(line.text, font, 1) < 0) {
            noFont(font);
        }
        return counts ? "all" : line.text;
    }
    PositionMap positions(line.text, font.codePage);
    size_t head = static_cast<size_t>(result / kHeadScale);
    size_t tail = static_cast<size_t>(result % kHeadScale);
    if (result < 0 || head + tail > positions.count()) {
        throw Failure("the counts given are outside the text");
    }
    if (counts) {
        return std::to_string(head) + " " + std::to_string(tail);
    }
    if (result == 0) {
        return "";
    }
    size_t tailStart = positions.byteAt(positions.count() - tail);
    return line.text.substr(0, positions.byteAt(head)) + ellipsis(font.codePage) +
           line.text.substr(tailStart);
}

std::string trimEnd(const TextLine& line, const FontChoice& font, int16_t mode, bool counts) {
    int32_t result = measure(line.text, font, mode);
    if (result < 0) {
        noFont(font);
    }
    PositionMap positions(line.text, font.codePage);
    size_t count = static_cast<size_t>(result);
    if (count > positions.count()) {
        throw Failure("the count given is outside the text");
    }
    if (counts) {
        return std::to_string(count);
    }
    // A line that fits whole has count equal to positions.count() and gets no ellipsis; modes 1
    // and 2 cut without one.
    bool withEllipsis = (mode == 3 || mode == 4) && count < positions.count();
    return line.text.substr(0, positions.byteAt(count)) +
           (withEllipsis ? ellipsis(font.codePage) : "");
}

int run(const Invocation& invocation) {
    FontChoice font = fontChoice(invocation);
    int16_t mode = trimMode(invocation);
    bool counts = invocation.has("--counts");
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    std::string out;
    for (const TextLine& line : splitLines(readWhole(input.path()))) {
        out += mode == kMiddle ? trimMiddle(line, font, counts) : trimEnd(line, font, mode, counts);
        out += "\n";
    }
    writeOutput(output, out);
    return 0;
}

std::vector<OptionSpec> options() {
    // The shared font options come first, as run reads them through fontChoice; the two added here
    // are read by trimMode and run.
    std::vector<OptionSpec> all = fontOptions();
    all.push_back({"--mode", "MODE",
                   "end (default: ellipsis at the end), end-word (ellipsis after a word), "
                   "char (cut at a character), word (cut after a word), middle (ellipsis "
                   "in the middle)"});
    all.push_back({"--counts", "",
                   "print how many characters are kept (middle: head and tail, or all) "
                   "instead of the text"});
    return all;
}

const Registration registration({
    "trim",
    "cut the lines of a text to a width, with or without an ellipsis",
    "Cuts each line of INPUT to what fits --width, measured with an installed font,\n"
    "and writes it with the ellipsis (byte 0x85, or U+2026 in UTF-8) where the mode\n"
    "puts one. Widths are thousandths of an inch at --size points.",
    options(),
    "pdfbytes trim --mode middle --font Arial --width 1500 titles.txt",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
