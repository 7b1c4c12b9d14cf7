// hex: a hexadecimal dump, two capital digits per byte, a CR LF after every
// --width bytes.
#include <cstdint>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

// Turns a file into hexadecimal text: run reads the width, opens the input and then the output,
// leaves the whole conversion between the two paths to HEXFile, and commits the output only when
// HEXFile has returned 1.
constexpr long kDefaultWidth = 32;

int run(const Invocation& invocation) {
    // The upper bound INT32_MAX is what lets the later cast to int32_t keep the value unchanged.
    long width = invocation.integer("--width", kDefaultWidth, 0, INT32_MAX);
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    if (HEXFile(input.path().c_str(), output.path().c_str(), static_cast<int32_t>(width)) != 1) {
        throw Failure("cannot read '" + input.name() + "' or write its dump");
    }
    output.commit();
    return 0;
}

const Registration registration({
    "hex",
    "hexadecimal dump of a file",
    "Writes every byte of INPUT as two capital hexadecimal digits, with CR LF after\n"
    "every N bytes; the last line ends with CR LF only when it is full.",
    {{"--width", "N", "bytes per line (default 32; 0 puts the whole dump on one line)"}},
    "pdfbytes hex --width 16 font.ttf font.hex",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
