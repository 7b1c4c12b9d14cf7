// wrap: each line of a text file broken into lines that fit a width, as the
// host breaks a text field, measured with an installed font.
#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "files.h"
#include "measured_text.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

struct WrappedLine {
    size_t first;  // byte offsets in the paragraph, end exclusive
    size_t end;
    int32_t width;
};

struct Metrics {
    int32_t height = 0, externalLeading = 0, ascent = 0;
};

// Breaks one paragraph with ww and turns the positions it reports into byte offsets. ww fills out
// with three font metrics, then three values a line: first position, last position and width. A
// 5-byte text thus gets 3 + 3 * 6 = 21 values.
std::vector<WrappedLine> wrapParagraph(const std::string& text, const FontChoice& font, bool rescan,
                                       Metrics& metrics) {
    // Room for the most lines a text can give: one more than its length.
    std::vector<int32_t> out(3 + 3 * (text.size() + 1), 0);
    int32_t lines = ww(text.c_str(), font.face.c_str(), font.size, font.italic, font.bold,
                       font.maxWidth, out.data(), rescan ? 1 : 0, font.codePage, 0);
    // Only a negative count is a failure. Zero lines is a valid answer that leaves wrapped empty.
    if (lines < 0) {
        throw Failure("no display context or font '" + font.face + "' could be had");
    }
    metrics = {out[0], out[1], out[2]};
    PositionMap positions(text, font.codePage);
    std::vector<WrappedLine> wrapped;
    for (int32_t k = 0; k < lines; ++k) {
        int32_t first = out[3 + 3 * k], last = out[4 + 3 * k];
        // Positions count from 1 and the last is inclusive, so an empty line has last = first - 1.
        // The first two tests rule out a negative last before the cast to size_t would make it
        // huge.
        if (first < 1 || last < first - 1 || static_cast<size_t>(last) > positions.count()) {
            throw Failure("the line positions given are outside the text");
        }
        // Positions 1 to 5 of an ASCII text become bytes 0 to 5, end exclusive.
        wrapped.push_back({positions.byteAt(static_cast<size_t>(first - 1)),
                           positions.byteAt(static_cast<size_t>(last)), out[5 + 3 * k]});
    }
    return wrapped;
}

int run(const Invocation& invocation) {
    FontChoice font = fontChoice(invocation);
    bool positions = invocation.has("--positions");
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    std::string out;
    bool metricsShown = false;
    for (const TextLine& line : splitLines(readWhole(input.path()))) {
        Metrics metrics;
        std::vector<WrappedLine> wrapped =
            wrapParagraph(line.text, font, invocation.has("--rescan"), metrics);
        // One font serves the whole input, so the metrics of the first line are enough. An empty
        // INPUT has no lines and prints none.
        if (positions && !metricsShown) {
            out += "height " + std::to_string(metrics.height) + " external-leading " +
                   std::to_string(metrics.externalLeading) + " ascent " +
                   std::to_string(metrics.ascent) + "\n";
            metricsShown = true;
        }
        for (const WrappedLine& piece : wrapped) {
            if (positions) {
                // Positions in the whole input, counted from 1, inclusive.
                out += std::to_string(line.offset + piece.first + 1) + " " +
                       std::to_string(line.offset + piece.end) + " " + std::to_string(piece.width) +
                       "\n";
            } else {
                out += line.text.substr(piece.first, piece.end - piece.first) + "\n";
            }
        }
        // A line that gave no pieces would vanish from the text; this keeps it as a blank line.
        // With --positions it has no bytes to report.
        if (wrapped.empty() && !positions) {
            out += "\n";
        }
    }
    // Nothing is written until each line has been wrapped, so a Failure on a late line leaves
    // OUTPUT untouched.
    writeOutput(output, out);
    return 0;
}

// Runs while registration below is constructed, before main, so it must not rely on
// namespace-scope objects of other files, whose construction order is not fixed.
std::vector<OptionSpec> options() {
    std::vector<OptionSpec> all = fontOptions();
    all.push_back({"--positions", "",
                   "print the font's height, external leading and ascent, then per line its "
                   "first and last byte in INPUT (from 1) and its width"});
    all.push_back({"--rescan", "", "measure again after a break at spaces"});
    return all;
}

const Registration registration({
    "wrap",
    "break the lines of a text into lines that fit a width",
    "Breaks each line of INPUT into lines no wider than --width, measured with an\n"
    "installed font, and writes them one per line. Lines break at spaces (the spaces\n"
    "begin the next line and do not count in its width) and inside a word too wide\n"
    "for a line. Widths are thousandths of an inch at --size points.",
    options(),
    "pdfbytes wrap --font Arial --size 10 --width 2000 notes.txt",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
