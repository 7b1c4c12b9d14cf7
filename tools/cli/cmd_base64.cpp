// base64 and unbase64: whole files to and from base64 text. The exports tell
// of problems only on standard error, so that is where the tool looks.
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"
#include "stderr_capture.h"

namespace pdfbytes::cli {

namespace {

using FileExport = int32_t (*)(const char*, const char*);

// Trailing line ends are removed first so that they do not turn into trailing spaces; those inside
// become one space each, so CR LF gives two.
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// Shared by both directions, which differ only in the export passed in. The capture has to start
// before the export runs and finish before the messages are judged. Any message at all counts as
// failure, and commit is reached only when there was none.
int runExport(const Invocation& invocation, FileExport fileExport) {
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    StderrCapture capture;
    // The result is dropped on purpose: success is read from the captured messages alone.
    fileExport(input.path().c_str(), output.path().c_str());
    std::string messages = capture.finish();
    if (!messages.empty()) {
        throw Failure("'" + input.name() + "': " + oneLine(messages));
    }
    output.commit();
    return 0;
}

int encode(const Invocation& invocation) {
    return runExport(invocation, base64);
}

// esab64 is the decoding counterpart of base64 and has the same signature, so it fits FileExport.
int decode(const Invocation& invocation) {
    return runExport(invocation, esab64);
}

const Registration encoder({
    "base64",
    "encode a file as base64 text",
    "Writes INPUT as base64 text (RFC 4648 alphabet): lines of 72 characters, each\n"
    "ended by CR LF, the last one too.",
    {},
    "pdfbytes base64 logo.png logo.b64",
    encode,
});

const Registration decoder({
    "unbase64",
    "decode base64 text into the bytes it encodes",
    "Decodes the base64 text in INPUT; spaces and line ends anywhere are ignored.\n"
    "A character outside the alphabet, or text that ends inside a group of four,\n"
    "is an error and nothing is written.",
    {},
    "pdfbytes unbase64 logo.b64 logo.png",
    decode,
});

}  // namespace

}  // namespace pdfbytes::cli
