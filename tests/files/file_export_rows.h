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
};

struct FileExportRow {
    std::string name;
    std::function<int32_t(const FileCall&)> run;
    bool writes = true;  // has an output file
    Bytes goodInput;
    int32_t inputNotOpened = 0;
    int32_t outputNotOpened = 0;           // also when input and output are one file
    std::optional<int32_t> writeFailed{};  // the output's disk is full
    // Every read of the input fails. The picture exports size their input
    // before they read it, and the failing input has no size: no case there.
    std::optional<int32_t> readFailed{};
    int32_t emptyInput = 0;
    std::function<bool(int32_t)> damagedInput;  // a truncated input, random bytes
    // A damaged input is refused before anything is written: a failure result
    // then leaves an existing output as it was.
    bool damagedFailureKeepsOutput = false;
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
