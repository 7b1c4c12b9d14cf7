// md5: the digest of each file given, printed as md5sum prints it, so that
// its output can be checked with "md5sum -c".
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

std::string digestLine(const std::string& argument) {
    InputFile input(argument);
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
    return line + "  " + name + "\n";
}

// As md5sum does, a file that cannot be read is named on standard error and
// the others are still hashed; the exit status says that one failed.
int run(const Invocation& invocation) {
    std::string lines;
    bool failed = false;
    for (const std::string& argument : invocation.inputs) {
        try {
            lines += digestLine(argument);
        } catch (const Failure& error) {
            std::fprintf(stderr, "pdfbytes md5: %s\n", error.what());
            failed = true;
        }
    }
    OutputFile output("-");
    writeOutput(output, lines);
    return failed ? 1 : 0;
}

const Registration registration({
    "md5",
    "MD5 digest of each file, printed as md5sum prints it",
    "Prints the MD5 digest of each FILE as 32 lower-case hexadecimal digits, two\n"
    "spaces and the file name (\"-\" for standard input), as md5sum does, so that\n"
    "\"md5sum -c\" checks the lines. Writes no file; a FILE that cannot be read is\n"
    "named on standard error, the others are still hashed, and the exit status is 1.",
    {},
    "pdfbytes md5 report.pdf report.txt > report.md5",
    run,
    true,
});

}  // namespace

}  // namespace pdfbytes::cli
