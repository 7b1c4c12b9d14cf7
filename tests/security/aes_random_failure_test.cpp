// When the secure random source fails nothing is encrypted with a vector or
// key that is not random, and no output is created or emptied.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "security/aes_file_encryption.h"
#include "security/aes_security_handler.h"
#include "security/aes_stream.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;
namespace security = pdfbytes::security;

bool failingSource(std::span<uint8_t>) {
    return false;
}

const std::array<uint8_t, 32> kKey{1, 2, 3};

TEST(AesRandomFailure, NothingIsEncryptedOrComputed) {
    std::array<uint8_t, 16> identifier{};
    for (auto revision : {security::AesRevision::r4, security::AesRevision::r6}) {
        auto computed =
            security::computeAesKeys(revision, "", "user", -4, identifier, failingSource);
        EXPECT_FALSE(computed.keys);
        EXPECT_EQ(computed.error, security::AesKeysError::randomFailed);
    }
    // Revision 6 draws its key even when both passwords are given.
    EXPECT_FALSE(security::computeAesKeys(security::AesRevision::r6, "owner", "user", -4,
                                          identifier, failingSource)
                     .keys);

    std::vector<uint8_t> out(32, 0xee);
    std::array<uint8_t, 5> plain{};
    EXPECT_EQ(security::aesEncrypt(kKey, plain, out, failingSource),
              security::AesStreamResult::randomFailed);
    EXPECT_EQ(out, std::vector<uint8_t>(32, 0xee));

    std::string dir = scratchDir();
    writeFile(dir + "/in", std::string("<< >>\r\nstream\r\ndata"));
    writeFile(dir + "/out", std::string("keep me"));
    auto outcome = security::aesEncryptFile((dir + "/in").c_str(), (dir + "/out").c_str(), kKey,
                                            failingSource);
    EXPECT_EQ(outcome.result, security::AesFileResult::randomFailed);
    EXPECT_EQ(readText(dir + "/out"), "keep me");
}

}  // namespace
