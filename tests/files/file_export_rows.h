// Every export that reads or writes a file, each as one row: how to call it
// on an input and an output path, an input it takes whole, and the results
// its header gives for each way a file can let it down. A new file export is
// one more row in file_export_rows.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pdfbytes::testing {

using Bytes = std::vector<uint8_t>;

struct FileCall {
    std::string input;
    std::string output;
    std::string stderrPath;  // where an adapter may capture standard error
    std::string side;        // a second output the export writes beside the one under test
};

struct FileExportRow {
    std::string name;
    std::function<int32_t(const FileCall&)> run;
    bool writes = true;  // has an output file
    bool reads = true;   // has an input file (else only the output conditions apply)
    // The name of the output in the work folder, where the export picks it.
    std::string outputName = "output.bin";
    Bytes goodInput{};
    // Makes the good input where it depends on the platform (in a folder of
    // its own), in place of goodInput.
    std::function<Bytes(const std::string& folder)> makeInput{};
    int32_t inputNotOpened = 0;
    int32_t outputNotOpened = 0;  // also when input and output are one file
    // The export writes a complete, empty output when its input lets it down.
    bool writesOnInputFailure = false;
    std::optional<int32_t> writeFailed{};  // the output's disk is full
    // Set where the output is written best effort: the result it gives when
    // the output cannot be opened or written, or names the input's own file,
    // in place of the two above.
    std::function<bool(int32_t)> outputFailureResult{};
    // Every read of the input fails. The picture exports size their input
    // before they read it, and the failing input has no size: no case there.
    std::optional<int32_t> readFailed{};
    int32_t emptyInput = 0;
    std::function<bool(int32_t)> damagedInput{};  // a truncated input, random bytes
    // The results for a damaged input that refuse it before anything is
    // written: they leave an existing output as it was.
    std::function<bool(int32_t)> damagedRefusal{};
};

const std::vector<FileExportRow>& fileExportRows();

// base64 and esab64 always return 0 and speak through standard error; their
// adapters return which message they printed instead.
namespace base64_message {
constexpr int32_t kNone = 0;
constexpr int32_t kInputNotOpened = 1;
constexpr int32_t kOutputNotOpened = 2;
constexpr int32_t kWriteFailed = 3;
constexpr int32_t kReadFailed = 4;
constexpr int32_t kDecoding = 5;  // an illegal character, an incomplete group
constexpr int32_t kUnexpected = 99;
}  // namespace base64_message

}  // namespace pdfbytes::testing
