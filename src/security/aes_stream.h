// One string or stream encrypted with AES-CBC as PDF stores it: a random
// 16-byte initialisation vector, then the data with PKCS#7 padding.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "security/security_handler.h"

namespace pdfbytes::security {

inline constexpr size_t kAesIvSize = 16;

// The stored size of plainSize bytes: the vector, the data and 1 to 16 bytes
// of padding.
constexpr size_t aesEncryptedSize(size_t plainSize) {
    return kAesIvSize + (plainSize / 16 + 1) * 16;
}

enum class AesStreamResult { done, randomFailed, cryptoFailed, damaged, roomTooSmall };

// Writes aesEncryptedSize(plain.size()) bytes to out, which must hold them.
// plain and out may overlap.
AesStreamResult aesEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> plain,
                           std::span<uint8_t> out, RandomSource random);

// Decrypts into `out`, setting plainSize: damaged when the stored form
// cannot have come from aesEncrypt under this key (a size that is not the
// vector and a whole number of blocks, or padding that is not PKCS#7),
// roomTooSmall when `out` cannot hold the plain bytes; nothing is written
// then. The last block is decrypted first, so neither needs more than two
// blocks of work; the rest goes through a small piece of memory, in an order
// that lets `out` overlap `stored` anywhere.
AesStreamResult aesDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> stored,
                           std::span<uint8_t> out, size_t& plainSize);

// The number of padding bytes that ends the last decrypted block, or nothing
// when it is no PKCS#7 padding.
std::optional<size_t> pkcs7PaddingSize(std::span<const uint8_t, 16> lastBlock);

}  // namespace pdfbytes::security
