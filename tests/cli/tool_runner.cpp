/*
 * Starts the tool or Python as a child process with its output streams sent to files, then reads
 * those files back as strings. Both kinds of run take their file names from one counter, so no run
 * overwrites the captures of an earlier one in this process. ToolTempFolder works on the
 * environment of the test process itself and puts it back when it goes out of scope.
 */
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"

namespace pdfbytes::testing {

namespace {

std::string withoutCarriageReturns(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// Raised before use, so the first run is number 1. It is a plain int: runs must not be started
// from several threads at once.
int runs = 0;

// Captures live apart from the tests' own scratch folders, which each test
// empties when it takes them.
std::string captureFolder() {
    static const std::string folder = sharedScratchDir("tool-runs");
    return folder;
}

}  // namespace

std::string toolPath() {
    std::filesystem::path self(selfPath());
    return (self.parent_path() / (runningOnWindows() ? "pdfbytes.exe" : "pdfbytes")).string();
}

ToolRun runTool(const std::vector<std::string>& arguments, const std::string& stdinPath) {
    std::string base = captureFolder() + "/tool-run-" + std::to_string(++runs);
    std::vector<std::string> argv{toolPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string input = stdinPath;
    // An empty file gives the tool an immediate end of input, so a command that reads it cannot
    // wait on a terminal.
    if (input.empty()) {
        input = base + ".stdin";
        writeFile(input, std::string());
    }
    int code = runProgram(argv, base + ".stdout", base + ".stderr", input);
    return {code, readText(base + ".stdout"), withoutCarriageReturns(readText(base + ".stderr"))};
}

ToolTempFolder::ToolTempFolder(const std::string& folder) {
    std::vector<std::string> names = runningOnWindows() ? std::vector<std::string>{"TMP", "TEMP"}
                                                        : std::vector<std::string>{"TMPDIR"};
    for (const auto& name : names) {
        const char* value = std::getenv(name.c_str());
        // The old value has to be saved before the next line replaces it.
        saved_.emplace_back(name, value ? value : "");
        setEnvironment(name.c_str(), folder);
    }
}

ToolTempFolder::~ToolTempFolder() {
    for (const auto& [name, value] : saved_) {
        if (!value.empty()) {
            setEnvironment(name.c_str(), value);
        } else {
            clearEnvironment(name.c_str());
        }
    }
}

std::string pythonOutput(const std::string& program, const std::vector<std::string>& arguments) {
    std::string base = captureFolder() + "/python-run-" + std::to_string(++runs);
    std::vector<std::string> args{"-c", program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    int code = runPython(args, base + ".stdout", base + ".stderr");
    // This failure does not stop the test: the caller still gets whatever was printed.
    EXPECT_EQ(code, 0) << readText(base + ".stderr");
    return readText(base + ".stdout");
}

}  // namespace pdfbytes::testing
