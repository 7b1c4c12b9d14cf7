/*
 * Encrypts and decrypts a complete string or stream held in memory, with the vector in front of
 * the cipher text. aesEncrypt draws a vector, pads a copy of the data and writes to the caller's
 * area only once the cipher has succeeded. aesDecrypt checks the size, takes the vector from the
 * first 16 bytes, decrypts the rest and uses pkcs7PaddingSize to find how much to cut off.
 */
#include "security/aes_stream.h"

#include <algorithm>
#include <array>

#include "platform/crypto.h"

namespace pdfbytes::security {

using platform::AesCbc;
using platform::kAesBlockSize;

std::optional<size_t> pkcs7PaddingSize(std::span<const uint8_t, 16> lastBlock) {
    size_t count = lastBlock.back();
    if (count == 0 || count > kAesBlockSize) {
        return std::nullopt;
    }
    // A block ending in 03 03 03 gives 3; one ending in 07 03 03 gives nothing, as the third byte
    // from the end differs.
    bool same = std::all_of(lastBlock.end() - static_cast<std::ptrdiff_t>(count), lastBlock.end(),
                            [&](uint8_t b) { return b == count; });
    return same ? std::optional(count) : std::nullopt;
}

AesStreamResult aesEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> plain,
                           std::span<uint8_t> out, RandomSource random) {
    std::array<uint8_t, kAesIvSize> iv;
    if (!random || !random(iv)) {
        return AesStreamResult::randomFailed;
    }
    auto cipher = AesCbc::create(AesCbc::Direction::encrypt, key, iv);
    if (!cipher) {
        return AesStreamResult::cryptoFailed;
    }
    // Staged apart from out, so the caller's areas may overlap.
    std::vector<uint8_t> body(aesEncryptedSize(plain.size()) - kAesIvSize);
    std::copy(plain.begin(), plain.end(), body.begin());
    // 20 plain bytes make a 32-byte body with 12 bytes of padding; 16 also make 32, with 16 of
    // padding.
    auto padding = static_cast<uint8_t>(body.size() - plain.size());
    std::fill(body.begin() + static_cast<std::ptrdiff_t>(plain.size()), body.end(), padding);
    if (!cipher->process(body, body)) {
        return AesStreamResult::cryptoFailed;
    }
    std::copy(iv.begin(), iv.end(), out.begin());
    std::copy(body.begin(), body.end(), out.begin() + kAesIvSize);
    return AesStreamResult::done;
}

AesStreamResult aesDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> stored,
                           std::vector<uint8_t>& plain) {
    // Even empty data is stored as the vector and one padding block, so 32 bytes is the least
    // possible. The check also guarantees the last block read below.
    if (stored.size() < kAesIvSize + kAesBlockSize || stored.size() % kAesBlockSize != 0) {
        return AesStreamResult::damaged;
    }
    auto cipher = AesCbc::create(AesCbc::Direction::decrypt, key, stored.first<kAesIvSize>());
    if (!cipher) {
        return AesStreamResult::cryptoFailed;
    }
    auto body = stored.subspan(kAesIvSize);
    plain.resize(body.size());
    if (!cipher->process(body, plain)) {
        return AesStreamResult::cryptoFailed;
    }
    auto padding = pkcs7PaddingSize(std::span(plain).last<kAesBlockSize>());
    if (!padding) {
        // Bytes with bad padding are not handed to the caller.
        plain.clear();
        return AesStreamResult::damaged;
    }
    plain.resize(plain.size() - *padding);
    return AesStreamResult::done;
}

}  // namespace pdfbytes::security
