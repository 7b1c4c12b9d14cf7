// pdfbytes SUBCOMMAND [OPTIONS] INPUT [OUTPUT]: the library's file exports for
// a person at a shell. Every subcommand is a thin layer over exports; this
// file only finds the subcommand and turns its failures into one line on
// standard error and an exit status.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "arguments.h"
#include "command.h"
#include "files.h"
#include "pdfbytes.h"
#include "temp_file.h"

namespace {

using namespace pdfbytes::cli;

// Exit statuses: 1 when the work failed, 2 when the command line was wrong.
constexpr int kFailed = 1;
constexpr int kMisused = 2;

std::string overview() {
    std::string text =
        "Usage: pdfbytes SUBCOMMAND [OPTIONS] INPUT [OUTPUT]\n\n"
        "Byte-level work of PDF writing from the command line, over the pdfbytes library.\n"
        "INPUT '-' is standard input; OUTPUT '-', or no OUTPUT, is standard output.\n\n"
        "Subcommands:\n";
    size_t width = 0;
    for (const auto& command : commands()) {
        width = std::max(width, command.name.size());
    }
    // The first pass found the longest name; this one pads the others to it plus two spaces. If
    // the longest has 5 letters, "zip" gets 5 - 3 + 2 = 4 spaces.
    for (const auto& command : commands()) {
        text += "  " + command.name + std::string(width - command.name.size() + 2, ' ') +
                command.summary + "\n";
    }
    text +=
        "\nRun 'pdfbytes SUBCOMMAND --help' for a subcommand's options and an example.\n"
        "'pdfbytes --version' prints the version of the tool and of the library it uses.\n";
    return text;
}

int version() {
    int32_t library = getVersion();
    std::printf("pdfbytes %s (library %d)\n", PDFBYTES_VERSION_STRING, static_cast<int>(library));
    // The version line is printed even on a mismatch, but the exit status then tells scripts that
    // tool and library do not belong together.
    if (library != PDFBYTES_VERSION) {
        std::fprintf(stderr, "pdfbytes: the library is version %d, this tool was built for %d\n",
                     static_cast<int>(library), PDFBYTES_VERSION);
        return kFailed;
    }
    return 0;
}

// Messages can quote file names and option values, which may hold line breaks. Turning these into
// spaces keeps the report to one line. The status is handed back so that callers can return the
// call directly.
int complain(const std::string& who, const std::string& message, int status) {
    std::string line = who + ": " + message;
    for (char& c : line) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    return status;
}

int runCommand(const Command& command, const std::vector<std::string>& arguments) {
    const std::string who = "pdfbytes " + command.name;
    // UsageError can come from the parser or from run itself, as when wrap lacks --width. Its
    // handler must stand before the one for std::exception, its base, or misuse would exit with 1.
    // The last handler also takes library errors such as std::bad_alloc.
    try {
        bool helpWanted = false;
        Invocation invocation = parseArguments(command, arguments, helpWanted);
        // Help ends the matter before run, so no input is opened and no output is staged.
        if (helpWanted) {
            std::fputs(commandHelp(command).c_str(), stdout);
            return 0;
        }
        return command.run(invocation);
    } catch (const UsageError& error) {
        return complain(who,
                        std::string(error.what()) + " (see 'pdfbytes " + command.name + " --help')",
                        kMisused);
    } catch (const Failure& error) {
        return complain(who, error.what(), kFailed);
    } catch (const std::exception& error) {
        return complain(who, error.what(), kFailed);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Both calls come before the streams are used and before a subcommand creates its temporary
    // files.
    useBinaryStandardStreams();
    removeTempFilesOnInterrupt();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // No arguments count as misuse: the overview goes to standard error with status 2, whereas
    // --help prints it on standard output with 0.
    if (arguments.empty()) {
        std::fputs(overview().c_str(), stderr);
        return kMisused;
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h" || first == "help") {
        // Only the word help takes a subcommand name; "--help zip" prints the general overview.
        if (arguments.size() > 1 && first == "help") {
            const Command* command = findCommand(arguments[1]);
            if (!command) {
                return complain("pdfbytes", "no subcommand '" + arguments[1] + "'", kMisused);
            }
            std::fputs(commandHelp(*command).c_str(), stdout);
            return 0;
        }
        std::fputs(overview().c_str(), stdout);
        return 0;
    }
    if (first == "--version") {
        return version();
    }
    const Command* command = findCommand(first);
    if (!command) {
        return complain("pdfbytes",
                        "no subcommand '" + first + "' (see 'pdfbytes --help' for the list)",
                        kMisused);
    }
    // The subcommand's name is dropped, so the parser sees only what follows it.
    return runCommand(*command, {arguments.begin() + 1, arguments.end()});
}
