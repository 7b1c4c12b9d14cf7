// encrypt-stream: the stream data of one object encrypted with RC4 under the
// object's key, as the standard security handler wants it. RC4 is its own
// inverse, so the same command decrypts.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "files.h"
#include "pdfbytes.h"
#include "stream_keyword.h"

namespace pdfbytes::cli {

namespace {

constexpr size_t kMaxKeyBytes = 16;
constexpr long kMaxObjectNumber = 0xFFFFFF;  // the object key takes three bytes of it
constexpr long kMaxGeneration = 0xFFFF;      // and two of the generation
// The export reads its header in pieces of at most this many bytes, each of
// which counts as a line.
constexpr size_t kHeaderPiece = 1999;

// The file key is read from a file so that it shows neither in the process
// list nor in the shell's history.
std::vector<uint8_t> readKey(const std::string& path) {
    auto text = readWhole(path);
    std::string digits;
    for (uint8_t c : text) {
        if (std::isxdigit(c)) {
            digits += static_cast<char>(c);
        } else if (!std::isspace(c)) {
            throw UsageError("the key file holds something other than hexadecimal digits");
        }
    }
    if (digits.empty() || digits.size() % 2 != 0 || digits.size() / 2 > kMaxKeyBytes) {
        throw UsageError("the key file must hold 1 to 16 bytes as pairs of hexadecimal digits");
    }
    std::vector<uint8_t> key;
    for (size_t i = 0; i < digits.size(); i += 2) {
        key.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return key;
}

int run(const Invocation& invocation) {
    if (!invocation.has("--object")) {
        throw UsageError("--object is required");
    }
    if (!invocation.has("--key-file")) {
        throw UsageError("--key-file is required");
    }
    long object = invocation.integer("--object", 0, 0, kMaxObjectNumber);
    long generation = invocation.integer("--generation", 0, 0, kMaxGeneration);
    std::vector<uint8_t> key = readKey(invocation.value("--key-file", ""));
    InputFile input(invocation.input);
    if (!hasStreamKeywordLine(input.path(), kHeaderPiece)) {
        throw Failure("'" + input.name() +
                      "' has no line \"stream\" CR LF before its data: nothing to encrypt");
    }
    OutputFile output(invocation.output);
    encryptFile(input.path().c_str(), output.path().c_str(), static_cast<int32_t>(object),
                static_cast<int32_t>(generation), key.data(), 0, 0,
                static_cast<int32_t>(key.size()));
    // The export's result is always 0; a complete output has the input's size.
    if (fileSize(output.path()) != input.size()) {
        throw Failure("'" + input.name() + "' could not be encrypted");
    }
    output.commit();
    return 0;
}

const Registration registration({
    "encrypt-stream",
    "encrypt (or decrypt) the stream data of an object with RC4",
    "INPUT is a stream object file: header lines up to and including the first line\n"
    "that is exactly \"stream\" CR LF, then the stream data, which is encrypted with\n"
    "the RC4 key of the object (its number and generation and the document's file\n"
    "key); the header is copied unchanged. Running it again decrypts.",
    {{"--object", "N", "object number, 0 to 16777215 (required)"},
     {"--generation", "G", "generation number, 0 to 65535 (default 0)"},
     {"--key-file", "FILE", "file holding the file key as 2 to 32 hexadecimal digits (required)"}},
    "pdfbytes encrypt-stream --object 12 --key-file doc.key obj12.txt obj12.enc",
    run,
});

}  // namespace

}  // namespace pdfbytes::cli
