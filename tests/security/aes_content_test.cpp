// Strings and streams in memory: what encryptPDFContentAES writes is
// decrypted by an independent implementation, and decryptPDFContentAES reads
// what openssl writes, refusing damaged data and wrong keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pdfbytes.h"
#include "security/aes_oracle.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;

// Takes plain text through encryptPDFContentAES and decryptPDFContentAES and checks each against
// an outside implementation. The encrypt and decrypt helpers fix the object number and generation,
// so objectKey has to use the same two values. The AesContent tests run for revision 4, where the
// key is derived for each object, and for revision 6, where the file key is used directly. A
// result is a byte count, or a negative code: -1 for refused arguments, -2 for too little room and
// -5 for data that does not decrypt.
constexpr int32_t kObject = 0x123456;
constexpr int32_t kGeneration = 2;

// The stored form is a 16-byte vector and the plain bytes padded to whole blocks, with a full
// block added when they already end on one: 15 bytes give 32, and 16 give 48.
size_t storedSize(size_t plain) {
    return 16 + (plain / 16 + 1) * 16;
}

std::vector<uint8_t> objectKey(const AesEntries& e, int32_t revision) {
    if (revision == 6) {
        return e.fileKey;
    }
    // The key comes from the script and not from the library under test, so an error in the
    // library's derivation cannot cancel itself out.
    auto lines = runAesOracle(
        {"objkey4", toHex(e.fileKey), std::to_string(kObject), std::to_string(kGeneration)});
    // A failed script gives an empty key, so the caller's comparison fails instead of this line
    // reading a missing element.
    return lines.empty() ? std::vector<uint8_t>{} : fromHex(lines[0]);
}

// On failure the two helpers differ: encrypt leaves bytes empty, while decrypt keeps them at full
// size with whatever the call left there.
struct Encrypted {
    int32_t result;
    std::vector<uint8_t> bytes;
};

Encrypted encrypt(const std::vector<uint8_t>& plain, const AesEntries& e, int32_t revision) {
    // 32 spare bytes cover the worst case, 16 for the vector and 16 for a full block of padding.
    Encrypted out{0, std::vector<uint8_t>(plain.size() + 32, 0xee)};
    out.result = encryptPDFContentAES(plain.data(), static_cast<int32_t>(plain.size()),
                                      out.bytes.data(), static_cast<int32_t>(out.bytes.size()),
                                      kObject, kGeneration, e.fileKey.data(), revision);
    out.bytes.resize(out.result > 0 ? static_cast<size_t>(out.result) : 0);
    return out;
}

Encrypted decrypt(const std::vector<uint8_t>& stored, const std::vector<uint8_t>& fileKey,
                  int32_t revision) {
    Encrypted out{0, std::vector<uint8_t>(stored.size(), 0xee)};
    out.result = decryptPDFContentAES(stored.data(), static_cast<int32_t>(stored.size()),
                                      out.bytes.data(), static_cast<int32_t>(out.bytes.size()),
                                      kObject, kGeneration, fileKey.data(), revision);
    // Not shortened after a failure, so that a test can see whether the 0xee fill was left alone.
    if (out.result >= 0) {
        out.bytes.resize(static_cast<size_t>(out.result));
    }
    return out;
}

class AesContent : public ::testing::TestWithParam<int32_t> {
  protected:
    int32_t revision() const { return GetParam(); }
    // Call it once in a test and keep the result: the file key of revision 6 is random, so the key
    // of a second call would not open what the first one encrypted.
    AesEntries entries() const {
        return aesEntries("owner", "user", -4, randomBytes(16, 3), revision());
    }
};

INSTANTIATE_TEST_SUITE_P(Revisions, AesContent, ::testing::Values(4, 6),
                         [](const auto& info) { return "R" + std::to_string(info.param); });

TEST_P(AesContent, OracleDecryptsWhatIsEncryptedAtEveryPaddingLength) {
    AesEntries e = entries();
    ASSERT_EQ(e.result, 0);
    auto key = objectKey(e, revision());
    // 0 and 16 bring a full block of padding, 15 the shortest padding of one byte, 17 a second
    // block, and 100 leaves 12 bytes to pad.
    for (size_t length : {0, 1, 15, 16, 17, 100}) {
        auto plain = randomBytes(length, static_cast<uint32_t>(length));
        Encrypted stored = encrypt(plain, e, revision());
        ASSERT_EQ(stored.result, static_cast<int32_t>(storedSize(length))) << length;
        // The script receives the stored bytes whole, with the vector still in front of the cipher
        // text.
        auto lines = runAesOracle({"decrypt", toHex(key), toHex(stored.bytes)});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], hexArgument(plain)) << length;
        Encrypted back = decrypt(stored.bytes, e.fileKey, revision());
        EXPECT_EQ(back.result, static_cast<int32_t>(length));
        EXPECT_EQ(back.bytes, plain) << length;
    }
}

TEST_P(AesContent, EveryCallDrawsANewVector) {
    AesEntries e = entries();
    auto plain = bytesOf("Quarterly report");
    Encrypted first = encrypt(plain, e, revision());
    Encrypted second = encrypt(plain, e, revision());
    ASSERT_GT(first.result, 0);
    // Text and key are the same in both calls, so only a fresh vector can make the first 16 bytes
    // differ.
    EXPECT_NE(std::vector<uint8_t>(first.bytes.begin(), first.bytes.begin() + 16),
              std::vector<uint8_t>(second.bytes.begin(), second.bytes.begin() + 16));
}

TEST_P(AesContent, EncryptsInPlaceAndNeedsTheWholeRoom) {
    AesEntries e = entries();
    auto plain = bytesOf("0123456789abcdefXYZ");
    // 19 plain bytes need 16 + 2 * 16 = 48. The first call offers 47 and must leave the area as it
    // was, because its input lies in the same memory.
    const auto needed = static_cast<int32_t>(storedSize(plain.size()));
    std::vector<uint8_t> area(static_cast<size_t>(needed), 0xee);
    std::copy(plain.begin(), plain.end(), area.begin());
    auto untouched = area;
    EXPECT_EQ(encryptPDFContentAES(area.data(), static_cast<int32_t>(plain.size()), area.data(),
                                   needed - 1, kObject, kGeneration, e.fileKey.data(), revision()),
              -2);
    EXPECT_EQ(area, untouched);
    ASSERT_EQ(encryptPDFContentAES(area.data(), static_cast<int32_t>(plain.size()), area.data(),
                                   needed, kObject, kGeneration, e.fileKey.data(), revision()),
              needed);
    EXPECT_EQ(decrypt(area, e.fileKey, revision()).bytes, plain);
}

TEST_P(AesContent, DecryptionNeedsRoomForThePlainBytesOnly) {
    AesEntries e = entries();
    auto plain = bytesOf("seventeen bytes!!");
    Encrypted stored = encrypt(plain, e, revision());
    // The room is 17 bytes although the cipher text decrypts to 32, so the 15 padding bytes must
    // never reach the caller's buffer. With 16 bytes of room the call is refused before anything
    // is written.
    std::vector<uint8_t> out(plain.size(), 0xee);
    EXPECT_EQ(decryptPDFContentAES(stored.bytes.data(), stored.result, out.data(),
                                   static_cast<int32_t>(out.size()) - 1, kObject, kGeneration,
                                   e.fileKey.data(), revision()),
              -2);
    EXPECT_EQ(out, std::vector<uint8_t>(plain.size(), 0xee));
    EXPECT_EQ(decryptPDFContentAES(stored.bytes.data(), stored.result, out.data(),
                                   static_cast<int32_t>(out.size()), kObject, kGeneration,
                                   e.fileKey.data(), revision()),
              static_cast<int32_t>(plain.size()));
    EXPECT_EQ(out, plain);
}

// Plain text of several pieces decrypted into an area that overlaps the
// stored bytes anywhere: before them, on them, inside the vector, after.
TEST_P(AesContent, DecryptsIntoAnyOverlapOfTheStoredBytes) {
    AesEntries e = entries();
    std::vector<uint8_t> plain = randomBytes(200003, 11);
    Encrypted stored = encrypt(plain, e, revision());
    ASSERT_GT(stored.result, 0);
    constexpr ptrdiff_t kAt = 1000;
    // Offsets count from the first stored byte, and 16 is where the cipher text begins. Beyond 16
    // the output runs ahead of the input, so a simple forward loop would overwrite blocks it has
    // not read yet. 300000 lies past the 200,032 stored bytes and does not overlap.
    for (ptrdiff_t offset : {-1000, -17, -16, -1, 0, 1, 15, 16, 17, 40, 1000, 300000}) {
        SCOPED_TRACE(offset);
        // Room for the largest offset: the output then ends at 1000 + 300000 + 200003 = 501,003,
        // inside the 502,032 bytes of the area.
        std::vector<uint8_t> area(stored.bytes.size() + 2 * kAt + 300000, 0xee);
        std::copy(stored.bytes.begin(), stored.bytes.end(), area.begin() + kAt);
        uint8_t* output = area.data() + kAt + offset;
        int32_t result = decryptPDFContentAES(area.data() + kAt, stored.result, output,
                                              static_cast<int32_t>(plain.size()), kObject,
                                              kGeneration, e.fileKey.data(), revision());
        ASSERT_EQ(result, static_cast<int32_t>(plain.size()));
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), output));
    }
}

// The room is known from the last two blocks: a large input with too little
// room is refused without memory in proportion to it.
TEST_P(AesContent, TooLittleRoomIsRefusedWithoutABufferOfTheInput) {
    AesEntries e = entries();
    Encrypted small = encrypt(bytesOf("x"), e, revision());
    ASSERT_EQ(small.result, 32);
    std::vector<uint8_t> large(size_t{96} << 20, 0x5a);
    // In CBC a block is decrypted from itself and the block before it. With the vector and the
    // single cipher block of "x" at the end, the last block still decrypts to "x" and 15 bytes of
    // padding, whatever precedes them.
    std::copy(small.bytes.begin(), small.bytes.end(), large.end() - 32);
    auto length = static_cast<int32_t>(large.size());
    uint8_t room[1];
    int32_t refused;
    {
        // The 96 MiB input is allocated before the cap and the result is checked after this block,
        // so neither has to fit under the 32 MiB.
        AddressSpaceCap cap(size_t{32} << 20);
        refused = decryptPDFContentAES(large.data(), length, room, 0, kObject, kGeneration,
                                       e.fileKey.data(), revision());
    }
    EXPECT_EQ(refused, -2);
    // The same answer is expected without the cap, which ties -2 to the room and not to memory
    // running short.
    EXPECT_EQ(decryptPDFContentAES(large.data(), length, room, 0, kObject, kGeneration,
                                   e.fileKey.data(), revision()),
              -2);
    // The plain size is the input less the vector and the padding.
    EXPECT_EQ(decryptPDFContentAES(large.data(), length, large.data(), length - 32, kObject,
                                   kGeneration, e.fileKey.data(), revision()),
              -2);
    // 16 bytes of vector and 15 of padding come off, so length - 31 is exactly enough and length -
    // 32 is one too few. Both calls decrypt in place.
    EXPECT_EQ(decryptPDFContentAES(large.data(), length, large.data(), length - 31, kObject,
                                   kGeneration, e.fileKey.data(), revision()),
              length - 31);
}

TEST_P(AesContent, ObjectNumberMattersOnlyForRevision4) {
    AesEntries e = entries();
    auto plain = bytesOf("object key");
    Encrypted stored = encrypt(plain, e, revision());
    std::vector<uint8_t> out(stored.bytes.size());
    int32_t result = decryptPDFContentAES(stored.bytes.data(), stored.result, out.data(),
                                          static_cast<int32_t>(out.size()), kObject + 1,
                                          kGeneration, e.fileKey.data(), revision());
    if (revision() == 6) {
        EXPECT_EQ(result, static_cast<int32_t>(plain.size()));
    } else {
        // Another object's key: refused, or (once in about 256) other bytes.
        EXPECT_TRUE(result == -5 ||
                    std::vector<uint8_t>(out.begin(), out.begin() + std::max(result, 0)) != plain);
    }
}

// Cipher text made by openssl's command line with a fixed vector, so the
// damaged and wrong-key cases are the same on every run.
struct OpensslStored {
    // bytes starts with the vector, the layout that decryptPDFContentAES reads.
    std::vector<uint8_t> fileKey, bytes;
};

OpensslStored opensslStored(const std::vector<uint8_t>& plain, int32_t revision) {
    AesEntries e = aesEntries("owner", "user", -4, randomBytes(16, 3), revision);
    if (revision == 6) {
        // The file key of revision 6 is drawn at random; a fixed one keeps the
        // wrong-key case from passing the padding check once in 256 runs.
        e.fileKey = randomBytes(32, 5);
    }
    auto key = objectKey(e, revision);
    auto iv = randomBytes(16, 99);
    std::string dir = scratchDir();
    writeFile(dir + "/plain.bin", plain);
    // With -K and -iv openssl uses the key as given and writes no salt header. Its default padding
    // is the one PDF uses. The cipher has to match the key length, 32 bytes for revision 6 and 16
    // for revision 4.
    int rc = runProgram({"/usr/bin/openssl", "enc", revision == 6 ? "-aes-256-cbc" : "-aes-128-cbc",
                         "-K", toHex(key), "-iv", toHex(iv), "-in", dir + "/plain.bin", "-out",
                         dir + "/cipher.bin"});
    EXPECT_EQ(rc, 0);
    // openssl writes the cipher text alone, so the vector is put in front of it here.
    auto bytes = iv;
    auto cipher = readFile(dir + "/cipher.bin");
    bytes.insert(bytes.end(), cipher.begin(), cipher.end());
    return {e.fileKey, bytes};
}

TEST_P(AesContent, DecryptsOpensslOutputAndRefusesDamagedData) {
    auto plain = bytesOf("BT /F1 12 Tf (openssl wrote this) Tj ET");
    ASSERT_EQ(plain.size(), 39u);  // 9 bytes of padding
    OpensslStored stored = opensslStored(plain, revision());
    ASSERT_EQ(stored.bytes.size(), 16 + 48u);
    EXPECT_EQ(decrypt(stored.bytes, stored.fileKey, revision()).bytes, plain);

    auto wrongKey = stored.fileKey;
    // A single changed key bit garbles the last block, and with it the padding.
    wrongKey[0] ^= 1;
    EXPECT_EQ(decrypt(stored.bytes, wrongKey, revision()).result, -5);

    // The padding byte turned into 0 through the block before it.
    auto zeroPadding = stored.bytes;
    // Flipping bits in a CBC cipher block flips the same bits in the next plain block. The byte 17
    // from the end governs the last plain byte, and 9 ^ 9 = 0 is no valid padding length.
    zeroPadding[zeroPadding.size() - 17] ^= 9;
    // One padding byte of nine altered.
    auto unevenPadding = stored.bytes;
    // This reaches the fourth byte from the end of the plain text: it becomes 8 while the last
    // byte still says 9. Reading the last byte alone would accept the data.
    unevenPadding[unevenPadding.size() - 20] ^= 1;
    for (const auto& damaged : {zeroPadding, unevenPadding}) {
        Encrypted out = decrypt(damaged, stored.fileKey, revision());
        EXPECT_EQ(out.result, -5);
        // A refusal must leave the output as it was, with no partly decrypted bytes.
        EXPECT_EQ(out.bytes, std::vector<uint8_t>(damaged.size(), 0xee));
    }
    // The shortest valid input is 32 bytes, a vector and one block. 1, 16 and 31 fall short of it,
    // while 33 and 63 are not whole blocks.
    for (size_t length : {1, 16, 31, 33, 63}) {
        std::vector<uint8_t> cut(stored.bytes.begin(), stored.bytes.begin() + length);
        EXPECT_EQ(decrypt(cut, stored.fileKey, revision()).result, -5) << length;
    }
    // Empty input is no error: it has no vector, yet it gives empty plain text.
    EXPECT_EQ(decrypt({}, stored.fileKey, revision()).result, 0);
}

TEST(AesContentArguments, AreRefused) {
    uint8_t key[32] = {}, data[16] = {}, out[64];
    // Both exports have the same signature, so one list holds them and each bad argument is tried
    // on both. Each call below spoils a single argument: the revision, a length or a pointer.
    for (auto run : {encryptPDFContentAES, decryptPDFContentAES}) {
        EXPECT_EQ(run(data, 16, out, 64, 1, 0, key, 5), -1);
        EXPECT_EQ(run(data, -1, out, 64, 1, 0, key, 6), -1);
        EXPECT_EQ(run(data, 16, out, -1, 1, 0, key, 6), -1);
        EXPECT_EQ(run(data, 16, out, 64, 1, 0, nullptr, 6), -1);
        EXPECT_EQ(run(nullptr, 16, out, 64, 1, 0, key, 6), -1);
        EXPECT_EQ(run(data, 16, nullptr, 64, 1, 0, key, 4), -1);
    }
}

}  // namespace
