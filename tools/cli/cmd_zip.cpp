// zip: a stream object file with its data compressed for FlateDecode, or
// with --data-only the compressed data alone (a bare zlib stream).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"
#include "stream_keyword.h"

namespace pdfbytes::cli {

namespace {

// The export reads a dictionary in pieces of at most this many bytes, each
// of which counts as a line.
constexpr size_t kHeaderPiece = 4095;

// The export writes no data for a filter name it does not know, so the tool
// takes only the two that do something.
std::string filterName(const Invocation& invocation) {
    std::string filter = invocation.value("--filter", "FlateDecode");
    if (filter == "FlateDecode") {
        return filter;
    }
    if (filter == "none") {
        return "";
    }
    throw UsageError("--filter is FlateDecode or none, not '" + filter + "'");
}

std::string zipFailure(int32_t result) {
    switch (result) {
        case 0:
            return "cannot open a file";
        case PDFBYTES_ZIP_SETUP_FAILED:
            return "the compressor could not be set up";
        case PDFBYTES_ZIP_FINISH_FAILED:
            return "the compressed stream could not be finished";
        case PDFBYTES_ZIP_TOO_LONG:
            return "the data is 2 GiB or more, longer than a stream length can say";
        case PDFBYTES_ZIP_FILE_FAILED:
            return "reading the input or writing the output failed part way";
        case PDFBYTES_ZIP_NO_MEMORY:
            return "out of memory";
        default:
            return "compression failed (zlib result " + std::to_string(result) + ")";
    }
}

// The last dataLength bytes of the stream object file are the data.
void keepDataOnly(const std::string& path, int32_t dataLength) {
    if (dataLength < 0 || dataLength > fileSize(path)) {
        throw Failure("the data length reported is outside the file written");
    }
    keepLastBytes(path, dataLength);
}

int run(const Invocation& invocation) {
    std::string filter = filterName(invocation);
    InputFile input(invocation.input);
    // Without the keyword line the export copies the whole object as its
    // header, data uncompressed: a result nobody asking for zip wants.
    if (startsWithDictionary(input.path()) && !hasStreamKeywordLine(input.path(), kHeaderPiece)) {
        throw Failure("'" + input.name() +
                      "': its dictionary has no line that is exactly \"stream\" CR LF (\"stream\" "
                      "LF does not count), so no data to compress");
    }
    OutputFile output(invocation.output);
    int32_t dataLength = 0;
    int32_t result =
        zipFile(input.path().c_str(), output.path().c_str(), filter.c_str(), &dataLength);
    // Past 2 GiB of data the output is complete but its length is not known.
    bool lengthNeeded = invocation.has("--data-only") || invocation.has("--print-length");
    if (result != PDFBYTES_ZIP_DONE && !(result == PDFBYTES_ZIP_TOO_LONG && !lengthNeeded)) {
        throw Failure("'" + input.name() + "': " + zipFailure(result));
    }
    if (invocation.has("--data-only")) {
        keepDataOnly(output.path(), dataLength);
    }
    output.commit();
    if (invocation.has("--print-length")) {
        std::fprintf(stderr, "%d\n", static_cast<int>(dataLength));
    }
    return 0;
}

const Registration registration({
    "zip",
    "compress the data of a stream object file (FlateDecode)",
    "INPUT is a stream object file: a dictionary starting with \"<<\", copied up to\n"
    "and including the first line that is exactly \"stream\" CR LF, then the raw\n"
    "data. The data is compressed as one zlib stream. An INPUT that does not start\n"
    "with \"<<\" is all data, and the output starts with \"stream\" CR LF. A\n"
    "dictionary with no such line (\"stream\" LF, say) is an error: exit status 1.",
    {{"--filter", "NAME", "FlateDecode (the default) compresses; none copies the data"},
     {"--data-only", "", "write only the data (a bare zlib stream), not the dictionary"},
     {"--print-length", "", "print the number of data bytes written on standard error"}},
    "pdfbytes zip --print-length object.txt object.zz",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
