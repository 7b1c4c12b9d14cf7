// The AES standard security handlers: revision 4 (AESV2, 128-bit keys, the
// revision 3 entries with a per-object key salted by "sAlT") and revision 6
// (AESV3, a random 256-bit file key wrapped under SHA-2 based password
// hashes, with the O, U, OE, UE and Perms entries).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "security/security_handler.h"

namespace pdfbytes::security {

enum class AesRevision { r4 = 4, r6 = 6 };

std::optional<AesRevision> aesRevisionOf(int32_t revision);

inline constexpr size_t kAes128KeySize = 16;
inline constexpr size_t kAes256KeySize = 32;
inline constexpr size_t kR6EntrySize = 48;     // O and U
inline constexpr size_t kR6KeyEntrySize = 32;  // OE and UE
inline constexpr size_t kPermsSize = 16;
// Revision 6 passwords are UTF-8 byte strings of at most this many bytes.
inline constexpr size_t kR6MaxPassword = 127;

constexpr size_t fileKeySize(AesRevision revision) {
    return revision == AesRevision::r4 ? kAes128KeySize : kAes256KeySize;
}

struct AesKeys {
    AesRevision revision = AesRevision::r6;
    std::array<uint8_t, kR6EntrySize> ownerEntry{};  // revision 4 fills the first 32 bytes
    std::array<uint8_t, kR6EntrySize> userEntry{};
    std::array<uint8_t, kR6KeyEntrySize> ownerKeyEntry{};  // revision 6 only
    std::array<uint8_t, kR6KeyEntrySize> userKeyEntry{};
    std::array<uint8_t, kPermsSize> perms{};
    std::array<uint8_t, kAes256KeySize> fileKey{};

    size_t entrySize() const { return revision == AesRevision::r4 ? kEntrySize : kR6EntrySize; }
    std::span<const uint8_t> key() const { return std::span(fileKey).first(fileKeySize(revision)); }
};

enum class AesKeysError { randomFailed, cryptoFailed };

struct AesKeysResult {
    std::optional<AesKeys> keys;
    AesKeysError error = AesKeysError::cryptoFailed;
};

// The entries of the encryption dictionary and the file key. An empty owner
// password stands for 32 random bytes, as for RC4: nobody holds it, and an
// empty password never opens the document with owner rights. The identifier
// is read for revision 4 only.
AesKeysResult computeAesKeys(AesRevision revision, std::string_view ownerPassword,
                             std::string_view userPassword, int32_t permissions,
                             std::span<const uint8_t, kIdentifierSize> fileIdentifier,
                             RandomSource random);

// The revision 6 password hash: 32 bytes of the SHA-2 chain with AES-128
// rounds. userEntry is empty for the user password, the 48-byte U for the
// owner password. Nothing when the platform's cryptography failed.
std::optional<std::array<uint8_t, 32>> r6PasswordHash(std::span<const uint8_t> password,
                                                      std::span<const uint8_t, 8> salt,
                                                      std::span<const uint8_t> userEntry);

struct AesObjectKey {
    std::array<uint8_t, kAes256KeySize> bytes{};
    size_t length = 0;

    std::span<const uint8_t> key() const { return std::span(bytes).first(length); }
};

// Revision 4: the MD5 of the file key, the object's low 3 number bytes and 2
// generation bytes, and "sAlT". Revision 6: the file key itself.
AesObjectKey aesObjectKey(AesRevision revision, std::span<const uint8_t> fileKey,
                          int32_t objectNumber, int32_t generation);

}  // namespace pdfbytes::security
