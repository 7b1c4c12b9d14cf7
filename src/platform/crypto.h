// The platform's cryptography: SHA-2 digests and the AES block cipher in CBC
// mode. Windows gives them through CNG, Linux through OpenSSL's libcrypto;
// nothing of our own implements a cipher or a hash.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace pdfbytes::platform {

enum class Sha2 { sha256, sha384, sha512 };

constexpr size_t digestSize(Sha2 kind) {
    return kind == Sha2::sha256 ? 32 : kind == Sha2::sha384 ? 48 : 64;
}

// The digest of data into out, which holds exactly digestSize(kind) bytes;
// false when the platform failed (out is then not to be used).
bool sha2Digest(Sha2 kind, std::span<const uint8_t> data, std::span<uint8_t> out);

inline constexpr size_t kAesBlockSize = 16;

// AES in CBC mode without padding, for a 16- or 32-byte key. The chaining
// value carries over between calls, so a long stream may be processed in
// pieces of any whole number of blocks.
class AesCbc {
  public:
    enum class Direction { encrypt, decrypt };

    // Null when the key size is not 16 or 32 or the platform refused.
    static std::unique_ptr<AesCbc> create(Direction direction, std::span<const uint8_t> key,
                                          std::span<const uint8_t, kAesBlockSize> iv);
    ~AesCbc();
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;

    // in.size() must be a multiple of the block size and out at least as
    // long; in and out may be the same area. False when the platform failed.
    bool process(std::span<const uint8_t> in, std::span<uint8_t> out);

    struct Impl;

  private:
    explicit AesCbc(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pdfbytes::platform
