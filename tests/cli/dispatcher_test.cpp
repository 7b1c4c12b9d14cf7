// The tool's own surface: the overview, each subcommand's help, the version,
// and command lines it must refuse with one line and exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "pdfbytes.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// Names that must appear in the overview. The check runs one way only, so a subcommand listed
// there but absent here does not fail it.
const char* const kBuiltCommands[] = {
    "base64", "bidi", "encrypt-stream", "extract-bmp", "font", "hex",  "image", "info",
    "md5",    "trim", "unbase64",       "unzip",       "wmf",  "wrap", "zip"};

// Counts line breaks, so text after the last one adds nothing: a message without its final line
// break counts as 0 lines.
size_t lineCount(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The names in the overview's list of subcommands, in the order shown.
std::vector<std::string> listedCommands() {
    ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    std::vector<std::string> names;
    size_t at = run.standardOutput.find("Subcommands:\n");
    EXPECT_NE(at, std::string::npos);
    // The check above does not stop the function, so this return keeps npos out of the arithmetic
    // below. The caller then gets an empty list.
    if (at == std::string::npos) {
        return names;
    }
    // 13 is the length of the heading with its line break, so rest begins at the first entry.
    std::string rest = run.standardOutput.substr(at + 13);
    // line is the offset of a line's start and moves to just past the next line break. The list
    // ends at the first line without the indent of two spaces, or when line reaches the end of the
    // text.
    for (size_t line = 0; line < rest.size() && rest.compare(line, 2, "  ") == 0;
         line = rest.find('\n', line) + 1) {
        // The name runs from column 2 to the next space. In "  md5  ..." that space is at 5, so 5
        // - 0 - 2 takes 3 characters.
        names.push_back(rest.substr(line + 2, rest.find(' ', line + 2) - line - 2));
    }
    return names;
}

// An option that takes a value says what is used when it is not given (or
// that it must be given); its help may run on over indented lines.
void expectEveryValueOptionShowsItsDefault(const std::string& help) {
    // Help without this heading makes find return npos, and substr then throws, which fails the
    // test.
    std::string options = help.substr(help.find("Options:\n"));
    options = options.substr(0, options.find("\nExample:"));
    std::istringstream lines(options);
    std::string entry;
    auto check = [](const std::string& text) {
        // "  --name VALUE  help": the value's name is a word in capitals.
        std::istringstream words(text);
        std::string name, value;
        words >> name >> value;
        // The second word counts as a value's name only if every character is a capital letter, so
        // ordinary help text such as "Print" after a plain switch does not. A help text that opens
        // with a word wholly in capitals would be taken for a value.
        bool takesValue = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            return c >= 'A' && c <= 'Z';
        });
        if (takesValue) {
            EXPECT_TRUE(text.find("default") != std::string::npos ||
                        text.find("required") != std::string::npos)
                << text;
        }
    };
    for (std::string line; std::getline(lines, line);) {
        // An entry is complete only when the next option starts, so the check always looks at the
        // one collected before. The first time that is just the heading, which has no second word
        // and passes.
        if (line.rfind("  -", 0) == 0) {
            check(entry);
            entry = line;
        } else {
            // Continuation lines join the entry, so "default" may stand on any of them; the added
            // space keeps words at the seam apart.
            entry += " " + line;
        }
    }
    // No option line follows the last entry, so it is checked here.
    check(entry);
}

TEST(Dispatcher, OverviewListsTheBuiltSubcommandsInOrder) {
    std::vector<std::string> names = listedCommands();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* name : kBuiltCommands) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
}

// Every name listed is a subcommand that runs, so a name shows only when its
// file is part of the tool.
TEST(Dispatcher, EveryListedSubcommandHasHelpWithUsageAndExample) {
    for (const std::string& name : listedCommands()) {
        SCOPED_TRACE(name);
        // --help wins over everything else on the line, even a missing INPUT.
        ToolRun run = runTool({name, "--no-such-option", "--help"});
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        std::string usage = "Usage: pdfbytes " + name + " [OPTIONS] ";
        EXPECT_EQ(run.standardOutput.rfind(usage, 0), 0u);
        // md5 takes any number of inputs and has no OUTPUT; the others share one form.
        std::string files = name == "md5" ? "FILE...\n" : "INPUT [OUTPUT]\n";
        EXPECT_EQ(run.standardOutput.compare(usage.size(), files.size(), files), 0);
        EXPECT_NE(run.standardOutput.find("Example:\n  pdfbytes " + name + " "), std::string::npos);
        EXPECT_EQ(run.standardError, "");
        std::istringstream lines(run.standardOutput);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 79u) << "fits a terminal: " << line;
        }
        expectEveryValueOptionShowsItsDefault(run.standardOutput);
    }
}

TEST(Dispatcher, VersionAgreesWithTheHeaderAndTheLibrary) {
    ToolRun run = runTool({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The text comes from the header's macro and the number from the linked library, so a header
    // and library that do not belong together show up here.
    EXPECT_EQ(run.standardOutput, std::string("pdfbytes ") + PDFBYTES_VERSION_STRING +
                                      " (library " + std::to_string(getVersion()) + ")\n");
    EXPECT_EQ(getVersion(), PDFBYTES_VERSION);
    // Major 1 and minor 7 would give 107. The minor number has to stay below 100, or it would run
    // into the next major one.
    EXPECT_EQ(PDFBYTES_VERSION, PDFBYTES_VERSION_MAJOR * 100 + PDFBYTES_VERSION_MINOR);
}

TEST(Dispatcher, RefusesBadCommandLinesWithOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        // Only the start of the message is compared, so the wording after it is free to change.
        std::string messageStart;
    } cases[] = {
        {{"frobnicate", "x"}, "pdfbytes: no subcommand 'frobnicate'"},
        {{"md5"}, "pdfbytes md5: no INPUT given"},
        {{"hex", "a", "b", "c"}, "pdfbytes hex: too many file arguments"},
        {{"hex", "--colour", "x"}, "pdfbytes hex: unknown option '--colour'"},
        {{"hex", "--width"}, "pdfbytes hex: --width needs a value"},
        {{"hex", "--width", "-3", "x"}, "pdfbytes hex: --width takes a whole number"},
        {{"hex", "--width=12abc", "x"}, "pdfbytes hex: --width takes a whole number"},
        {{"zip", "--filter", "LZWDecode", "x"}, "pdfbytes zip: --filter is FlateDecode or none"},
        {{"bidi", "--code-page", "1252", "x"}, "pdfbytes bidi: --code-page takes a whole number"},
        {{"encrypt-stream", "x"}, "pdfbytes encrypt-stream: --object is required"},
        {{"wrap", "x"}, "pdfbytes wrap: --width is required"},
        {{"wrap", "--width", "wide", "x"}, "pdfbytes wrap: --width takes a number"},
        {{"trim", "--width", "100", "--code-page", "1200", "x"},
         "pdfbytes trim: --code-page takes byte text"},
        {{"trim", "--width", "100", "--mode", "left", "x"}, "pdfbytes trim: --mode is char, word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messageStart);
        ToolRun run = runTool(c.arguments);
        // Status 2 marks a command line that is refused; a file that cannot be read gives 1 in the
        // md5 tests. The test creates none of the files named in the cases, and each expected
        // message is about the arguments.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.standardError.rfind(c.messageStart, 0), 0u) << run.standardError;
        EXPECT_EQ(lineCount(run.standardError), 1u) << run.standardError;
        EXPECT_EQ(run.standardOutput, "");
    }
}

TEST(Dispatcher, NoArgumentsShowsTheOverviewOnStandardErrorAndFails) {
    ToolRun run = runTool({});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.standardError.find("Usage: pdfbytes SUBCOMMAND"), std::string::npos);
}

}  // namespace
}  // namespace pdfbytes::testing
