// Runs the pdfbytes tool built beside this test program (the Windows one
// under Wine), feeding standard input from a file and catching both output
// streams, as a person at a shell would see them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pdfbytes::testing {

struct ToolRun {
    int exitCode;
    std::string standardOutput;  // bytes as written
    std::string standardError;   // line ends as "\n"
};

// The tool built beside the running test program.
std::string toolPath();

// stdinPath "" gives the tool an empty standard input.
ToolRun runTool(const std::vector<std::string>& arguments, const std::string& stdinPath = "");

// Points the system's temporary folder of the tools run meanwhile at folder.
class ToolTempFolder {
  public:
    explicit ToolTempFolder(const std::string& folder);
    ~ToolTempFolder();
    ToolTempFolder(const ToolTempFolder&) = delete;
    ToolTempFolder& operator=(const ToolTempFolder&) = delete;

  private:
    std::vector<std::pair<std::string, std::string>> saved_;  // name, value ("" unset)
};

// Runs Debian's python3 with a program text and arguments; returns its
// standard output, failing the test when it exits with an error.
std::string pythonOutput(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace pdfbytes::testing
