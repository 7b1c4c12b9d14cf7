// Stream object files encrypted with AES: the header is copied, the data is
// read back by openssl's own AES-CBC decryption, across chunk boundaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pdfbytes.h"
#include "security/aes_oracle.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;

// Writes object files to a scratch directory, runs encryptFileAES on them and checks both the
// output and the data length it reports. The AesFile tests take the normal path at several sizes:
// the first kHeader.size() bytes must come through unchanged, and opensslDecrypt must turn the
// rest back into the data. The AesFileShapes tests cover input without the expected stream line,
// paths that cannot be read or written, and files that must stay as they were.
const std::string kHeader = "7 0 obj\r\n<< /Length 8 0 R /Filter /FlateDecode >>\r\nstream\r\n";

// The first vector is taken by value, so the caller's own copy keeps its length.
std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// openssl's decryption of the bytes after the header, given the vector
// that leads them.
std::vector<uint8_t> opensslDecrypt(const std::string& dir, const std::vector<uint8_t>& stored,
                                    const std::vector<uint8_t>& key) {
    // stored must hold at least the 16 bytes of the vector, or these ranges run past its end. The
    // vector goes to openssl by -iv, so the file gets only what follows it.
    std::vector<uint8_t> iv(stored.begin(), stored.begin() + 16);
    writeFile(dir + "/cipher.bin", std::vector<uint8_t>(stored.begin() + 16, stored.end()));
    // The key length alone chooses the cipher: 32 bytes for AES-256, otherwise AES-128.
    int rc = runProgram({"/usr/bin/openssl", "enc", "-d",
                         key.size() == 32 ? "-aes-256-cbc" : "-aes-128-cbc", "-K", toHex(key),
                         "-iv", toHex(iv), "-in", dir + "/cipher.bin", "-out", dir + "/plain.bin"});
    EXPECT_EQ(rc, 0);
    return readFile(dir + "/plain.bin");
}

struct FileCase {
    int32_t revision;
    size_t dataSize;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << "R" << c.revision << "_" << c.dataSize;
}

class AesFile : public ::testing::TestWithParam<FileCase> {};

// Sizes around the cipher block and the 64 KiB read chunk.
INSTANTIATE_TEST_SUITE_P(Sizes, AesFile,
                         ::testing::Values(FileCase{6, 0}, FileCase{6, 1}, FileCase{6, 16},
                                           FileCase{6, 65535}, FileCase{6, 65536 + 7},
                                           FileCase{6, 200000}, FileCase{4, 70001}),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores here and wants
                             // each name once, so a pair of revision and size cannot be listed
                             // twice.
                             return "R" + std::to_string(info.param.revision) + "_" +
                                    std::to_string(info.param.dataSize);
                         });

TEST_P(AesFile, HeaderIsCopiedAndOpensslDecryptsTheData) {
    const auto& c = GetParam();
    std::string dir = scratchDir();
    AesEntries e = aesEntries("owner", "user", -4, randomBytes(16, 5), c.revision);
    ASSERT_EQ(e.result, 0);
    auto data = randomBytes(c.dataSize, 11);
    writeFile(dir + "/object.in", concat(bytesOf(kHeader), data));
    // -1 is no possible length, so the comparison further down also proves that the export set it.
    int64_t dataLength = -1;
    ASSERT_EQ(encryptFileAES((dir + "/object.in").c_str(), (dir + "/object.out").c_str(), 7, 0,
                             e.fileKey.data(), c.revision, &dataLength),
              PDFBYTES_AESFILE_DONE);
    auto written = readFile(dir + "/object.out");
    ASSERT_GE(written.size(), kHeader.size());
    EXPECT_EQ(std::string(written.begin(), written.begin() + kHeader.size()), kHeader);
    std::vector<uint8_t> stored(written.begin() + kHeader.size(), written.end());
    EXPECT_EQ(dataLength, static_cast<int64_t>(stored.size()));
    // The vector and the padded data: 65535 bytes give 16 + 4096 * 16 = 65552.
    EXPECT_EQ(stored.size(), 16 + (c.dataSize / 16 + 1) * 16);

    std::vector<uint8_t> key = e.fileKey;
    if (c.revision == 4) {
        // Object 7 and generation 0 have to match the encryptFileAES call above, because both
        // enter the key of revision 4.
        auto lines = runAesOracle({"objkey4", toHex(e.fileKey), "7", "0"});
        ASSERT_EQ(lines.size(), 1u);
        key = fromHex(lines[0]);
    }
    EXPECT_EQ(opensslDecrypt(dir, stored, key), data);
    // Both fail on Windows if the export left a file open.
    EXPECT_TRUE(std::filesystem::remove(dir + "/object.in"));
    EXPECT_TRUE(std::filesystem::remove(dir + "/object.out"));
}

TEST(AesFileShapes, WithoutStreamLineTheInputIsCopiedAndReported) {
    std::string dir = scratchDir();
    AesEntries e = aesEntries("owner", "user", -4, {}, 6);
    // Here the stream line ends in a bare LF where kHeader has CR LF. Nothing is taken as stream
    // data: the output equals the input, and the length is set to 0 instead of keeping its -1.
    std::string input = "7 0 obj\r\n<< >>\r\nstream\nnot after a CR LF line\r\n";
    writeFile(dir + "/in", input);
    int64_t dataLength = -1;
    EXPECT_EQ(encryptFileAES((dir + "/in").c_str(), (dir + "/out").c_str(), 7, 0, e.fileKey.data(),
                             6, &dataLength),
              PDFBYTES_AESFILE_NO_STREAM);
    EXPECT_EQ(readText(dir + "/out"), input);
    EXPECT_EQ(dataLength, 0);
}

TEST(AesFileShapes, FailuresAreReportedAndLeaveOutputsAlone) {
    std::string dir = scratchDir();
    AesEntries e = aesEntries("owner", "user", -4, {}, 6);
    writeFile(dir + "/in", kHeader + "data");
    writeFile(dir + "/existing", std::string("keep me"));
    int64_t dataLength = -1;
    // The calls made through run share dataLength, so the check for -1 after them shows that no
    // failure touched it.
    auto run = [&](const std::string& in, const std::string& out) {
        return encryptFileAES(in.c_str(), out.c_str(), 7, 0, e.fileKey.data(), 6, &dataLength);
    };
    // The input has to be opened before the output is created. In the other order a missing input
    // would still empty the existing file.
    EXPECT_EQ(run(dir + "/missing", dir + "/existing"), -500);
    EXPECT_EQ(run(dir, dir + "/existing"), -500);  // a folder is no input
    EXPECT_EQ(readText(dir + "/existing"), "keep me");
    // Opening the input for writing would destroy it before it is read. The second spelling, with
    // /./ in the path, shows that comparing the two names as text is not enough.
    EXPECT_EQ(run(dir + "/in", dir + "/in"), -501);
    EXPECT_EQ(run(dir + "/in", dir + "/./in"), -501);
    EXPECT_EQ(readText(dir + "/in"), kHeader + "data");
    EXPECT_EQ(run(dir + "/in", dir + "/no such folder/out"), -501);
    EXPECT_EQ(dataLength, -1);
    EXPECT_EQ(encryptFileAES(nullptr, "x", 7, 0, e.fileKey.data(), 6, nullptr),
              PDFBYTES_AES_REFUSED);
    // x and y need not exist: the bad argument alone has to decide the result. The null length
    // pointer is not the fault, since the full-disk test passes one too.
    EXPECT_EQ(encryptFileAES("x", "y", 7, 0, e.fileKey.data(), 2, nullptr), PDFBYTES_AES_REFUSED);
    EXPECT_EQ(encryptFileAES("x", "y", 7, 0, nullptr, 6, nullptr), PDFBYTES_AES_REFUSED);
}

#ifndef _WIN32
// /dev/full makes every write, or the final flush, fail.
TEST(AesFileShapes, AFullDiskIsAFailure) {
    std::string dir = scratchDir();
    AesEntries e = aesEntries("owner", "user", -4, {}, 6);
    writeFile(dir + "/in", kHeader + "data");
    // With four bytes of data, a buffered writer may meet the error only when it flushes at the
    // end, so the result has to take that last step into account.
    EXPECT_EQ(
        encryptFileAES((dir + "/in").c_str(), "/dev/full", 7, 0, e.fileKey.data(), 6, nullptr),
        PDFBYTES_AESFILE_WRITE_FAILED);
}
#endif

}  // namespace
