// The platform's cryptography seam, on CNG and on libcrypto alike: SHA-2
// against hashlib, AES-CBC against the published CBC example vectors, whole
// and in pieces (the chaining value must carry over between calls).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/crypto.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;
using pdfbytes::platform::AesCbc;
using pdfbytes::platform::Sha2;

// The buffer is sized first, because the digest function fills the area it is given.
std::vector<uint8_t> digestOf(Sha2 kind, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out(pdfbytes::platform::digestSize(kind));
    EXPECT_TRUE(pdfbytes::platform::sha2Digest(kind, data, out));
    return out;
}

TEST(PlatformSha2, AgreesWithHashlib) {
    std::string dir = scratchDir();
    // No data, less than a block, and a large input that is a multiple of neither the 64-byte nor
    // the 128-byte block.
    for (size_t size : {0, 3, 1000003}) {
        auto data = randomBytes(size, static_cast<uint32_t>(size));
        writeFile(dir + "/data.bin", data);
        auto lines = outputLines(
            {PDFBYTES_PYTHON, "-c",
             "import hashlib,sys; d=open(sys.argv[1],'rb').read(); "
             "[print(hashlib.new(n, d).hexdigest()) for n in ('sha256','sha384','sha512')]",
             dir + "/data.bin"});
        // The script prints SHA-256, SHA-384 and SHA-512 in that order; without three lines the
        // indexes below would be out of range.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(toHex(digestOf(Sha2::sha256, data)), lines[0]) << size;
        EXPECT_EQ(toHex(digestOf(Sha2::sha384, data)), lines[1]) << size;
        EXPECT_EQ(toHex(digestOf(Sha2::sha512, data)), lines[2]) << size;
    }
}

// All values are hex text; the plain text is shared by both vectors.
struct CbcVector {
    const char* name;
    const char* key;
    const char* cipher;
};

// The CBC examples of the block cipher modes recommendation, four blocks each.
const char* const kPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const CbcVector kVectors[] = {
    {"AES-128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"AES-256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

// Makes a new cipher for each run, since the chaining value moves on with each block. firstPiece
// must be a multiple of 16, as partial blocks are refused.
std::vector<uint8_t> runCbc(AesCbc::Direction direction, const CbcVector& v,
                            const std::vector<uint8_t>& in, size_t firstPiece) {
    std::array<uint8_t, 16> iv;
    for (size_t i = 0; i < iv.size(); ++i) {
        // The bytes 00 01 up to 0f, the starting vector that the published examples use.
        iv[i] = static_cast<uint8_t>(i);
    }
    auto cipher = AesCbc::create(direction, fromHex(v.key), iv);
    EXPECT_TRUE(cipher);
    // The expectation above does not stop the function, and an assertion cannot be used where a
    // value is returned, so this keeps the empty result from being dereferenced.
    if (!cipher) {
        return {};
    }
    // In place, in two calls.
    auto data = in;
    std::span<uint8_t> all(data);
    // With a first piece of 0 this call is empty and must succeed without disturbing the chaining
    // value; with 16, the second call has to continue from the first encrypted block.
    EXPECT_TRUE(cipher->process(all.first(firstPiece), all.first(firstPiece)));
    EXPECT_TRUE(cipher->process(all.subspan(firstPiece), all.subspan(firstPiece)));
    return data;
}

TEST(PlatformAesCbc, GivesThePublishedVectorsWholeAndInPieces) {
    for (const auto& v : kVectors) {
        // Splits the 64 bytes into 0 + 64, 16 + 48 and 48 + 16.
        for (size_t first : {0, 16, 48}) {
            SCOPED_TRACE(std::string(v.name) + ", first piece " + std::to_string(first));
            EXPECT_EQ(toHex(runCbc(AesCbc::Direction::encrypt, v, fromHex(kPlain), first)),
                      v.cipher);
            EXPECT_EQ(toHex(runCbc(AesCbc::Direction::decrypt, v, fromHex(v.cipher), first)),
                      kPlain);
        }
    }
}

TEST(PlatformAesCbc, RefusesOtherKeySizesAndPartialBlocks) {
    std::array<uint8_t, 16> iv{};
    // 24 bytes is a valid AES key size in general, but this interface refuses it, as it does an
    // empty key.
    EXPECT_FALSE(AesCbc::create(AesCbc::Direction::encrypt, std::vector<uint8_t>(24), iv));
    EXPECT_FALSE(AesCbc::create(AesCbc::Direction::encrypt, {}, iv));
    auto cipher = AesCbc::create(AesCbc::Direction::encrypt, std::vector<uint8_t>(16), iv);
    ASSERT_TRUE(cipher);
    // One full block and one byte more, which the call must refuse as a whole instead of padding
    // it.
    std::vector<uint8_t> odd(17);
    EXPECT_FALSE(cipher->process(odd, odd));
}

}  // namespace
