// SHA-2 and AES-CBC from OpenSSL's libcrypto (EVP, which picks the
// processor's AES instructions where it has them).
#include "platform/crypto.h"

#include <openssl/evp.h>

#include <algorithm>

namespace pdfbytes::platform {

namespace {

// The return after the switch is reached only by a value outside the three enumerators.
const EVP_MD* digestOf(Sha2 kind) {
    switch (kind) {
        case Sha2::sha256:
            return EVP_sha256();
        case Sha2::sha384:
            return EVP_sha384();
        case Sha2::sha512:
            return EVP_sha512();
    }
    return nullptr;
}

// The key length in bytes picks the cipher: 16 gives AES-128 and 32 gives AES-256. Other lengths,
// 24 included, give null, which create passes on as a null result.
const EVP_CIPHER* cipherFor(size_t keySize) {
    return keySize == 16 ? EVP_aes_128_cbc() : keySize == 32 ? EVP_aes_256_cbc() : nullptr;
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

// EVP_Digest is never told how large the output area is, so the size must match the digest exactly
// before the call.
bool sha2Digest(Sha2 kind, std::span<const uint8_t> data, std::span<uint8_t> out) {
    if (out.size() != digestSize(kind)) {
        return false;
    }
    unsigned int written = 0;
    return EVP_Digest(data.data(), data.size(), out.data(), &written, digestOf(kind), nullptr) ==
               1 &&
           written == out.size();
}

struct AesCbc::Impl {
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context;
    bool encrypt = true;
};

AesCbc::AesCbc(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AesCbc::~AesCbc() = default;

std::unique_ptr<AesCbc> AesCbc::create(Direction direction, std::span<const uint8_t> key,
                                       std::span<const uint8_t, kAesBlockSize> iv) {
    const EVP_CIPHER* cipher = cipherFor(key.size());
    if (!cipher) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->context.reset(EVP_CIPHER_CTX_new());
    impl->encrypt = direction == Direction::encrypt;
    // With padding off, each update returns as many bytes as it is given; with it on, decryption
    // would hold back the last block. The context keeps the CBC chain, so successive process calls
    // continue one stream.
    if (!impl->context ||
        EVP_CipherInit_ex(impl->context.get(), cipher, nullptr, key.data(), iv.data(),
                          impl->encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(impl->context.get(), 0) != 1) {
        return nullptr;
    }
    return std::unique_ptr<AesCbc>(new AesCbc(std::move(impl)));
}

bool AesCbc::process(std::span<const uint8_t> in, std::span<uint8_t> out) {
    if (in.size() % kAesBlockSize != 0 || out.size() < in.size()) {
        return false;
    }
    // EVP counts in int: large areas go through in pieces.
    constexpr size_t kPiece = size_t{1} << 30;
    for (size_t done = 0; done < in.size(); done += kPiece) {
        size_t count = std::min(kPiece, in.size() - done);
        int written = 0;
        if (EVP_CipherUpdate(impl_->context.get(), out.data() + done, &written, in.data() + done,
                             static_cast<int>(count)) != 1 ||
            static_cast<size_t>(written) != count) {
            return false;
        }
    }
    return true;
}

}  // namespace pdfbytes::platform
