// Decrypting a stored string or stream: any bytes at all are either refused
// as damaged or give plain bytes that encrypt back, under the same vector, to
// exactly the bytes read.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "security/aes_stream.h"

namespace security = pdfbytes::security;

namespace {

// The first input byte picks the key size; the keys are fixed so that the
// seeds can be made outside.
constexpr std::array<uint8_t, 32> kKey = {
    0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff,
    0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78, 0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0};

std::array<uint8_t, security::kAesIvSize> storedVector;

bool replayVector(std::span<uint8_t> out) {
    if (out.size() != storedVector.size()) {
        return false;
    }
    std::copy(storedVector.begin(), storedVector.end(), out.begin());
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    auto key = std::span(kKey).first(data[0] & 1 ? 32 : 16);
    std::span<const uint8_t> stored(data + 1, size - 1);
    // Plain bytes never need more than the stored size less the vector;
    // the bytes after them are never written.
    std::vector<uint8_t> plain(stored.size() > 16 ? stored.size() - 16 + 8 : 8, 0xA5);
    size_t plainSize = 0;
    auto result =
        security::aesDecrypt(key, stored, std::span(plain).first(plain.size() - 8), plainSize);
    if (result == security::AesStreamResult::damaged) {
        return std::all_of(plain.begin(), plain.end(), [](uint8_t b) { return b == 0xA5; })
                   ? 0
                   : (std::abort(), 0);
    }
    if (result != security::AesStreamResult::done ||
        !std::all_of(plain.begin() + static_cast<std::ptrdiff_t>(plainSize), plain.end(),
                     [](uint8_t b) { return b == 0xA5; })) {
        std::abort();
    }
    plain.resize(plainSize);
    if (security::aesEncryptedSize(plain.size()) != stored.size()) {
        std::abort();
    }
    std::copy_n(stored.begin(), storedVector.size(), storedVector.begin());
    std::vector<uint8_t> again(stored.size());
    if (security::aesEncrypt(key, plain, again, replayVector) != security::AesStreamResult::done ||
        !std::equal(again.begin(), again.end(), stored.begin())) {
        std::abort();
    }
    return 0;
}
