/*
 * Passes one call across a process border through three environment variables. The parent,
 * runExportInChild, sets them, runs the ChildExport group and clears them again; the child case
 * reads them and calls the export. The child's exit code and its captured standard error make up
 * the result.
 */
#include "child_export.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "pdfbytes.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace pdfbytes::testing {

namespace {

constexpr const char* kExportVariable = "PDFBYTES_CHILD_EXPORT";
constexpr const char* kInputVariable = "PDFBYTES_CHILD_INPUT";
constexpr const char* kOutputVariable = "PDFBYTES_CHILD_OUTPUT";

// An environment variable cannot carry a null pointer, so the text "(null)" stands for one. value
// itself must not be null; the child case asserts that first.
const char* pathOrNull(const char* value) {
    return std::string(value) == "(null)" ? nullptr : value;
}

// The standard error of the Windows runtime is a text stream: its "\r\n"
// are the "\n" that the library wrote.
std::string withLineFeeds(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '\r' with no '\n' right after it stays.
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
    // The child takes the variables from its parent's environment, so they must be set before this
    // call.
    int code = runChildCases("ChildExport", dir + "/child.stdout", dir + "/child.stderr");
    clearEnvironment(kExportVariable);
    clearEnvironment(kInputVariable);
    clearEnvironment(kOutputVariable);
    return {code, withLineFeeds(readText(dir + "/child.stderr"))};
}

// The child side: the export the parent named, on its paths.
PDFBYTES_CHILD_CASE(ChildExport, RunsOneExport) {
    const char* name = std::getenv(kExportVariable);
    const char* input = std::getenv(kInputVariable);
    const char* output = std::getenv(kOutputVariable);
    ASSERT_TRUE(name && input && output);
    std::string exportName(name);
    // A name that matches neither export leaves -1, so the case fails.
    int result = -1;
    if (exportName == "base64") {
        result = base64(pathOrNull(input), pathOrNull(output));
    } else if (exportName == "esab64") {
        result = esab64(pathOrNull(input), pathOrNull(output));
    }
    EXPECT_EQ(result, 0);
}

}  // namespace pdfbytes::testing
