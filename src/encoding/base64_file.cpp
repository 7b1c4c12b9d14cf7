#include "encoding/base64_file.h"

#include <cstdio>
#include <vector>

#include "encoding/base64_decoder.h"
#include "encoding/base64_encoder.h"
#include "util/file.h"

namespace pdfbytes::encoding {

namespace {

// A whole number of 54-byte lines, so every read encodes as whole lines.
constexpr size_t kEncodeChunk = 54 * 1200;
constexpr size_t kDecodeChunk = 64 * 1024;

const char* printable(const char* path) {
    return path ? path : "(null)";
}

struct OpenedFiles {
    util::File input;
    util::File output;
    explicit operator bool() const { return input && output; }
};

// The input first, then the output; each failure has its message. The input
// is closed again when the output cannot be opened.
OpenedFiles openBoth(const char* inputPath, const char* outputPath) {
    OpenedFiles files;
    files.input = util::File::open(inputPath, "rb");
    if (!files.input) {
        std::fprintf(stderr, "Cannot open input file %s\n", printable(inputPath));
        return files;
    }
    // The output naming the input's own file would be emptied before it is read.
    files.output = util::File::openOutput(outputPath, {files.input.identity()});
    if (!files.output) {
        std::fprintf(stderr, "Cannot open output file %s\n", printable(outputPath));
        files.input.close();
    }
    return files;
}

// The host learns of problems only from standard error, so a failed read or
// write (a full disk, an I/O error, the final flush at the close) has its
// message like the failed opens; the output is then incomplete.
bool reportedWrite(util::File& output, std::span<const uint8_t> bytes, const char* outputPath) {
    if (output.write(bytes)) {
        return true;
    }
    std::fprintf(stderr, "Cannot write output file %s\n", printable(outputPath));
    return false;
}

void reportReadFailure(const char* inputPath) {
    std::fprintf(stderr, "Cannot read input file %s\n", printable(inputPath));
}

void closeReported(util::File& output, const char* outputPath) {
    if (!output.close()) {
        std::fprintf(stderr, "Cannot write output file %s\n", printable(outputPath));
    }
}

std::span<const uint8_t> firstBytes(const std::vector<uint8_t>& bytes, size_t count) {
    return std::span<const uint8_t>(bytes).first(count);
}

}  // namespace

void encodeBase64File(const char* inputPath, const char* outputPath) {
    OpenedFiles files = openBoth(inputPath, outputPath);
    if (!files) {
        return;
    }
    Base64Encoder encoder;
    std::vector<uint8_t> chunk(kEncodeChunk);
    std::vector<uint8_t> text(Base64Encoder::maxEncodedSize(kEncodeChunk) +
                              Base64Encoder::kMaxFinishSize);
    size_t length;
    do {
        length = files.input.read(chunk);
        size_t written = encoder.encode(firstBytes(chunk, length), text);
        if (!reportedWrite(files.output, firstBytes(text, written), outputPath)) {
            return;
        }
    } while (length == kEncodeChunk);
    if (files.input.failed()) {
        reportReadFailure(inputPath);
        return;
    }
    size_t written = encoder.finish(text);
    if (reportedWrite(files.output, firstBytes(text, written), outputPath)) {
        closeReported(files.output, outputPath);
    }
}

void decodeBase64File(const char* inputPath, const char* outputPath) {
    OpenedFiles files = openBoth(inputPath, outputPath);
    if (!files) {
        return;
    }
    Base64Decoder decoder;
    std::vector<uint8_t> chunk(kDecodeChunk);
    std::vector<uint8_t> bytes(Base64Decoder::maxDecodedSize(kDecodeChunk));
    size_t length;
    do {
        length = files.input.read(chunk);
        size_t written = decoder.decode(firstBytes(chunk, length), bytes);
        if (!reportedWrite(files.output, firstBytes(bytes, written), outputPath)) {
            return;
        }
    } while (length == kDecodeChunk && decoder.state() == Base64Decoder::State::Decoding);
    if (decoder.state() == Base64Decoder::State::Decoding && files.input.failed()) {
        reportReadFailure(inputPath);
        return;
    }
    closeReported(files.output, outputPath);
    if (decoder.state() == Base64Decoder::State::IllegalCharacter) {
        std::fprintf(stderr, "Illegal character '%c' in input file.\n",
                     static_cast<int>(decoder.illegalCharacter()));
    } else if (decoder.incomplete()) {
        std::fprintf(stderr, "Input file incomplete.\n");
    }
}

}  // namespace pdfbytes::encoding
