/*
 * Encrypts small files through the exported encryptFile and compares the whole output, byte for
 * byte, with bytes built separately. Input is copied up to and including the first line that is
 * exactly "stream\r\n", and the rest is encrypted as one run. The reference for the encrypted part
 * is the Python oracle in one test and the in-memory export in others. The export returns 0 on
 * success and on failure alike, so the tests judge it by the files it leaves, and the last one
 * also calls the library's own function, which tells the failures apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pdfbytes.h"
#include "security/file_encryption.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;

// Sixteen bytes serve both key lengths in use: with length 5 just 01 23 45 67 89 counts, with 16
// the whole array.
const std::vector<uint8_t> kFileKey = fromHex("0123456789abcdeffedcba9876543210");

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The in-memory export over the same bytes in one pass.
std::vector<uint8_t> encryptedInMemory(std::vector<uint8_t> data, int32_t object,
                                       int32_t generation, int32_t keyLength) {
    // Works in place on the by-value copy, so the caller's vector stays plain and can be used
    // again for the next comparison.
    encryptPDFContent(data.data(), static_cast<int32_t>(data.size()), object, generation,
                      kFileKey.data(), 0, 0, keyLength);
    return data;
}

// Both files are removed again, so a test can call this many times with the same folder and no
// output of an earlier call can be mistaken for a new one.
std::vector<uint8_t> encryptThroughFile(const std::string& dir, const std::vector<uint8_t>& input,
                                        int32_t object, int32_t generation, int32_t keyLength) {
    std::string in = dir + "/object.in", out = dir + "/object.out";
    writeFile(in, input);
    // A failed call returns 0 as well, so this proves little by itself; the callers' comparison of
    // the returned bytes is the real check.
    EXPECT_EQ(
        encryptFile(in.c_str(), out.c_str(), object, generation, kFileKey.data(), 0, 0, keyLength),
        0);
    auto written = readFile(out);
    // Both fail on Windows if the export left a file open.
    EXPECT_TRUE(std::filesystem::remove(in));
    EXPECT_TRUE(std::filesystem::remove(out));
    return written;
}

TEST(EncryptFile, HeaderLinesAreCopiedAndTheDataAfterStreamIsEncrypted) {
    auto header = bytesOf("12 0 obj\r\n<< /Length 4 >>\r\nstream\r\n");
    // The data holds a line end of its own, which must be encrypted like any other byte instead of
    // being treated as a line to copy.
    auto data = bytesOf("q\r\nQ");
    auto written = encryptThroughFile(scratchDir(), concat(header, data), 12, 0, 5);
    // The oracle gets the same five key bytes, object 12 and generation 0, so this comparison does
    // not rest on the library's own cipher code.
    auto expected =
        runSecurityOracle({"object", toHex(std::span(kFileKey).first(5)), "12", "0", toHex(data)});
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_EQ(toHex(written), toHex(header) + expected[0]);
}

TEST(EncryptFile, WithoutAStreamLineTheOutputIsAnExactCopy) {
    std::string dir = scratchDir();
    // Near misses of the keyword line: no input, a bare line feed, text or spaces before the word,
    // a missing line feed, and no line end. In the last text two zero bytes precede the word. Its
    // length of 21 (11 + 2 + 8) is given explicitly, because a string built from the literal alone
    // would end at the first zero byte.
    for (const std::string& text :
         {std::string(""), std::string("1 0 obj\r\n<< >>\r\nstream\nabc"),
          std::string("x stream\r\n  stream\r\nstream\r"), std::string("stream"),
          std::string("endstream\r\n\0\0stream\r\n", 21) + std::string(70000, 's')}) {
        auto input = bytesOf(text);
        EXPECT_EQ(encryptThroughFile(dir, input, 3, 0, 16), input) << text.substr(0, 30);
    }
}

TEST(EncryptFile, LongLinesAreTakenIn1999BytePieces) {
    std::string dir = scratchDir();
    auto data = randomBytes(100, 8);
    // The keyword starts a new piece after 1999 bytes, so it counts as a line.
    auto split = bytesOf(std::string(1999, 'x') + "stream\r\n");
    // The first 1999 bytes are all x, so the next piece is exactly "stream\r\n" and encryption
    // starts right after it.
    EXPECT_EQ(encryptThroughFile(dir, concat(split, data), 4, 0, 16),
              concat(split, encryptedInMemory(data, 4, 0, 16)));
    // Here the keyword ends a 1999-byte piece, which is not the keyword line.
    auto joined = bytesOf(std::string(1991, 'x') + "stream\r\n");
    auto later = bytesOf("stream\r\n");
    // The second keyword line starts a fresh piece and is the one that counts; both are copied and
    // just the 100 data bytes change.
    EXPECT_EQ(encryptThroughFile(dir, concat(concat(joined, later), data), 4, 0, 16),
              concat(concat(joined, later), encryptedInMemory(data, 4, 0, 16)));
}

TEST(EncryptFile, ChunkedDataEqualsOnePassForEverySizeAroundTheChunks) {
    std::string dir = scratchDir();
    // 65528 and 65529 end the header 8 and 7 bytes short of 65536, so the data starts just before
    // that boundary; 70000 puts the start beyond it.
    for (size_t headerSize : {30, 65528, 65529, 70000}) {
        // Short lines filling the header, then the keyword line.
        std::string header;
        while (header.size() + 8 < headerSize) {
            // Leaves room for the 8-byte keyword line, so the header gets exactly headerSize
            // bytes. For 30 this is one line of 22 bytes, then the keyword line.
            size_t line = std::min<size_t>(61, headerSize - 8 - header.size());
            header += std::string(line - 1, 'h') + "\n";
        }
        header += "stream\r\n";
        for (size_t dataSize : {0, 1, 1999, 2000, 2001, 65535, 65536, 65537, 300'001}) {
            auto data = randomBytes(dataSize, static_cast<uint32_t>(dataSize + headerSize));
            auto written = encryptThroughFile(dir, concat(bytesOf(header), data), 0x123456, 2, 16);
            // Shows that the two exports agree at these sizes; whether the key stream itself is
            // right is settled against the oracle above.
            ASSERT_EQ(written, concat(bytesOf(header), encryptedInMemory(data, 0x123456, 2, 16)))
                << "header " << header.size() << " data " << dataSize;
        }
    }
}

TEST(EncryptFile, ReplacesAnExistingOutput) {
    std::string dir = scratchDir();
    std::string in = dir + "/in", out = dir + "/out";
    writeFile(in, std::string("stream\r\nab"));
    writeFile(out, std::string(5000, 'z'));
    encryptFile(in.c_str(), out.c_str(), 1, 0, kFileKey.data(), 0, 0, 5);
    // 8 header bytes and 2 data bytes: nothing of the 5000 old bytes may remain behind them.
    EXPECT_EQ(readFile(out).size(), 10u);
}

TEST(EncryptFile, MissingInputOrUnwritableOutputWritesNothingAndLeavesNoFileOpen) {
    std::string dir = scratchDir();
    std::string in = dir + "/in", out = dir + "/out";
    writeFile(in, std::string("stream\r\nabc"));
    // Taken before the failing calls and compared at the end, so a stream left open on one of
    // these paths shows up as a higher count.
    int descriptors = openDescriptorCount();
    const uint8_t* key = kFileKey.data();

    EXPECT_EQ(encryptFile((dir + "/missing").c_str(), out.c_str(), 1, 0, key, 0, 0, 5), 0);
    EXPECT_FALSE(fileExists(out));
    EXPECT_EQ(encryptFile(in.c_str(), (dir + "/no/folder/out").c_str(), 1, 0, key, 0, 0, 5), 0);
    // The output path is an existing folder, which cannot be opened for writing.
    EXPECT_EQ(encryptFile(in.c_str(), dir.c_str(), 1, 0, key, 0, 0, 5), 0);
    EXPECT_EQ(encryptFile(nullptr, out.c_str(), 1, 0, key, 0, 0, 5), 0);
    EXPECT_EQ(encryptFile(in.c_str(), nullptr, 1, 0, key, 0, 0, 5), 0);
    // Lengths of zero, above 16 and below zero are refused before an output file appears.
    for (int32_t keyLength : {0, 17, -3}) {
        EXPECT_EQ(encryptFile(in.c_str(), out.c_str(), 1, 0, key, 0, 0, keyLength), 0);
    }
    EXPECT_EQ(encryptFile(in.c_str(), out.c_str(), 1, 0, nullptr, 0, 0, 5), 0);
    EXPECT_FALSE(fileExists(out));

    // Inside the library the cases stay apart.
    namespace security = pdfbytes::security;
    auto objectKey = security::objectKey(std::span(kFileKey).first(5), 1, 0);
    EXPECT_EQ(security::encryptFile((dir + "/missing").c_str(), out.c_str(), objectKey),
              security::FileEncryptionResult::inputNotOpened);
    // A folder opens as a stream on Linux; it is no input on either binary.
    EXPECT_EQ(security::encryptFile(dir.c_str(), out.c_str(), objectKey),
              security::FileEncryptionResult::inputNotOpened);
    EXPECT_FALSE(fileExists(out));
    EXPECT_EQ(security::encryptFile(in.c_str(), (dir + "/no/out").c_str(), objectKey),
              security::FileEncryptionResult::outputNotOpened);
    // A successful call comes last: it shows that the input is still usable after the failures and
    // creates the output that is removed below.
    EXPECT_EQ(security::encryptFile(in.c_str(), out.c_str(), objectKey),
              security::FileEncryptionResult::done);
    // On Windows both counts are -1 and this holds trivially; there the two removals do the
    // checking.
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(std::filesystem::remove(in));
    EXPECT_TRUE(std::filesystem::remove(out));
}

}  // namespace
