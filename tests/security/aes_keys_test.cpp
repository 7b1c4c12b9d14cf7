// The entries and file keys of the AES handlers against an independent
// computation: the oracle re-derives every hash from the passwords alone and
// unwraps the file key with each of them.
#include <gtest/gtest.h>

#include <string>

#include "pdfbytes.h"
#include "security/aes_oracle.h"
#include "security/oracle.h"

namespace {

using namespace pdfbytes::testing;

// The name becomes the test's suffix; the passwords are passed on as raw bytes, UTF-8 in the
// nonAscii case.
struct PasswordCase {
    std::string name, user, owner;
};

void PrintTo(const PasswordCase& c, std::ostream* out) {
    *out << c.name;
}

// Three bytes over the 127 that revision 6 uses.
const std::string kLongPassword(130, 'x');

// The parameterised cases run as Passwords/Revision6Entries, so the plain tests further down can
// use the bare suite name.
class Revision6Entries : public ::testing::TestWithParam<PasswordCase> {};

// The nonAscii user literal is split before its e because a hex escape takes in every hex digit
// that follows, and \x9fe would be one escape. In longerThan127 the owner's extra y is byte 131,
// so both passwords are cut to the same 127 bytes and each must still unwrap the key.
INSTANTIATE_TEST_SUITE_P(Passwords, Revision6Entries,
                         ::testing::Values(PasswordCase{"both", "user pw", "owner pw"},
                                           PasswordCase{"emptyUser", "", "owner pw"},
                                           PasswordCase{"nonAscii",
                                                        "Gr\xc3\xbc\xc3\x9f"
                                                        "e \xd0\xbf\xd0\xb0\xd1\x80",
                                                        "\xe6\x89\x80\xe6\x9c\x89\xe8\x80\x85"},
                                           PasswordCase{"longerThan127", kLongPassword,
                                                        kLongPassword + "y"}),
                         [](const auto& info) { return info.param.name; });

// The file key itself is never given to the oracle, only the passwords and entries, so equal keys
// mean that the entries really lead to it.
TEST_P(Revision6Entries, BothPasswordsUnwrapTheFileKeyAndPermsHoldP) {
    const auto& c = GetParam();
    // As 32 bits this is 0xFFFFF0C0; the set top bit makes the number negative, and the oracle
    // gets the same signed decimal.
    const int32_t permissions = -3904;
    AesEntries e = aesEntries(c.owner, c.user, permissions, {}, 6);
    ASSERT_EQ(e.result, 0);
    // The oracle is given at most the 127 bytes the handler is to use.
    auto lines = runAesOracle({"r6", hexArgument(bytesOf(c.user.substr(0, 127))),
                               hexArgument(bytesOf(c.owner.substr(0, 127))),
                               std::to_string(permissions), toHex(e.user), toHex(e.userKey),
                               toHex(e.owner), toHex(e.ownerKey), toHex(e.perms)});
    // One line each for the key unwrapped by the user password, the key unwrapped by the owner
    // password and the verdict on Perms. A failed script gives no lines, so this must stop the
    // test before they are indexed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], toHex(e.fileKey));
    EXPECT_EQ(lines[1], toHex(e.fileKey));
    EXPECT_EQ(lines[2], "perms ok");
}

// Equal arguments must not give equal output, or two files with the same passwords would share a
// key.
TEST(Revision6Entries, FileKeyAndSaltsAreNewOnEveryCall) {
    AesEntries first = aesEntries("owner", "user", -4, {}, 6);
    AesEntries second = aesEntries("owner", "user", -4, {}, 6);
    ASSERT_EQ(first.result, 0);
    EXPECT_NE(first.fileKey, second.fileKey);
    EXPECT_NE(first.user, second.user);
    EXPECT_NE(first.perms, second.perms);
}

// An empty owner password must not become a working one: the user password still unwraps the file
// key, while the owner attempt is turned away.
TEST(Revision6Entries, EmptyOwnerPasswordOpensNothingWithOwnerRights) {
    AesEntries e = aesEntries("", "user pw", -4, {}, 6);
    ASSERT_EQ(e.result, 0);
    auto lines =
        runAesOracle({"r6", hexArgument(bytesOf("user pw")), "-", "-4", toHex(e.user),
                      toHex(e.userKey), toHex(e.owner), toHex(e.ownerKey), toHex(e.perms)});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], toHex(e.fileKey));
    EXPECT_EQ(lines[1], "wrong owner");
}

TEST(Revision4Entries, AreTheRevision3EntriesOfA128BitKey) {
    auto identifier = randomBytes(16, 7);
    AesEntries e = aesEntries("owner pw", "user pw", -1852, identifier, 4);
    ASSERT_EQ(e.result, 0);
    // The last two arguments ask for revision 3 and a key of 16 bytes, and the passwords,
    // permissions and identifier match the call above.
    auto expected =
        runSecurityOracle({"keys", hexArgument(bytesOf("owner pw")),
                           hexArgument(bytesOf("user pw")), "-1852", toHex(identifier), "3", "16"});
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(toHex(e.owner), expected[0]);
    // Only the first 16 bytes of a revision 3 U are defined by the algorithm.
    EXPECT_EQ(toHex(e.user).substr(0, 32), expected[1].substr(0, 32));
    // aesEntries has cut the key to 16 bytes, so the whole strings can be compared.
    EXPECT_EQ(toHex(e.fileKey), expected[2]);
}

TEST(AesKeyArguments, AreRefusedWithoutWritingAnything) {
    // Each area is filled with 0xee, so that a stray write shows up in the comparisons below.
    std::vector<uint8_t> id(16, 1), o(48, 0xee), u(48, 0xee), oe(32, 0xee), ue(32, 0xee),
        perms(16, 0xee), key(32, 0xee);
    // The areas are captured by reference and keep what an earlier call wrote, so the order of the
    // calls matters.
    auto call = [&](int32_t revision, const uint8_t* identifier, uint8_t* ownerKey) {
        return computeKeysAES("o", "u", -4, identifier, revision, o.data(), u.data(), ownerKey,
                              ue.data(), perms.data(), key.data());
    };
    // 3 and 5 are the neighbours of the accepted revisions 4 and 6.
    EXPECT_EQ(call(3, id.data(), oe.data()), -1);
    EXPECT_EQ(call(5, id.data(), oe.data()), -1);
    EXPECT_EQ(call(4, nullptr, oe.data()), -1);  // revision 4 needs the identifier
    EXPECT_EQ(call(6, id.data(), nullptr), -1);  // revision 6 writes OE
    EXPECT_EQ(computeKeysAES(nullptr, "u", -4, id.data(), 6, o.data(), u.data(), oe.data(),
                             ue.data(), perms.data(), key.data()),
              -1);
    // This has to come before the first successful call, which overwrites the areas.
    for (const auto* area : {&o, &u, &oe, &ue, &perms, &key}) {
        EXPECT_EQ(*area, std::vector<uint8_t>(area->size(), 0xee));
    }
    // Revision 6 reads no identifier; revision 4 leaves OE, UE and Perms alone.
    EXPECT_EQ(call(6, nullptr, oe.data()), 0);
    // The revision 6 call filled these, so they are marked again before revision 4 is tried.
    std::fill(oe.begin(), oe.end(), 0xee);
    std::fill(perms.begin(), perms.end(), 0xee);
    std::fill(key.begin(), key.end(), 0xee);
    EXPECT_EQ(call(4, id.data(), oe.data()), 0);
    EXPECT_EQ(oe, std::vector<uint8_t>(32, 0xee));
    EXPECT_EQ(perms, std::vector<uint8_t>(16, 0xee));
    // A revision 4 key takes 16 of the 32 bytes, and the second half must keep its marks.
    EXPECT_EQ(std::vector<uint8_t>(key.begin() + 16, key.end()), std::vector<uint8_t>(16, 0xee));
}

}  // namespace
