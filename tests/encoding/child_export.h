// Runs one file export in a child process (a child run of this test program,
// support/child_process.h) so that what it writes to standard error can be
// read back exactly.
#pragma once

#include <string>

namespace pdfbytes::testing {

struct ChildRun {
    int exitCode;
    std::string standardError;  // line ends as written ("\n")
};

// exportName is "base64" or "esab64"; a path of "(null)" is passed as null.
// The child's output streams are kept in captureDir.
ChildRun runExportInChild(const std::string& exportName, const std::string& inputPath,
                          const std::string& outputPath, const std::string& captureDir);

}  // namespace pdfbytes::testing
