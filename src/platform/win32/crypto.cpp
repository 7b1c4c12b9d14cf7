// SHA-2 and AES-CBC from CNG (bcrypt). Every handle is closed by its owner.
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/crypto.h"
#include "platform/win32/owned_handle.h"

namespace pdfbytes::platform {

namespace {

// Hashing and encryption follow one pattern: open a CNG algorithm provider, make a hash or key
// object from it, then feed the data through in pieces that fit CNG's ULONG counts. sha2Digest
// does all of this in one call and keeps nothing. An AesCbc object keeps its provider, key and
// chaining block between process calls, so those calls must come in stream order. Failures come
// back as false or a null pointer.
bool succeeded(NTSTATUS status) {
    return status >= 0;
}

struct CloseProvider {
    void operator()(BCRYPT_ALG_HANDLE provider) const { BCryptCloseAlgorithmProvider(provider, 0); }
};
struct DestroyHash {
    void operator()(BCRYPT_HASH_HANDLE hash) const { BCryptDestroyHash(hash); }
};
struct DestroyKey {
    void operator()(BCRYPT_KEY_HANDLE key) const { BCryptDestroyKey(key); }
};
using Provider = win32::OwnedHandle<BCRYPT_ALG_HANDLE, CloseProvider>;
using Hash = win32::OwnedHandle<BCRYPT_HASH_HANDLE, DestroyHash>;
using Key = win32::OwnedHandle<BCRYPT_KEY_HANDLE, DestroyKey>;

Provider openProvider(LPCWSTR algorithm) {
    Provider provider;
    if (!succeeded(BCryptOpenAlgorithmProvider(provider.receive(), algorithm, nullptr, 0))) {
        provider.forget();
    }
    return provider;
}

// A null provider gives a null hash, so sha2Digest needs a single test for both failures.
Hash createHash(const Provider& provider) {
    Hash hash;
    if (provider &&
        !succeeded(BCryptCreateHash(provider.get(), hash.receive(), nullptr, 0, nullptr, 0, 0))) {
        hash.forget();
    }
    return hash;
}

LPCWSTR algorithmOf(Sha2 kind) {
    switch (kind) {
        case Sha2::sha256:
            return BCRYPT_SHA256_ALGORITHM;
        case Sha2::sha384:
            return BCRYPT_SHA384_ALGORITHM;
        case Sha2::sha512:
            return BCRYPT_SHA512_ALGORITHM;
    }
    return BCRYPT_SHA256_ALGORITHM;
}

// CNG counts in ULONG: large areas go through in pieces of whole blocks.
constexpr size_t kPiece = size_t{1} << 30;

}  // namespace

// An empty data span skips the loop and gives the digest of the empty message. out must have
// exactly the digest's length, 32 bytes for SHA-256, or nothing is written.
bool sha2Digest(Sha2 kind, std::span<const uint8_t> data, std::span<uint8_t> out) {
    if (out.size() != digestSize(kind)) {
        return false;
    }
    Provider provider = openProvider(algorithmOf(kind));
    Hash hash = createHash(provider);
    if (!hash.get()) {
        return false;
    }
    for (size_t done = 0; done < data.size(); done += kPiece) {
        size_t count = std::min(kPiece, data.size() - done);
        // CNG takes a non-const pointer but does not write through it.
        if (!succeeded(BCryptHashData(hash.get(), const_cast<PUCHAR>(data.data() + done),
                                      static_cast<ULONG>(count), 0))) {
            return false;
        }
    }
    return succeeded(BCryptFinishHash(hash.get(), out.data(), static_cast<ULONG>(out.size()), 0));
}

// key stands after provider so that it is destroyed first. chaining holds the block that the next
// piece is chained to: the IV at first, then the last cipher block so far.
struct AesCbc::Impl {
    Provider provider = openProvider(BCRYPT_AES_ALGORITHM);
    Key key;
    std::array<uint8_t, kAesBlockSize> chaining{};
    bool encrypt = true;
};

AesCbc::AesCbc(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AesCbc::~AesCbc() = default;

// Takes 16- and 32-byte keys; the 24-byte size that AES also has is refused.
std::unique_ptr<AesCbc> AesCbc::create(Direction direction, std::span<const uint8_t> key,
                                       std::span<const uint8_t, kAesBlockSize> iv) {
    if (key.size() != 16 && key.size() != 32) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (!impl->provider.get()) {
        return nullptr;
    }
    auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC));
    // The mode is set before the key is made, as the key takes it from the provider. sizeof sees
    // the literal, not a pointer, so it counts 15 characters and the terminator: 32 bytes.
    if (!succeeded(BCryptSetProperty(impl->provider.get(), BCRYPT_CHAINING_MODE, mode,
                                     sizeof(BCRYPT_CHAIN_MODE_CBC), 0))) {
        return nullptr;
    }
    if (!succeeded(BCryptGenerateSymmetricKey(impl->provider.get(), impl->key.receive(), nullptr, 0,
                                              const_cast<PUCHAR>(key.data()),
                                              static_cast<ULONG>(key.size()), 0))) {
        impl->key.forget();
        return nullptr;
    }
    std::copy(iv.begin(), iv.end(), impl->chaining.begin());
    impl->encrypt = direction == Direction::encrypt;
    return std::unique_ptr<AesCbc>(new AesCbc(std::move(impl)));
}

// No padding is added or removed, so in must be whole 16-byte blocks; empty input succeeds and
// leaves the chaining block alone. If a later piece fails, the earlier ones are already in out and
// the chaining block has moved past them.
bool AesCbc::process(std::span<const uint8_t> in, std::span<uint8_t> out) {
    if (in.size() % kAesBlockSize != 0 || out.size() < in.size()) {
        return false;
    }
    for (size_t done = 0; done < in.size(); done += kPiece) {
        size_t count = std::min(kPiece, in.size() - done);
        const uint8_t* source = in.data() + done;
        uint8_t* target = out.data() + done;
        // The next chaining value is the last cipher block; kept here so it
        // does not matter whether CNG updates the vector it is given.
        std::array<uint8_t, kAesBlockSize> next;
        // When decrypting, this block is saved before the call, because out may be the same area
        // as in and would overwrite it. count is at least 16 here, so the pointer stays inside the
        // piece.
        const uint8_t* lastCipher = impl_->encrypt ? nullptr : source + count - kAesBlockSize;
        if (lastCipher) {
            std::memcpy(next.data(), lastCipher, kAesBlockSize);
        }
        ULONG written = 0;
        auto run = impl_->encrypt ? BCryptEncrypt : BCryptDecrypt;
        std::array<uint8_t, kAesBlockSize> vector = impl_->chaining;
        if (!succeeded(run(impl_->key.get(), const_cast<PUCHAR>(source), static_cast<ULONG>(count),
                           nullptr, vector.data(), static_cast<ULONG>(vector.size()), target,
                           static_cast<ULONG>(count), &written, 0)) ||
            written != count) {
            return false;
        }
        if (!lastCipher) {
            std::memcpy(next.data(), target + count - kAesBlockSize, kAesBlockSize);
        }
        impl_->chaining = next;
    }
    return true;
}

}  // namespace pdfbytes::platform
