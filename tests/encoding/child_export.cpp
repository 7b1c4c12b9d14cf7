/*
 * Calls one file export in a second run of this same test program, so that the export's exit code
 * and standard error text can be studied from outside. The parent puts the export's name and both
 * paths into environment variables, starts the program with a filter, and clears the variables
 * afterwards. The child test reads them back, makes the call and turns a non-zero result into a
 * test failure, which reaches the parent as the exit code.
 */
#include "child_export.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "pdfbytes.h"
#include "support/test_support.h"

namespace pdfbytes::testing {

namespace {

constexpr const char* kExportVariable = "PDFBYTES_CHILD_EXPORT";
constexpr const char* kInputVariable = "PDFBYTES_CHILD_INPUT";
constexpr const char* kOutputVariable = "PDFBYTES_CHILD_OUTPUT";

// The child insists that all three variables are set, so a null path has to travel as the text
// "(null)". The value itself must not be null, as a std::string is built from it.
const char* pathOrNull(const char* value) {
    return std::string(value) == "(null)" ? nullptr : value;
}

// The standard error of the Windows runtime is a text stream: its "\r\n"
// are the "\n" that the library wrote.
std::string withLineFeeds(std::string text) {
    std::string out;
    // A "\r" goes only when "\n" follows it: on Windows "a\r\n" becomes "a\n", while "a\r" stays
    // as it is.
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(runningOnWindows() && text[i] == '\r' && i + 1 < text.size() &&
              text[i + 1] == '\n')) {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

ChildRun runExportInChild(const std::string& exportName, const std::string& inputPath,
                          const std::string& outputPath, const std::string& captureDir) {
    const std::string& dir = captureDir;
    setEnvironment(kExportVariable, exportName);
    setEnvironment(kInputVariable, inputPath);
    setEnvironment(kOutputVariable, outputPath);
    // The child test carries the DISABLED_ prefix so that an ordinary run passes over it; the
    // filter alone would not start it without the second flag.
    int code = runProgram({selfPath(), "--gtest_filter=ChildProcess.DISABLED_RunsOneExport",
                           "--gtest_also_run_disabled_tests"},
                          dir + "/child.stdout", dir + "/child.stderr");
    clearEnvironment(kExportVariable);
    clearEnvironment(kInputVariable);
    clearEnvironment(kOutputVariable);
    return {code, withLineFeeds(readText(dir + "/child.stderr"))};
}

// The child side: nothing to do unless a parent asked for an export.
TEST(ChildProcess, DISABLED_RunsOneExport) {
    const char* name = std::getenv(kExportVariable);
    const char* input = std::getenv(kInputVariable);
    const char* output = std::getenv(kOutputVariable);
    ASSERT_TRUE(name && input && output);
    std::string exportName(name);
    // Stays -1 for a name that matches neither export, so a misspelt name fails the child.
    int result = -1;
    if (exportName == "base64") {
        result = base64(pathOrNull(input), pathOrNull(output));
    } else if (exportName == "esab64") {
        result = esab64(pathOrNull(input), pathOrNull(output));
    }
    EXPECT_EQ(result, 0);
}

}  // namespace pdfbytes::testing
