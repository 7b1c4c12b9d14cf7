// Stream files past 2 GiB: positions and counts are 64-bit all the way, and a
// data length that the host's 32-bit variable cannot hold is refused rather
// than wrapped.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "support/test_support.h"

namespace {

using pdfbytes::testing::removeTree;
using pdfbytes::testing::scratchDir;

// 2147483655, which is 8 more than the largest int32_t. Wrapped into 32 bits it would turn into
// -2147483641.
constexpr uint64_t kPastTwoGibibytes = (uint64_t{1} << 31) + 7;

// A dictionary and then zeros, without writing the zeros: the file is sparse.
std::string writeSparseStreamObject(const std::string& path, const std::string& header) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << header;
    }
    // The block above has closed the stream by now, so the header is on file before the size is
    // changed.
    std::filesystem::resize_file(path, header.size() + kPastTwoGibibytes);
    return path;
}

// A zlib stream that inflates to kPastTwoGibibytes zero bytes.
std::vector<uint8_t> zerosStream() {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 1), Z_OK);
    std::vector<uint8_t> zeros(1 << 20, 0);
    std::vector<uint8_t> out(1 << 20);
    std::vector<uint8_t> stream;
    uint64_t left = kPastTwoGibibytes;
    int flush = Z_NO_FLUSH;
    do {
        // Full blocks of 1 MiB until the rest is smaller: 2048 rounds take 2147483648 bytes, and
        // round 2049 takes the last 7 and passes Z_FINISH.
        size_t take = left < zeros.size() ? static_cast<size_t>(left) : zeros.size();
        left -= take;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(take);
        do {
            z.next_out = out.data();
            // A full output buffer may mean that deflate has more to give, so it is called again
            // with fresh room. Only when space is left over has it taken all the input of this
            // round or, with Z_FINISH, ended the stream.
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            stream.insert(stream.end(), out.data(), out.data() + (out.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return stream;
}

class LargeStreamFiles : public ::testing::Test {
  protected:
    void SetUp() override {
#ifdef PDFBYTES_SANITIZED
        GTEST_SKIP() << "2 GiB of I/O is left to the optimised builds";
#endif
        dir_ = scratchDir();
    }
    void TearDown() override {
        removeTree(dir_);
    }
    std::string dir_;
};

TEST_F(LargeStreamFiles, CopiedDataPastTheIntRangeIsWrittenButItsLengthRefused) {
    const std::string header = "<< /Length 9 0 R >>\r\nstream\r\n";
    std::string in = writeSparseStreamObject(dir_ + "/large.in", header);
    std::string out = dir_ + "/large.out";
    // An arbitrary mark: the refused call must leave the caller's variable as it was, although the
    // output file is written in full.
    int32_t length = 1234;
    EXPECT_EQ(zipFile(in.c_str(), out.c_str(), "", &length), PDFBYTES_ZIP_TOO_LONG);
    EXPECT_EQ(length, 1234);
    EXPECT_EQ(std::filesystem::file_size(out), header.size() + kPastTwoGibibytes);
    EXPECT_TRUE(std::filesystem::remove(out));  // closed: Windows cannot delete an open file
    EXPECT_TRUE(std::filesystem::remove(in));
}

TEST_F(LargeStreamFiles, InflatesAStreamWhoseDataPassesTwoGibibytes) {
    std::string in = dir_ + "/zeros.z";
    std::string out = dir_ + "/zeros.out";
    pdfbytes::testing::writeFile(in, zerosStream());
    EXPECT_EQ(unzipFile(in.c_str(), out.c_str()), PDFBYTES_UNZIP_DONE);
    // Fatal on a mismatch, because the seek below counts on this size.
    ASSERT_EQ(std::filesystem::file_size(out), kPastTwoGibibytes);
    std::ifstream check(out, std::ios::binary);
    check.seekg(static_cast<std::streamoff>(kPastTwoGibibytes - 16));
    // Filled with 'x' beforehand, so that a short read leaves bytes that are not zero and fails
    // the comparison.
    std::vector<char> tail(16, 'x');
    check.read(tail.data(), 16);
    EXPECT_EQ(tail, std::vector<char>(16, 0));
    check.close();
    EXPECT_TRUE(std::filesystem::remove(out));
}

}  // namespace
