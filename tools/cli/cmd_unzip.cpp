// unzip: inflates a bare zlib stream (the data part of a compressed stream
// object, as "pdfbytes zip --data-only" writes it).
#include <cstdint>
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

std::string unzipFailure(int32_t result) {
    switch (result) {
        case 0:
            return "cannot open a file";
        case PDFBYTES_UNZIP_SETUP_FAILED:
            return "the decompressor could not be set up";
        case PDFBYTES_UNZIP_DAMAGED:
            return "not a complete zlib stream (damaged or cut short)";
        case PDFBYTES_UNZIP_FILE_FAILED:
            return "reading the input or writing the output failed part way";
        case PDFBYTES_UNZIP_NO_MEMORY:
            return "out of memory";
        default:
            return "decompression failed (result " + std::to_string(result) + ")";
    }
}

int run(const Invocation& invocation) {
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    int32_t result = unzipFile(input.path().c_str(), output.path().c_str());
    // Success is 1 here and 0 is a failure. Throwing before commit leaves whatever was inflated in
    // the staging file, so an existing OUTPUT keeps its contents.
    if (result != 1) {
        throw Failure("'" + input.name() + "': " + unzipFailure(result));
    }
    output.commit();
    return 0;
}

// Constructed before main, this files the command under "unzip". The pointer to run stored here is
// the one way main reaches it, since run is local to this file.
const Registration registration({
    "unzip",
    "inflate a zlib stream",
    "INPUT is one zlib stream from its first byte (no dictionary before it); bytes\n"
    "after the end of the stream are ignored. A damaged or incomplete stream is an\n"
    "error and nothing is written.",
    {},
    "pdfbytes unzip data.zz data.bin",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
