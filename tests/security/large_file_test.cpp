// Files past 2 GiB, where 32-bit positions or counts would wrap. The inputs
// are sparse, so they cost little disk until the output is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pdfbytes.h"
#include "security/md5.h"
#include "security/oracle.h"
#include "security/rc4.h"
#include "security/security_handler.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;
namespace security = pdfbytes::security;

// 2147487747 bytes, above the largest signed 32-bit value. The odd 4099 also leaves a partial
// block at the end for block sizes such as 2000, 65536 or 1 MiB.
constexpr uint64_t kLargeSize = (uint64_t{1} << 31) + 4099;
const std::string kHeader = "9 0 obj\r\n<< /Length 2147487747 >>\r\nstream\r\n";

// A header, zeros, and a random tail of 16 bytes at the very end.
std::vector<uint8_t> writeSparseInput(const std::string& path) {
    writeFile(path, kHeader);
    // Growing the file fills the gap with zeros, which a file system with sparse files need not
    // store.
    std::filesystem::resize_file(path, kLargeSize);
    auto tail = randomBytes(16, 2024);
    // Opening for input and output keeps the contents; output alone would empty the file. The
    // stream is flushed and closed when the function returns, before the file is read.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(kLargeSize - tail.size()));
    file.write(reinterpret_cast<const char*>(tail.data()),
               static_cast<std::streamsize>(tail.size()));
    return tail;
}

// Reads in blocks of 1 MiB until an empty read, so memory use stays small. A failed run gives an
// empty string, which cannot equal a 32-digit digest.
std::string hashlibFileDigest(const std::string& path) {
    auto lines = outputLines({PDFBYTES_PYTHON, "-c",
                              "import hashlib, sys\n"
                              "h = hashlib.md5()\n"
                              "with open(sys.argv[1], 'rb') as f:\n"
                              "    for block in iter(lambda: f.read(1 << 20), b''):\n"
                              "        h.update(block)\n"
                              "print(h.hexdigest())\n",
                              path});
    return lines.empty() ? "" : lines[0];
}

// The digest the encrypted file must have: the header, then the object's key
// stream over the zeros and the tail.
std::string expectedEncryptedDigest(const std::vector<uint8_t>& fileKey,
                                    const std::vector<uint8_t>& tail) {
    security::MD5Context md5;
    security::MD5Init(md5);
    // The header goes into the digest unchanged, since encryption begins after its last line.
    security::MD5Update(md5, bytesOf(kHeader));
    security::Rc4State rc4;
    // One cipher state runs through the zeros and the tail; starting it again for each chunk would
    // repeat the key stream and give another digest.
    security::rc4Init(rc4, security::objectKey(fileKey, 9, 0).key());
    std::vector<uint8_t> chunk(1 << 20);
    // With a 43-byte header and a 16-byte tail this is 2147487688: 2048 full chunks and a last one
    // of 4040 bytes.
    uint64_t zeros = kLargeSize - kHeader.size() - tail.size();
    for (uint64_t done = 0; done < zeros;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), zeros - done));
        // The chunk holds the previous round's encrypted bytes, so it must be zeroed again before
        // each use.
        std::fill_n(chunk.begin(), n, 0);
        security::rc4CryptInPlace(rc4, std::span(chunk).first(n));
        security::MD5Update(md5, std::span(chunk).first(n));
        done += n;
    }
    auto last = tail;
    security::rc4CryptInPlace(rc4, last);
    security::MD5Update(md5, last);
    security::MD5Digest digest;
    security::MD5Final(digest, md5);
    return toHex(digest);
}

TEST(LargeFiles, DigestAndEncryptionPastTwoGibibytes) {
#ifdef PDFBYTES_SANITIZED
    GTEST_SKIP() << "2 GiB of I/O is left to the optimised builds";
#endif
    std::string dir = scratchDir();
    std::string in = dir + "/large.in", out = dir + "/large.out";
    auto tail = writeSparseInput(in);

    uint8_t digest[16];
    ASSERT_EQ(MD5File(in.c_str(), digest), PDFBYTES_MD5FILE_DONE);
    EXPECT_EQ(toHex(digest), hashlibFileDigest(in));

    auto fileKey = randomBytes(16, 5);
    EXPECT_EQ(encryptFile(in.c_str(), out.c_str(), 9, 0, fileKey.data(), 0, 0, 16), 0);
    EXPECT_EQ(std::filesystem::file_size(out), kLargeSize);
    ASSERT_EQ(MD5File(out.c_str(), digest), PDFBYTES_MD5FILE_DONE);
    EXPECT_EQ(toHex(digest), expectedEncryptedDigest(fileKey, tail));
    EXPECT_TRUE(std::filesystem::remove(in));
    EXPECT_TRUE(std::filesystem::remove(out));
}

}  // namespace
