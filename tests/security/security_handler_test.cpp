/*
 * Checks how the owner entry, user entry and file key are derived from passwords, and how one
 * object's data is encrypted under a key made from the file key, mostly by comparison with an
 * oracle run. Output buffers start out filled with a marker byte, which shows both what was
 * written and what was left alone. The exported functions return 0 for refused arguments as well
 * as for good ones, so the tests judge by the buffers. Tests that need control over the random
 * source call the inner function, which takes that source as an argument.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pdfbytes.h"
#include "security/md5.h"
#include "security/oracle.h"
#include "security/security_handler.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;
namespace security = pdfbytes::security;

// A real result may contain this byte by chance, so only a whole run of it counts as untouched.
constexpr uint8_t kUntouched = 0xC5;

// The three output buffers of one call. Both entries have 32 bytes for each key length, while only
// the first keyLength bytes of key are filled. For a 16-byte key, index 16 is the guard.
struct Keys {
    std::array<uint8_t, 32> owner;
    std::array<uint8_t, 32> user;
    std::array<uint8_t, 17> key;  // one byte more than the largest key, to catch overruns
};

Keys untouchedKeys() {
    Keys keys;
    keys.owner.fill(kUntouched);
    keys.user.fill(kUntouched);
    keys.key.fill(kUntouched);
    return keys;
}

bool allUntouched(std::span<const uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == kUntouched; });
}

// Must hold at least 16 bytes, because a fixed 16-byte span is laid over it further down.
const std::vector<uint8_t> kIdentifier = fromHex("9d3a1c7e5b20f4486a1e0c93d7b2554f");

// Calls the exported function on freshly marked buffers. The check for 0 also passes for a refused
// key length, so a caller sees a refusal only by the markers left in the result. The oracle is
// never told the 1234, so that argument must have no influence on the three outputs.
Keys exportKeys(const std::string& owner, const std::string& user, int32_t permissions,
                int32_t revision, int32_t keyLength,
                const std::vector<uint8_t>& identifier = kIdentifier) {
    Keys keys = untouchedKeys();
    EXPECT_EQ(
        computeKeys(owner.c_str(), user.c_str(), permissions, identifier.data(), keys.owner.data(),
                    keys.user.data(), keys.key.data(), 1234, revision, keyLength),
        0);
    return keys;
}

// One row of the oracle comparison. The library gets revision and the oracle gets oracleRevision,
// so the row R4_isR2 passes 4 to one and 2 to the other and expects equal results.
struct KeysCase {
    std::string name;
    std::string owner, user;
    int32_t permissions;
    int32_t revision;
    int32_t keyLength;
    int32_t oracleRevision;  // what the revision means: 3, or 2 for every other value
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const KeysCase& c, std::ostream* out) {
    *out << c.name;
}

class ComputeKeysAgainstOracle : public ::testing::TestWithParam<KeysCase> {};

// The rows cover key lengths of 1, 5, 7 and 16 bytes, passwords below, at and above 32 bytes,
// bytes above 0x7F, and permissions from negative values to the largest positive one. The row name
// becomes part of the test name, so it must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StandardAlgorithms, ComputeKeysAgainstOracle,
    ::testing::Values(KeysCase{"R2_40bit_emptyUser", "owner", "", -4, 2, 5, 2},
                      KeysCase{"R2_40bit_user", "Own3r", "user", -44, 2, 5, 2},
                      KeysCase{"R3_128bit_user", "owner secret", "user", -3904, 3, 16, 3},
                      KeysCase{"R3_128bit_emptyUser", "owner", "", -1, 3, 16, 3},
                      KeysCase{"R3_40bit", "owner", "user", -4, 3, 5, 3},
                      KeysCase{"R3_56bit", "o", "u", 0x7fffffff, 3, 7, 3},
                      KeysCase{"R3_1byte", "o", "u", 0, 3, 1, 3},
                      KeysCase{"R3_long", "an owner password well past thirty-two bytes",
                               "a user password that is also longer than 32 bytes", -3392, 3, 16,
                               3},
                      KeysCase{"R2_long", "an owner password well past thirty-two bytes",
                               "a user password that is also longer than 32 bytes", -4, 2, 5, 2},
                      KeysCase{"R3_exactly32", "0123456789abcdef0123456789abcdef",
                               "fedcba9876543210fedcba9876543210", -4, 3, 16, 3},
                      KeysCase{"R3_highBytes", "\xe9t\xe9\xff", "\x80\x81", -4, 3, 16, 3},
                      KeysCase{"R4_isR2", "owner", "user", -4, 4, 16, 2},
                      KeysCase{"R0_isR2", "owner", "user", -4, 0, 5, 2}),
    [](const auto& info) { return info.param.name; });

TEST_P(ComputeKeysAgainstOracle, OwnerUserAndKeyMatch) {
    const auto& c = GetParam();
    Keys keys = exportKeys(c.owner, c.user, c.permissions, c.revision, c.keyLength);
    auto expected =
        runSecurityOracle({"keys", hexArgument(bytesOf(c.owner)), hexArgument(bytesOf(c.user)),
                           std::to_string(c.permissions), toHex(kIdentifier),
                           std::to_string(c.oracleRevision), std::to_string(c.keyLength)});
    // This is an assertion that ends the test, because the lines below index into the answer.
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(toHex(keys.owner), expected[0]);
    EXPECT_EQ(toHex(keys.user), expected[1]);
    // With a 5-byte key, bytes 0 to 4 are compared and bytes 5 to 16 must still hold the marker.
    // With a 16-byte key only the guard byte remains.
    auto n = static_cast<size_t>(c.keyLength);
    EXPECT_EQ(toHex(std::span(keys.key).first(n)), expected[2]);
    EXPECT_TRUE(allUntouched(std::span(keys.key).subspan(n)));
}

// The owner password has 44 bytes and the user password 37, and each is compared with its own
// first 32 bytes. Equal results show that byte 33 and those after it have no effect.
TEST(ComputeKeys, PasswordsAreReadOnlyToTheir32ndByte) {
    std::string owner(40, 'o'), user(33, 'u');
    Keys longer = exportKeys(owner + "tail", user + "more", -4, 3, 16);
    Keys cut = exportKeys(owner.substr(0, 32), user.substr(0, 32), -4, 3, 16);
    EXPECT_EQ(longer.owner, cut.owner);
    EXPECT_EQ(longer.user, cut.user);
    EXPECT_EQ(longer.key, cut.key);
}

TEST(ComputeKeys, UnusableArgumentsAreRefusedWithNothingWritten) {
    // Usable lengths run from 1 to 16, so 0 and 17 lie just outside. The negative values would
    // turn into huge lengths if they were taken as unsigned before the range check.
    for (int32_t keyLength : {0, -1, 17, 1000, INT32_MIN}) {
        Keys keys = exportKeys("owner", "user", -4, 3, keyLength);
        EXPECT_TRUE(allUntouched(keys.owner) && allUntouched(keys.user) && allUntouched(keys.key))
            << "key length " << keyLength;
    }
    Keys keys = untouchedKeys();
    const uint8_t* id = kIdentifier.data();
    auto* o = keys.owner.data();
    auto* u = keys.user.data();
    auto* k = keys.key.data();
    // Each call has one null pointer. All six share the same buffers, so the single check at the
    // end covers them together: a write by any call, even to an output that was not null, would
    // remove markers.
    EXPECT_EQ(computeKeys(nullptr, "u", -4, id, o, u, k, 0, 3, 16), 0);
    EXPECT_EQ(computeKeys("o", nullptr, -4, id, o, u, k, 0, 3, 16), 0);
    EXPECT_EQ(computeKeys("o", "u", -4, nullptr, o, u, k, 0, 3, 16), 0);
    EXPECT_EQ(computeKeys("o", "u", -4, id, nullptr, u, k, 0, 3, 16), 0);
    EXPECT_EQ(computeKeys("o", "u", -4, id, o, nullptr, k, 0, 3, 16), 0);
    EXPECT_EQ(computeKeys("o", "u", -4, id, o, u, nullptr, 0, 3, 16), 0);
    EXPECT_TRUE(allUntouched(keys.owner) && allUntouched(keys.user) && allUntouched(keys.key));
}

// With an empty owner password the result cannot be predicted, so two things are checked instead.
// Two runs with equal arguments must differ in all three outputs, and the oracle, given the owner
// entry just produced as its last argument, must arrive at the same user entry and key.
TEST(ComputeKeys, EmptyOwnerPasswordGivesFreshOwnerEntriesThatTheUserStepFollows) {
    for (int32_t revision : {2, 3}) {
        int32_t n = revision == 3 ? 16 : 5;
        Keys first = exportKeys("", "user", -4, revision, n);
        Keys second = exportKeys("", "user", -4, revision, n);
        // The 5-byte key is the smallest value compared here, and two random ones are equal about
        // once in 2^40 runs.
        EXPECT_NE(first.owner, second.owner);
        EXPECT_NE(first.key, second.key);
        EXPECT_NE(first.user, second.user);
        for (const Keys* keys : {&first, &second}) {
            // Whatever the owner entry is, key and U must be the standard's for it.
            auto expected = runSecurityOracle({"keys", "-", toHex(bytesOf("user")), "-4",
                                               toHex(kIdentifier), std::to_string(revision),
                                               std::to_string(n), toHex(keys->owner)});
            ASSERT_EQ(expected.size(), 3u);
            // The first answer is not compared, since the owner entry was an input to the oracle
            // here.
            EXPECT_EQ(toHex(keys->user), expected[1]);
            EXPECT_EQ(toHex(std::span(keys->key).first(static_cast<size_t>(n))), expected[2]);
        }
    }
}

// The test fills this before it calls computeKeys, and fixedRandom reads it during that call.
std::array<uint8_t, 32> gFixedRandom;

// Holds 32 bytes in all, so a request for more would read past the end of the array.
bool fixedRandom(std::span<uint8_t> out) {
    std::copy_n(gFixedRandom.begin(), out.size(), out.begin());
    return true;
}

bool failingRandom(std::span<uint8_t>) {
    return false;
}

TEST(ComputeKeys, RandomBytesStandInForTheOwnerPasswordAndAFailedSourceGivesNothing) {
    auto random = randomBytes(32, 77);
    std::copy(random.begin(), random.end(), gFixedRandom.begin());
    std::span<const uint8_t, 16> id(kIdentifier.data(), 16);
    auto record = security::computeKeys("", "user", -4, id, 0, 3, 16, fixedRandom);
    ASSERT_TRUE(record);
    // The oracle receives the 32 random bytes as if they were a typed owner password. Equal
    // answers show that the library uses them in just that role, with no further step between.
    auto expected = runSecurityOracle(
        {"keys", toHex(random), toHex(bytesOf("user")), "-4", toHex(kIdentifier), "3", "16"});
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(toHex(record->ownerEntry), expected[0]);
    EXPECT_EQ(toHex(record->userEntry), expected[1]);
    EXPECT_EQ(toHex(record->key()), expected[2]);

    // Unlike the export, the inner function reports failure through its result, which then tests
    // false. A null source counts as a failed one.
    EXPECT_FALSE(security::computeKeys("", "user", -4, id, 0, 3, 16, failingRandom));
    EXPECT_FALSE(security::computeKeys("", "user", -4, id, 0, 3, 16, nullptr));
    // A non-empty owner password never asks the source.
    EXPECT_TRUE(security::computeKeys("o", "user", -4, id, 0, 3, 16, failingRandom));
}

// The object number 0x123456 adds the bytes 56 34 12 and the generation 0x0102 adds 02 01, low
// byte first. MD5 runs over these 5 bytes behind the 5-byte file key, and the first 5 + 5 = 10
// bytes of the digest are the object key.
TEST(ObjectKey, LowBytesOfObjectAndGenerationFollowTheFileKey) {
    auto fileKey = randomBytes(5, 11);
    auto key = security::objectKey(fileKey, 0x123456, 0x0102);
    auto input = fileKey;
    for (uint8_t b : {0x56, 0x34, 0x12, 0x02, 0x01}) {
        input.push_back(b);
    }
    auto digest = security::md5(input);
    EXPECT_EQ(toHex(key.key()), toHex(std::span(digest).first(10)));
    // Only the low three bytes of the object number and the low two of the generation count, so
    // bits set above them must not change the key.
    auto higher = security::objectKey(fileKey, 0x7f123456, 0x7fff0102);
    EXPECT_EQ(toHex(higher.key()), toHex(key.key()));
    // The length is that of the file key plus 5, capped at the 16 bytes of an MD5 digest: 16 and
    // 11 both give 16, and 1 gives 6.
    EXPECT_EQ(security::objectKey(randomBytes(16, 1), 1, 0).length, 16u);
    EXPECT_EQ(security::objectKey(randomBytes(11, 1), 1, 0).length, 16u);
    EXPECT_EQ(security::objectKey(randomBytes(1, 1), 1, 0).length, 6u);
}

// A generation of -1 has the low bytes FF FF, the same as 65535, and the oracle must agree on it.
TEST(EncryptPDFContent, AgreesWithTheOracleAndASecondPassRestores) {
    auto plain = randomBytes(3000, 21);
    const struct {
        size_t keyLength;
        int32_t object, generation;
    } cases[] = {{5, 0x123456, 0x0102}, {16, 7, 0}, {1, 1, 65535}, {12, 0x7fffffff, -1}};
    for (const auto& c : cases) {
        auto fileKey = randomBytes(c.keyLength, static_cast<uint32_t>(c.keyLength));
        auto data = plain;
        auto n = static_cast<int32_t>(c.keyLength);
        EXPECT_EQ(encryptPDFContent(data.data(), static_cast<int32_t>(data.size()), c.object,
                                    c.generation, fileKey.data(), 9, 9, n),
                  0);
        auto expected = runSecurityOracle({"object", toHex(fileKey), std::to_string(c.object),
                                           std::to_string(c.generation), toHex(plain)});
        ASSERT_EQ(expected.size(), 1u);
        EXPECT_EQ(toHex(data), expected[0]) << "key length " << c.keyLength;
        // The two arguments before the key length were 9 and 9 in the first pass and are 0 and 0
        // here. The plain text still comes back, so they do not affect the bytes.
        encryptPDFContent(data.data(), static_cast<int32_t>(data.size()), c.object, c.generation,
                          fileKey.data(), 0, 0, n);
        EXPECT_EQ(data, plain);
    }
}

// The calls try a zero and a negative size, key lengths on both sides of 1 to 16, and a null key
// or data pointer. All work on one buffer, so the comparison at the end covers each of them.
TEST(EncryptPDFContent, NothingIsChangedForEmptyDataOrUnusableKeys) {
    auto plain = randomBytes(64, 3);
    auto key = randomBytes(16, 4);
    auto data = plain;
    auto* d = data.data();
    EXPECT_EQ(encryptPDFContent(d, 0, 1, 0, key.data(), 0, 0, 16), 0);
    EXPECT_EQ(encryptPDFContent(d, -5, 1, 0, key.data(), 0, 0, 16), 0);
    EXPECT_EQ(encryptPDFContent(d, 64, 1, 0, key.data(), 0, 0, 0), 0);
    EXPECT_EQ(encryptPDFContent(d, 64, 1, 0, key.data(), 0, 0, 17), 0);
    EXPECT_EQ(encryptPDFContent(d, 64, 1, 0, nullptr, 0, 0, 16), 0);
    EXPECT_EQ(encryptPDFContent(nullptr, 64, 1, 0, key.data(), 0, 0, 16), 0);
    EXPECT_EQ(data, plain);
}

}  // namespace
