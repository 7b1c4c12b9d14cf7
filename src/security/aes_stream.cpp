#include "security/aes_stream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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

namespace {

constexpr size_t kPieceBlocks = 4096;

// Decrypts `blocks` in place, chained from `iv`.
bool decryptInPlace(std::span<const uint8_t> key, std::span<const uint8_t, kAesBlockSize> iv,
                    std::span<uint8_t> blocks) {
    auto cipher = AesCbc::create(AesCbc::Direction::decrypt, key, iv);
    return cipher && cipher->process(blocks, blocks);
}

// The body's blocks [first, first + count) decrypted into out, cut at the
// plain size. `piece` holds the vector of the first block, then room for
// the blocks; the blocks are read from `body` (the stored form after its
// vector) before anything is written.
bool decryptPiece(std::span<const uint8_t> key, std::span<const uint8_t> body,
                  std::vector<uint8_t>& piece, size_t first, size_t count, std::span<uint8_t> out) {
    std::span<uint8_t> blocks = std::span(piece).subspan(kAesBlockSize, count * kAesBlockSize);
    std::copy_n(body.begin() + static_cast<std::ptrdiff_t>(first * kAesBlockSize), blocks.size(),
                blocks.begin());
    std::array<uint8_t, kAesBlockSize> iv;
    std::copy_n(piece.begin(), kAesBlockSize, iv.begin());
    // The next piece in order chains from this piece's last stored block.
    std::copy_n(blocks.end() - kAesBlockSize, kAesBlockSize, piece.begin());
    if (!decryptInPlace(key, iv, blocks)) {
        return false;
    }
    size_t at = first * kAesBlockSize;
    size_t keep = std::min(blocks.size(), out.size() - std::min(out.size(), at));
    std::copy_n(blocks.begin(), keep, out.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

}  // namespace

AesStreamResult aesDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> stored,
                           std::span<uint8_t> out, size_t& plainSize) {
    if (stored.size() < kAesIvSize + kAesBlockSize || stored.size() % kAesBlockSize != 0) {
        return AesStreamResult::damaged;
    }
    std::array<uint8_t, kAesBlockSize> last;
    std::copy_n(stored.end() - kAesBlockSize, kAesBlockSize, last.begin());
    if (!decryptInPlace(key, stored.last<2 * kAesBlockSize>().first<kAesBlockSize>(), last)) {
        return AesStreamResult::cryptoFailed;
    }
    auto padding = pkcs7PaddingSize(last);
    if (!padding) {
        return AesStreamResult::damaged;
    }
    std::span<const uint8_t> body = stored.subspan(kAesIvSize);
    plainSize = body.size() - *padding;
    if (plainSize > out.size()) {
        return AesStreamResult::roomTooSmall;
    }
    out = out.first(plainSize);
    size_t blocks = body.size() / kAesBlockSize;
    std::vector<uint8_t> piece((std::min(blocks, kPieceBlocks) + 1) * kAesBlockSize);
    // Forward, a piece's plain bytes land no further on than the stored
    // bytes already read; otherwise from the end back, they land beyond the
    // stored bytes still to be read.
    auto outAt = reinterpret_cast<uintptr_t>(out.data());
    bool forward = outAt <= reinterpret_cast<uintptr_t>(stored.data()) + kAesIvSize;
    if (forward) {
        std::copy_n(stored.begin(), kAesIvSize, piece.begin());
        for (size_t first = 0; first < blocks; first += kPieceBlocks) {
            if (!decryptPiece(key, body, piece, first, std::min(kPieceBlocks, blocks - first),
                              out)) {
                return AesStreamResult::cryptoFailed;
            }
        }
        return AesStreamResult::done;
    }
    for (size_t end = blocks; end > 0;) {
        size_t count = std::min(kPieceBlocks, end);
        size_t first = end - count;
        std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(first * kAesBlockSize),
                    kAesBlockSize, piece.begin());
        if (!decryptPiece(key, body, piece, first, count, out)) {
            return AesStreamResult::cryptoFailed;
        }
        end = first;
    }
    return AesStreamResult::done;
}

}  // namespace pdfbytes::security
