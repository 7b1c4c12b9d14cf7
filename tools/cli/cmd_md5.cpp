// md5: the digest of a file, printed as md5sum prints it, so that its output
// can be checked with "md5sum -c".
#include <cstdio>
#include <string>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"

namespace pdfbytes::cli {

namespace {

// md5sum's form for names with a backslash or a line feed in them: the line
// starts with a backslash and both are escaped.
std::string listedName(const std::string& name, bool& escaped) {
    std::string out;
    escaped = false;
    for (char c : name) {
        if (c == '\\') {
            out += "\\\\";
            escaped = true;
        } else if (c == '\n') {
            out += "\\n";
            escaped = true;
        } else {
            out += c;
        }
    }
    return out;
}

int run(const Invocation& invocation) {
    InputFile input(invocation.input);
    OutputFile output(invocation.output);
    uint8_t digest[16] = {};
    if (MD5File(input.path().c_str(), digest) != 1) {
        throw Failure("cannot read '" + input.name() + "'");
    }
    bool escaped = false;
    std::string name = listedName(input.name(), escaped);
    std::string line = escaped ? "\\" : "";
    static const char* kDigits = "0123456789abcdef";
    for (uint8_t byte : digest) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 15];
    }
    line += "  " + name + "\n";
    writeOutput(output, line);
    return 0;
}

const Registration registration({
    "md5",
    "MD5 digest of a file, printed as md5sum prints it",
    "Prints the MD5 digest of INPUT as 32 lower-case hexadecimal digits, two spaces\n"
    "and the file name (\"-\" for standard input), as md5sum does.",
    {},
    "pdfbytes md5 report.pdf",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
