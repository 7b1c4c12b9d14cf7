/*
 * Encodes bytes to Base64 through the exported base64 and through the Base64Encoder class, and
 * checks the text, the line breaks and the error messages. Full lines hold 72 characters, made
 * from 54 bytes, and the last line ends with CR LF too. The class carries leftover bytes and the
 * place in the line from call to call, and finish writes what remains, so it comes once after the
 * last piece.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "child_export.h"
#include "encoding/base64_encoder.h"
#include "pdfbytes.h"
#include "support/file_handles.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(generator());
    }
    return bytes;
}

std::string encodeFile(const std::string& dir, const std::vector<uint8_t>& data) {
    writeFile(dir + "/in", data);
    // The result is 0 even when the output cannot be written, so the returned text is what callers
    // judge.
    EXPECT_EQ(base64((dir + "/in").c_str(), (dir + "/out").c_str()), 0);
    return readText(dir + "/out");
}

TEST(Base64Encode, SmallInputsGiveTheDocumentedText) {
    std::string dir = scratchDir();
    std::string line(72, 'A');
    // No input still gives a line end. 54 bytes fill one line with no empty line after it, and
    // byte 55 starts a second. 0xFB 0xFF 0xBF splits into 62, 63, 62, 63, the values written as +
    // and /.
    EXPECT_EQ(encodeFile(dir, {}), "\r\n");
    EXPECT_EQ(encodeFile(dir, {'M'}), "TQ==\r\n");
    EXPECT_EQ(encodeFile(dir, {'M', 'a'}), "TWE=\r\n");
    EXPECT_EQ(encodeFile(dir, {'M', 'a', 'n'}), "TWFu\r\n");
    EXPECT_EQ(encodeFile(dir, std::vector<uint8_t>(54, 0)), line + "\r\n");
    EXPECT_EQ(encodeFile(dir, std::vector<uint8_t>(55, 0)), line + "\r\nAA==\r\n");
    EXPECT_EQ(encodeFile(dir, {0xFB, 0xFF, 0xBF}), "+/+/\r\n");
}

// Lines of exactly 72 characters but the last, each ended by "\r\n", and the
// text decodes with coreutils to the input. Sizes cross the line length and
// the encoder's read size (64800 bytes).
TEST(Base64Encode, OutputDecodesWithCoreutilsAndHasFullLines) {
    std::string dir = scratchDir();
    for (size_t size :
         {1, 2, 3, 53, 54, 55, 56, 108, 109, 1000, 64799, 64800, 64801, 129601, 300000}) {
        SCOPED_TRACE(size);
        auto data = randomBytes(size, static_cast<uint32_t>(size));
        std::string text = encodeFile(dir, data);
        // For 55 bytes: 57 / 3 * 4 = 76 characters, 147 / 72 = 2 lines, and 76 + 4 = 80 bytes in
        // all.
        size_t characters = (size + 2) / 3 * 4;
        size_t lines = (characters + 71) / 72;
        // This has to stop the test, because substr below throws when its start lies beyond the
        // text.
        ASSERT_EQ(text.size(), characters + 2 * lines);
        for (size_t at = 0, line = 0; line < lines; ++line) {
            size_t length = std::min<size_t>(72, characters - 72 * line);
            ASSERT_EQ(text.substr(at + length, 2), "\r\n") << "line " << line;
            ASSERT_EQ(text.substr(at, length).find_first_of("\r\n"), std::string::npos);
            at += length + 2;
        }
        // The option i lets coreutils skip the CRs. A failure stops here, as decoded could still
        // hold the bytes of the previous size.
        ASSERT_EQ(runProgram({"/usr/bin/base64", "-di", dir + "/out"}, dir + "/decoded"), 0);
        EXPECT_EQ(readFile(dir + "/decoded"), data);
    }
}

TEST(Base64Encoder, PiecesOfAnySizeGiveTheTextOfOnePiece) {
    using encoding::Base64Encoder;
    auto data = randomBytes(5000, 1);
    auto encodeInPieces = [&](std::mt19937* pieces) {
        Base64Encoder encoder;
        std::vector<uint8_t> text(Base64Encoder::maxEncodedSize(data.size()) + 8);
        size_t written = 0;
        for (size_t at = 0; at < data.size();) {
            // Random pieces have 0 to 129 bytes, so one can be empty or cross two line ends.
            size_t piece =
                pieces ? std::min<size_t>((*pieces)() % 130, data.size() - at) : data.size();
            auto out = std::span(text).subspan(written);
            // The encoder gets just the bound for this piece, which must cover carried bytes and
            // line breaks. first() needs that much room left in text.
            size_t bound = Base64Encoder::maxEncodedSize(piece);
            written += encoder.encode(std::span(data).subspan(at, piece), out.first(bound));
            at += piece;
        }
        // 5000 is 3 * 1666 + 2, so two bytes are left for finish to pad.
        written += encoder.finish(std::span(text).subspan(written, Base64Encoder::kMaxFinishSize));
        text.resize(written);
        return text;
    };
    auto whole = encodeInPieces(nullptr);
    for (uint32_t seed = 0; seed < 20; ++seed) {
        std::mt19937 pieces(seed);
        EXPECT_EQ(encodeInPieces(&pieces), whole) << seed;
    }
}

TEST(Base64Encode, MissingInputAndUnwritableOutputAreReportedOnStandardError) {
    std::string dir = scratchDir();
    writeFile(dir + "/in", "abc");
    auto missing = runExportInChild("base64", dir + "/missing", dir + "/out", dir);
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_EQ(missing.standardError, "Cannot open input file " + dir + "/missing\n");
    EXPECT_FALSE(fileExists(dir + "/out"));
    // A folder is no input file, also where it opens as a stream.
    EXPECT_EQ(runExportInChild("base64", dir, dir + "/out", dir).standardError,
              "Cannot open input file " + dir + "\n");
    EXPECT_FALSE(fileExists(dir + "/out"));
    auto unwritable = runExportInChild("base64", dir + "/in", dir + "/no/dir/out", dir);
    EXPECT_EQ(unwritable.standardError, "Cannot open output file " + dir + "/no/dir/out\n");
    EXPECT_EQ(runExportInChild("base64", "(null)", dir + "/out", dir).standardError,
              "Cannot open input file (null)\n");
    // In this process: nothing is left open.
    size_t descriptors = openDescriptorCount();
    // The input is already open when the output fails, so it has to be closed on this path too.
    EXPECT_EQ(base64((dir + "/in").c_str(), (dir + "/no/dir/out").c_str()), 0);
    EXPECT_EQ(base64((dir + "/in").c_str(), (dir + "/out").c_str()), 0);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(deleteSucceeds(dir + "/in"));
    EXPECT_TRUE(deleteSucceeds(dir + "/out"));
}

}  // namespace
}  // namespace pdfbytes::testing
