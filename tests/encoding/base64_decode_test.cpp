/*
 * Decodes Base64 text through the exported esab64 and through the Base64Decoder class, and
 * compares bytes, messages and open files. Text comes from coreutils, from the library's own
 * encoder or from fixed cases. esab64 works from file to file and returns 0 on failure too, so the
 * tests look at the output file and, through a child process, at standard error. The class keeps
 * an unfinished group between calls, which the test with random piece sizes relies on.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "child_export.h"
#include "encoding/base64_decoder.h"
#include "pdfbytes.h"
#include "support/file_handles.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

std::string randomText(size_t size, uint32_t seed) {
    // A fixed seed gives the same bytes again, so a test can rebuild its data for the comparison.
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator());
    }
    return bytes;
}

// Base64 of data by an independent encoder (coreutils), without breaks.
std::string coreutilsBase64(const std::string& dir, const std::string& data) {
    writeFile(dir + "/plain", data);
    EXPECT_EQ(runProgram({"/usr/bin/base64", "-w", "0", dir + "/plain"}, dir + "/encoded"), 0);
    return readText(dir + "/encoded");
}

std::string rewrap(const std::string& text, size_t width, const std::string& separator) {
    // The separator also follows the last piece; an empty text stays empty.
    std::string out;
    for (size_t at = 0; at < text.size(); at += width) {
        out += text.substr(at, width) + separator;
    }
    return out;
}

std::string decodeFile(const std::string& dir, const std::string& text) {
    writeFile(dir + "/text", text);
    EXPECT_EQ(esab64((dir + "/text").c_str(), (dir + "/decoded").c_str()), 0);
    return readText(dir + "/decoded");
}

TEST(Base64Decode, RestoresTheDataWhateverTheLineBreaksAndBlanks) {
    std::string dir = scratchDir();
    for (size_t size : {0, 1, 2, 3, 100, 70000}) {
        std::string data = randomText(size, static_cast<uint32_t>(size));
        std::string plain = coreutilsBase64(dir, data);
        // Width 1 breaks after each character, 4 between groups, 3 and 5 inside them. The longest
        // text has 93336 characters, so a width of 1048576 leaves it on one line.
        for (size_t width : std::vector<size_t>{1, 3, 4, 5, 71, 72, 76, size_t{1} << 20}) {
            // The control bytes 0x01, 0x1F and 0x00 are skipped like blanks. The last string needs
            // its length, as the zero byte would otherwise end it.
            for (const std::string& separator :
                 std::vector<std::string>{"\r\n", "\n", " \t", std::string("\x01\x1f\x00", 3)}) {
                SCOPED_TRACE(std::to_string(size) + " bytes, width " + std::to_string(width));
                EXPECT_EQ(decodeFile(dir, " " + rewrap(plain, width, separator)), data);
            }
        }
        // The library's own encoder, 72 characters a line.
        writeFile(dir + "/plain", data);
        ASSERT_EQ(base64((dir + "/plain").c_str(), (dir + "/encoded").c_str()), 0);
        EXPECT_EQ(decodeFile(dir, readText(dir + "/encoded")), data);
    }
}

struct DecodeCase {
    const char* name;
    std::string text;
    std::string bytes;
    std::string message;
};

std::vector<DecodeCase> decodeCases() {
    const std::string illegal = "Illegal character '";
    const std::string incomplete = "Input file incomplete.\n";
    // A pad in the first or second place counts as 0: =UJD gives 0 << 2 | 20 >> 4 = 0x01, then
    // 0x42 and 0x43. In the third or fourth place it shortens the group to one or two bytes and
    // ends the decoding, so the star behind QQ== goes unreported. An illegal character or a
    // missing rest drops the group it falls in, while the groups before it stay in the output.
    return {
        {"three bytes", "QUJD", "ABC", ""},
        {"one pad", "QUJDREU=", "ABCDE", ""},
        {"two pads", "QUJDRA==", "ABCD", ""},
        {"nothing", "", "", ""},
        {"only blanks", " \t\r\n\x01", "", ""},
        {"group across a line end", "QU\r\nJD", "ABC", ""},
        {"pad first", "=UJD", std::string("\x01\x42\x43", 3), ""},
        {"pad second", "Q=JD", std::string("\x40\x02\x43", 3), ""},
        {"pad third", "QU=DQUJD", "A", ""},
        {"pad fourth", "QUJ=QUJD", "AB", ""},
        {"all pads", "====", std::string(1, '\0'), ""},
        {"text after a short group is ignored", "QQ==QUJD*", "A", ""},
        {"illegal star", "QUJDQU*JD", "ABC", illegal + "*' in input file.\n"},
        {"illegal 0xFF", "QUJD\xFF", "ABC", illegal + "\xFF' in input file.\n"},
        {"illegal DEL", " QUJD\x7F", "ABC", illegal + "\x7F' in input file.\n"},
        {"illegal dash", "QU-J", "", illegal + "-' in input file.\n"},
        {"five characters", "QUJDR", "ABC", incomplete},
        {"seven characters", "QUJDREU", "ABC", incomplete},
        {"incomplete with blanks", "QUJD QQ=\r\n", "ABC", incomplete},
    };
}

// Output bytes and the message on standard error, from a child process.
TEST(Base64Decode, CasesGiveTheirBytesAndMessage) {
    std::string dir = scratchDir();
    for (const auto& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "/text", c.text);
        auto run = runExportInChild("esab64", dir + "/text", dir + "/decoded", dir);
        // Illegal and incomplete text exits with 0 as well; the message is what tells them apart.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(readText(dir + "/decoded"), c.bytes);
        EXPECT_EQ(run.standardError, c.message);
    }
}

TEST(Base64Decoder, PiecesOfAnySizeGiveTheBytesOfOnePiece) {
    using encoding::Base64Decoder;
    std::string dir = scratchDir();
    // 3000 bytes make 1000 whole groups without a pad, which would end the decoding early. The
    // added QQ= leaves a group open, so incomplete() is true and no byte is added.
    std::string text = rewrap(coreutilsBase64(dir, randomText(3000, 4)), 61, "\r\n") + "QQ=";
    auto decodeInPieces = [&](std::mt19937* pieces) {
        Base64Decoder decoder;
        std::string bytes;
        for (size_t at = 0; at < text.size();) {
            size_t piece =
                pieces ? std::min<size_t>((*pieces)() % 23, text.size() - at) : text.size();
            // The buffer is just the bound for this piece, which must allow for a group begun
            // earlier: one character can complete it and release three bytes.
            std::vector<uint8_t> out(Base64Decoder::maxDecodedSize(piece));
            auto in = std::span(reinterpret_cast<const uint8_t*>(text.data()) + at, piece);
            size_t written = decoder.decode(in, out);
            bytes.append(reinterpret_cast<const char*>(out.data()), written);
            at += piece;
        }
        EXPECT_TRUE(decoder.incomplete());
        return bytes;
    };
    auto whole = decodeInPieces(nullptr);
    EXPECT_EQ(whole, randomText(3000, 4));
    for (uint32_t seed = 0; seed < 20; ++seed) {
        std::mt19937 pieces(seed);
        EXPECT_EQ(decodeInPieces(&pieces), whole) << seed;
    }
}

TEST(Base64Decode, MissingInputAndUnwritableOutputAreReportedOnStandardError) {
    std::string dir = scratchDir();
    writeFile(dir + "/text", "QUJD");
    auto missing = runExportInChild("esab64", dir + "/missing", dir + "/out", dir);
    EXPECT_EQ(missing.standardError, "Cannot open input file " + dir + "/missing\n");
    // The input is tried first: when it fails, no output file is made.
    EXPECT_FALSE(fileExists(dir + "/out"));
    // A folder is no input file, also where it opens as a stream.
    EXPECT_EQ(runExportInChild("esab64", dir, dir + "/out", dir).standardError,
              "Cannot open input file " + dir + "\n");
    EXPECT_FALSE(fileExists(dir + "/out"));
    auto unwritable = runExportInChild("esab64", dir + "/text", dir + "/no/dir/out", dir);
    EXPECT_EQ(unwritable.standardError, "Cannot open output file " + dir + "/no/dir/out\n");
    // The count spans two failing calls, one stopping at the output file and one at the star. The
    // second call creates out, which is why it can be deleted below.
    size_t descriptors = openDescriptorCount();
    EXPECT_EQ(esab64((dir + "/text").c_str(), (dir + "/no/dir/out").c_str()), 0);
    writeFile(dir + "/bad", "QUJD*");
    EXPECT_EQ(esab64((dir + "/bad").c_str(), (dir + "/out").c_str()), 0);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(deleteSucceeds(dir + "/text"));
    EXPECT_TRUE(deleteSucceeds(dir + "/bad"));
    EXPECT_TRUE(deleteSucceeds(dir + "/out"));
}

}  // namespace
}  // namespace pdfbytes::testing
