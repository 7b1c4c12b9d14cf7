// The RC4 standard security handler of PDF, revisions 2 and 3: the owner
// entry (O), the user entry (U), the file key and the per-object key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pdfbytes::security {

inline constexpr size_t kEntrySize = 32;
inline constexpr size_t kMaxKeyLength = 16;
inline constexpr size_t kIdentifierSize = 16;

using Entry = std::array<uint8_t, kEntrySize>;

// The working record of computeKeys, field for field.
struct KeyRecord {
    int32_t ignored = 0;
    int32_t revision = 0;  // 3 selects the revision 3 steps; any other value revision 2
    int32_t keyLength = 0;
    int32_t permissions = 0;
    Entry userPassword{};   // extended to 32 bytes
    Entry ownerPassword{};  // extended, or 32 random bytes
    std::array<uint8_t, kMaxKeyLength> fileKey{};
    Entry userEntry{};
    Entry ownerEntry{};

    std::span<const uint8_t> key() const {
        return std::span(fileKey).first(static_cast<size_t>(keyLength));
    }
};

constexpr bool isValidKeyLength(int32_t keyLength) {
    return keyLength >= 1 && keyLength <= static_cast<int32_t>(kMaxKeyLength);
}

// The fixed 32 bytes that extend a short password.
extern const Entry kPasswordPad;

// The first 32 bytes of the password, completed with the pad string.
Entry extendPassword(std::string_view password);

// Where the bytes standing in for an empty owner password come from; false
// when the source failed.
using RandomSource = bool (*)(std::span<uint8_t> out);

// O, U and the file key. An empty owner password is replaced by 32 bytes of
// the random source; when that fails nothing is computed (no predictable
// owner password ever stands in). The key length must be valid.
std::optional<KeyRecord> computeKeys(std::string_view ownerPassword, std::string_view userPassword,
                                     int32_t permissions,
                                     std::span<const uint8_t, kIdentifierSize> fileIdentifier,
                                     int32_t ignored, int32_t revision, int32_t keyLength,
                                     RandomSource random);

struct ObjectKey {
    std::array<uint8_t, kMaxKeyLength> bytes{};
    size_t length = 0;

    std::span<const uint8_t> key() const { return std::span(bytes).first(length); }
};

// The key of one object: the file key with the low 3 bytes of the object
// number and the low 2 bytes of the generation, digested. The file key must
// hold 1 to 16 bytes.
ObjectKey objectKey(std::span<const uint8_t> fileKey, int32_t objectNumber, int32_t generation);

// Encrypts, or decrypts, one string or stream in place.
void encryptPDFContent(std::span<uint8_t> data, const ObjectKey& key);

}  // namespace pdfbytes::security
