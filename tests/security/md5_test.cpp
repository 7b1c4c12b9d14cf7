#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pdfbytes.h"
#include "security/md5.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;
namespace security = pdfbytes::security;

// The expectation on 0 does not tell success from refusal; a refused call shows up when the caller
// compares the text.
std::string md5StringHex(std::span<const uint8_t> data) {
    uint8_t digest[16];
    EXPECT_EQ(MD5String(data.data(), static_cast<int32_t>(data.size()), digest), 0);
    return toHex(digest);
}

// hashlib's digests of the first n bytes of a file, for each n.
std::vector<std::string> hashlibPrefixDigests(const std::string& path,
                                              const std::vector<size_t>& lengths) {
    // The script reads the file once and prints one digest per length in argument order, so line k
    // belongs to lengths[k]. One run for all lengths avoids starting Python hundreds of times.
    std::vector<std::string> argv{PDFBYTES_PYTHON, "-c",
                                  "import hashlib, sys\n"
                                  "data = open(sys.argv[1], 'rb').read()\n"
                                  "for n in sys.argv[2:]:\n"
                                  "    print(hashlib.md5(data[:int(n)]).hexdigest())\n",
                                  path};
    for (size_t n : lengths) {
        argv.push_back(std::to_string(n));
    }
    return outputLines(argv);
}

TEST(MD5String, Rfc1321TestSuite) {
    // The 62-byte message fits one 64-byte block but leaves no room for the padding byte and the
    // 8-byte length, so padding takes a second block. The 80-byte one already fills more than a
    // block with data.
    const struct {
        const char* message;
        const char* digest;
    } suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890"
         "1234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : suite) {
        EXPECT_EQ(md5StringHex(bytesOf(c.message)), c.digest) << '"' << c.message << '"';
    }
}

TEST(MD5String, AgreesWithHashlibOnEveryLengthAndBlockBoundary) {
    std::string dir = scratchDir();
    auto data = randomBytes(200'000, 1321);
    // Runs of zero bytes too: the data is never taken as text.
    std::fill(data.begin() + 300, data.begin() + 1400, 0);
    writeFile(dir + "/data.bin", data);
    std::vector<size_t> lengths;
    // Covers the places where padding needs another block (from 55 to 56 bytes, and again from 119
    // to 120) and the block ends at 64, 128 and 192.
    for (size_t n = 0; n <= 200; ++n) {
        lengths.push_back(n);
    }
    for (size_t n : {255, 256, 257, 447, 448, 449, 511, 512, 1000, 1023, 1024, 1025, 1400, 65535,
                     65536, 65537, 131072, 200'000}) {
        lengths.push_back(n);
    }
    auto expected = hashlibPrefixDigests(dir + "/data.bin", lengths);
    // Stops here if the script failed and returned no lines, since the loop indexes both vectors
    // together.
    ASSERT_EQ(expected.size(), lengths.size());
    for (size_t k = 0; k < lengths.size(); ++k) {
        EXPECT_EQ(md5StringHex(std::span(data).first(lengths[k])), expected[k])
            << "length " << lengths[k];
    }
}

TEST(MD5String, NegativeLengthOrNullAreasWriteNothing) {
    const uint8_t data[4] = {1, 2, 3, 4};
    // One byte more than a digest needs; the last one is a guard against writing past 16.
    uint8_t digest[17];
    std::fill(std::begin(digest), std::end(digest), 0xAA);
    EXPECT_EQ(MD5String(data, -1, digest), 0);
    EXPECT_EQ(MD5String(data, INT32_MIN, digest), 0);
    EXPECT_EQ(MD5String(nullptr, 4, digest), 0);
    // Looked at once after three refused calls: a write by one of them would have replaced the
    // marker.
    for (uint8_t b : digest) {
        EXPECT_EQ(b, 0xAA);
    }
    EXPECT_EQ(MD5String(data, 4, nullptr), 0);
    // No data at all is the empty message, and exactly 16 bytes are written.
    EXPECT_EQ(MD5String(nullptr, 0, digest), 0);
    EXPECT_EQ(toHex(std::span(digest).first(16)), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(digest[16], 0xAA);
}

TEST(MD5Context, UpdatesInPiecesEqualOnePassAndFinalWipesTheContext) {
    // 300 bytes are enough for the largest split, 140 + 65 = 205, and still leave a third piece.
    auto data = randomBytes(300, 7);
    auto whole = security::md5(data);
    // First pieces up to 140 leave the context's block at every fill level, and the second piece
    // then stops short of, meets or passes the block end. For example, 63 + 1 completes a block
    // exactly, while 63 + 65 completes two.
    for (size_t first = 0; first <= 140; ++first) {
        for (size_t second : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}}) {
            // A new context for each split, as the final step clears it and it must be initialised
            // before use.
            security::MD5Context context;
            security::MD5Init(context);
            auto rest = std::span<const uint8_t>(data);
            security::MD5Update(context, rest.first(first));
            security::MD5Update(context, rest.subspan(first, second));
            // An empty update in the middle must change neither the buffered bytes nor the length
            // count.
            security::MD5Update(context, {});
            security::MD5Update(context, rest.subspan(first + second));
            security::MD5Digest digest;
            security::MD5Final(digest, context);
            ASSERT_EQ(digest, whole) << first << "+" << second;
            // Looks at the raw object bytes, so buffered message data or chaining values left
            // anywhere in the context would be found.
            const auto* raw = reinterpret_cast<const uint8_t*>(&context);
            ASSERT_TRUE(std::all_of(raw, raw + sizeof context, [](uint8_t b) { return b == 0; }));
        }
    }
}

// Holds no state; the parameter is the size of the file in bytes.
class MD5FileSizes : public ::testing::TestWithParam<size_t> {};

// Sizes around 2000 bytes (a chunk size hosts read files in) and the
// library's own 64 KiB read chunk.
INSTANTIATE_TEST_SUITE_P(AroundChunks, MD5FileSizes,
                         ::testing::Values(0, 1, 1999, 2000, 2001, 4000, 6000, 65535, 65536, 65537,
                                           128000, 131072, 1'000'001));

TEST_P(MD5FileSizes, AgreesWithHashlibAndMD5String) {
    std::string path = scratchDir() + "/input.bin";
    auto data = randomBytes(GetParam(), static_cast<uint32_t>(GetParam()));
    writeFile(path, data);
    auto expected = hashlibPrefixDigests(path, {GetParam()});
    ASSERT_EQ(expected.size(), 1u);

    uint8_t digest[16] = {};
    EXPECT_EQ(MD5File(path.c_str(), digest), PDFBYTES_MD5FILE_DONE);
    EXPECT_EQ(toHex(digest), expected[0]);
    EXPECT_EQ(toHex(digest), md5StringHex(data));
    // Removing fails on Windows while the file is still open.
    EXPECT_TRUE(std::filesystem::remove(path));
}

TEST(MD5File, MissingFileGivesZeroAndLeavesTheDigestAlone) {
    std::string dir = scratchDir();
    int descriptors = openDescriptorCount();
    uint8_t digest[16];
    std::fill(std::begin(digest), std::end(digest), 0x5A);
    EXPECT_EQ(MD5File((dir + "/missing.bin").c_str(), digest), PDFBYTES_MD5FILE_FAILED);
    EXPECT_EQ(MD5File((dir + "/no/such/folder/x.bin").c_str(), digest), PDFBYTES_MD5FILE_FAILED);
    EXPECT_EQ(MD5File(nullptr, digest), PDFBYTES_MD5FILE_FAILED);
    // A folder opens as a stream on Linux but reads nothing: no digest either.
    EXPECT_EQ(MD5File(dir.c_str(), digest), PDFBYTES_MD5FILE_FAILED);
    for (uint8_t b : digest) {
        EXPECT_EQ(b, 0x5A);
    }
    writeFile(dir + "/present.bin", std::string("abc"));
    EXPECT_EQ(MD5File((dir + "/present.bin").c_str(), nullptr), PDFBYTES_MD5FILE_FAILED);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(std::filesystem::remove(dir + "/present.bin"));
}

TEST(MD5File, ClosesTheFileItRead) {
    std::string path = scratchDir() + "/input.bin";
    writeFile(path, randomBytes(5000, 3));
    int descriptors = openDescriptorCount();
    uint8_t digest[16];
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(MD5File(path.c_str(), digest), PDFBYTES_MD5FILE_DONE);
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(std::filesystem::remove(path));
}

}  // namespace
