/*
 * Checks the RC4 cipher against three outside references: fixed published vectors, the openssl
 * program and a Python oracle. One helper encrypts a whole buffer into a second one, the other
 * works in place, piece by piece, and both must produce the same bytes. RC4 only XORs a key stream
 * into the data, so encrypting twice with one key gives the plain text back.
 */
#include <gtest/gtest.h>

#include "security/oracle.h"
#include "security/rc4.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;
namespace security = pdfbytes::security;

// Each call keys a new state, so the key stream starts again at offset 0. The round trip in the
// last test depends on this.
std::vector<uint8_t> rc4OnePass(std::span<const uint8_t> key, std::span<const uint8_t> data) {
    security::Rc4State state;
    security::rc4Init(state, key);
    std::vector<uint8_t> out(data.size());
    security::rc4Crypt(state, data, out);
    return out;
}

// In place, in pieces whose sizes cycle through the given list.
std::vector<uint8_t> rc4Chunked(std::span<const uint8_t> key, std::vector<uint8_t> data,
                                const std::vector<size_t>& pieces) {
    security::Rc4State state;
    security::rc4Init(state, key);
    auto rest = std::span(data);
    // The state carries over between pieces, so the key stream goes on where the last piece ended.
    // A size of 0 makes no progress by itself, so the list needs at least one other size for the
    // loop to end.
    for (size_t k = 0; !rest.empty(); ++k) {
        size_t n = std::min(pieces[k % pieces.size()], rest.size());
        security::rc4CryptInPlace(state, rest.first(n));
        rest = rest.subspan(n);
    }
    return data;
}

TEST(Rc4, PublishedVectors) {
    const struct {
        std::string keyHex, plainHex, cipherHex;
    } vectors[] = {
        {toHex(bytesOf("Key")), toHex(bytesOf("Plaintext")), "bbf316e8d940af0ad3"},
        {toHex(bytesOf("Wiki")), toHex(bytesOf("pedia")), "1021bf0420"},
        {toHex(bytesOf("Secret")), toHex(bytesOf("Attack at dawn")),
         "45a01f645fc35b383552544b9bf5"},
        // RFC 6229, key stream at offsets 0 and 16 for its 40- and 128-bit keys.
        {"0102030405", std::string(64, '0'),
         "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
        {"0102030405060708090a0b0c0d0e0f10", std::string(64, '0'),
         "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"},
    };
    // The all-zero plain texts have 64 hex digits, so 32 bytes. XOR with zero leaves the key
    // stream itself as the output, which shows offsets 0 to 31.
    for (const auto& v : vectors) {
        EXPECT_EQ(toHex(rc4OnePass(fromHex(v.keyHex), fromHex(v.plainHex))), v.cipherHex)
            << "key " << v.keyHex;
    }
}

TEST(Rc4, LongStreamsAgreeWithOpensslInAnyChunking) {
    std::string dir = scratchDir();
    // That is 1048583 bytes, so every piece list below except {1} ends with a shortened piece.
    auto data = randomBytes((1 << 20) + 7, 99);
    writeFile(dir + "/plain.bin", data);
    const struct {
        const char* cipher;
        std::vector<uint8_t> key;
    } cases[] = {{"-rc4-40", randomBytes(5, 1)}, {"-rc4", randomBytes(16, 2)}};
    for (const auto& c : cases) {
        std::string out = dir + "/cipher.bin";
        // OpenSSL 3 keeps RC4 in its legacy provider, and naming one provider stops the default
        // from loading by itself, so both are named. -K passes the raw key, so no password is
        // hashed.
        ASSERT_EQ(runProgram({"/usr/bin/openssl", "enc", c.cipher, "-provider", "legacy",
                              "-provider", "default", "-nosalt", "-K", toHex(c.key), "-in",
                              dir + "/plain.bin", "-out", out}),
                  0);
        auto expected = readFile(out);
        ASSERT_EQ(expected.size(), data.size());
        EXPECT_EQ(rc4OnePass(c.key, data), expected) << c.cipher;
        for (const auto& pieces : std::vector<std::vector<size_t>>{
                 {2000}, {1}, {7, 1, 255, 256, 3}, {65536}, {65535, 2}, {0, 4096}}) {
            EXPECT_EQ(rc4Chunked(c.key, data, pieces), expected)
                << c.cipher << " pieces of " << pieces[0];
        }
    }
}

TEST(Rc4, EveryKeyLengthAgreesWithThePythonOracleAndTwoPassesRestore) {
    auto data = randomBytes(600, 5);
    for (size_t n = 1; n <= 16; ++n) {
        auto key = randomBytes(n, static_cast<uint32_t>(100 + n));
        auto expected = runSecurityOracle({"rc4", toHex(key), toHex(data)});
        ASSERT_EQ(expected.size(), 1u);
        auto encrypted = rc4OnePass(key, data);
        EXPECT_EQ(toHex(encrypted), expected[0]) << "key length " << n;
        EXPECT_EQ(rc4OnePass(key, encrypted), data);
    }
}

}  // namespace
