// One string or stream encrypted with AES-CBC as PDF stores it: a random
// 16-byte initialisation vector, then the data with PKCS#7 padding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "security/security_handler.h"

namespace pdfbytes::security {

inline constexpr size_t kAesIvSize = 16;

// The stored size of plainSize bytes: the vector, the data and 1 to 16 bytes
// of padding.
constexpr size_t aesEncryptedSize(size_t plainSize) {
    return kAesIvSize + (plainSize / 16 + 1) * 16;
}

enum class AesStreamResult { done, randomFailed, cryptoFailed, damaged };

// Writes aesEncryptedSize(plain.size()) bytes to out, which must hold them.
// plain and out may overlap.
AesStreamResult aesEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> plain,
                           std::span<uint8_t> out, RandomSource random);

// The plain bytes, or damaged when the stored form cannot have come from
// aesEncrypt under this key: a size that is not the vector and a whole
// number of blocks, or padding that is not PKCS#7.
AesStreamResult aesDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> stored,
                           std::vector<uint8_t>& plain);

// The number of padding bytes that ends the last decrypted block, or nothing
// when it is no PKCS#7 padding.
std::optional<size_t> pkcs7PaddingSize(std::span<const uint8_t, 16> lastBlock);

}  // namespace pdfbytes::security
