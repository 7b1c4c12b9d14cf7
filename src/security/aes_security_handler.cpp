/*
 * Builds the password entries and file key of an AES-encrypted PDF, and the key for each object in
 * it. Revision 4 borrows the RC4 handler's entries and copies them into the wider AES record;
 * revision 6 draws its file key and salts at random, then wraps that key under password hashes.
 * Within revision 6 the user entry has to be finished before the owner entry, which hashes it in.
 * Once the file key exists, aesObjectKey turns it into an object's key without needing the
 * passwords again. A failed random draw or cipher step yields an error and no keys. No state is
 * kept between calls.
 */
#include "security/aes_security_handler.h"

#include <algorithm>
#include <vector>

#include "pdfbytes.h"
#include "platform/crypto.h"
#include "security/md5.h"

namespace pdfbytes::security {

namespace {

using platform::AesCbc;
using platform::Sha2;

constexpr size_t kSaltSize = 8;
constexpr size_t kHashSize = 32;
constexpr int kMinHashRounds = 64;
constexpr std::array<uint8_t, 4> kObjectKeySalt = {'s', 'A', 'l', 'T'};
// Fixed vector for the file key wrap and the permissions block, where nothing is stored that could
// carry a vector to the reader.
constexpr std::array<uint8_t, platform::kAesBlockSize> kZeroIv{};

using Hash = std::array<uint8_t, kHashSize>;

// One pass of AES-CBC over whole blocks; false when the platform failed.
bool aesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t, 16> iv,
                   std::span<const uint8_t> in, std::span<uint8_t> out) {
    auto cipher = AesCbc::create(AesCbc::Direction::encrypt, key, iv);
    return cipher && cipher->process(in, out);
}

// The digest that the previous round's output selects: its first 16 bytes
// taken as one big-endian number, modulo 3. As 256 leaves 1 modulo 3, the
// sum of the bytes has the same remainder.
Sha2 nextDigest(std::span<const uint8_t> e) {
    // Sixteen bytes add up to at most 4080, so the sum cannot overflow. Bytes 1, 1 and fourteen
    // zeros give 2, which selects SHA-512.
    unsigned sum = 0;
    for (size_t i = 0; i < 16; ++i) {
        sum += e[i];
    }
    constexpr Sha2 kinds[] = {Sha2::sha256, Sha2::sha384, Sha2::sha512};
    return kinds[sum % 3];
}

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

AesKeysResult failed(AesKeysError error) {
    return {std::nullopt, error};
}

AesKeysResult revision4Keys(std::string_view ownerPassword, std::string_view userPassword,
                            int32_t permissions,
                            std::span<const uint8_t, kIdentifierSize> fileIdentifier,
                            RandomSource random) {
    // The entries and the key are those of revision 3 with a 128-bit key;
    // only the object key differs.
    auto record = computeKeys(ownerPassword, userPassword, permissions, fileIdentifier, 0, 3,
                              static_cast<int32_t>(kAes128KeySize), random);
    // An empty record is reported as a failed random source; no partly filled keys leave this
    // function.
    if (!record) {
        return failed(AesKeysError::randomFailed);
    }
    AesKeys keys;
    keys.revision = AesRevision::r4;
    // The 32-byte entries fill the front of 48-byte arrays and the last 16 bytes stay zero, so
    // readers must take the length from entrySize().
    std::copy(record->ownerEntry.begin(), record->ownerEntry.end(), keys.ownerEntry.begin());
    std::copy(record->userEntry.begin(), record->userEntry.end(), keys.userEntry.begin());
    std::ranges::copy(record->key(), keys.fileKey.begin());
    // The error beside filled keys means nothing: the empty braces give the enumerator with value
    // zero, randomFailed. Callers have to test keys first.
    return {keys, {}};
}

// The random material of one revision 6 computation.
struct R6Random {
    std::array<uint8_t, kAes256KeySize> fileKey;
    std::array<uint8_t, kSaltSize> userValidationSalt, userKeySalt;
    std::array<uint8_t, kSaltSize> ownerValidationSalt, ownerKeySalt;
    std::array<uint8_t, 4> permsFill;
    // Filled only when the owner password is empty, and read only then.
    std::array<uint8_t, kEntrySize> ownerStandIn;
};

// U and UE, or O and OE: the validation hash with its two salts, and the
// file key wrapped under the key-salt hash.
bool passwordEntries(std::span<const uint8_t> password, std::span<const uint8_t, kSaltSize> check,
                     std::span<const uint8_t, kSaltSize> keySalt,
                     std::span<const uint8_t> userEntry, std::span<const uint8_t> fileKey,
                     std::span<uint8_t, kR6EntrySize> entry,
                     std::span<uint8_t, kR6KeyEntrySize> keyEntry) {
    // Both hashes take the same password and user entry and differ only in salt, so the stored
    // validation hash does not reveal the wrapping key.
    auto validation = r6PasswordHash(password, check, userEntry);
    auto wrapping = r6PasswordHash(password, keySalt, userEntry);
    if (!validation || !wrapping) {
        return false;
    }
    // The entry is laid out as 32 hash bytes, 8 validation salt bytes and 8 key salt bytes,
    // exactly 48. Both salts are stored in the clear because a reader needs them to repeat the
    // hashes.
    auto out = std::copy(validation->begin(), validation->end(), entry.begin());
    out = std::copy(check.begin(), check.end(), out);
    std::copy(keySalt.begin(), keySalt.end(), out);
    // The 32-byte file key is two whole blocks, so no padding is added and the result fits the
    // 32-byte key entry exactly.
    return aesCbcEncrypt(*wrapping, kZeroIv, fileKey, keyEntry);
}

bool permsEntry(int32_t permissions, std::span<const uint8_t, 4> fill,
                std::span<const uint8_t> fileKey, std::span<uint8_t, kPermsSize> out) {
    // Going through unsigned keeps the bit pattern of negative permissions: -44 becomes 0xFFFFFFD4
    // and is stored low byte first as D4 FF FF FF.
    auto bits = static_cast<uint32_t>(permissions);
    std::array<uint8_t, kPermsSize> block = {static_cast<uint8_t>(bits),
                                             static_cast<uint8_t>(bits >> 8),
                                             static_cast<uint8_t>(bits >> 16),
                                             static_cast<uint8_t>(bits >> 24),
                                             0xff,
                                             0xff,
                                             0xff,
                                             0xff,
                                             'T',  // metadata is encrypted too
                                             'a',
                                             'd',
                                             'b',
                                             fill[0],
                                             fill[1],
                                             fill[2],
                                             fill[3]};
    // One block: CBC with a zero vector is the plain block cipher.
    return aesCbcEncrypt(fileKey, kZeroIv, block, out);
}

AesKeysResult revision6Keys(std::string_view ownerPassword, std::string_view userPassword,
                            int32_t permissions, RandomSource random) {
    R6Random drawn;
    // All draws come before any hashing, so a missing or failing source stops the work before a
    // key or entry is derived.
    if (!random || !random(drawn.fileKey) || !random(drawn.userValidationSalt) ||
        !random(drawn.userKeySalt) || !random(drawn.ownerValidationSalt) ||
        !random(drawn.ownerKeySalt) || !random(drawn.permsFill) ||
        (ownerPassword.empty() && !random(drawn.ownerStandIn))) {
        return failed(AesKeysError::randomFailed);
    }
    // The cut at 127 counts bytes, not characters. The spans point into the caller's strings,
    // which must stay alive during the call.
    auto user = bytesOf(userPassword.substr(0, kR6MaxPassword));
    auto owner = ownerPassword.empty() ? std::span<const uint8_t>(drawn.ownerStandIn)
                                       : bytesOf(ownerPassword.substr(0, kR6MaxPassword));
    AesKeys keys;
    keys.revision = AesRevision::r6;
    keys.fileKey = drawn.fileKey;
    // Evaluation order matters here: the owner call reads keys.userEntry, which the user call has
    // just filled. The user call itself passes an empty user entry.
    if (!passwordEntries(user, drawn.userValidationSalt, drawn.userKeySalt, {}, drawn.fileKey,
                         keys.userEntry, keys.userKeyEntry) ||
        !passwordEntries(owner, drawn.ownerValidationSalt, drawn.ownerKeySalt, keys.userEntry,
                         drawn.fileKey, keys.ownerEntry, keys.ownerKeyEntry) ||
        !permsEntry(permissions, drawn.permsFill, drawn.fileKey, keys.perms)) {
        return failed(AesKeysError::cryptoFailed);
    }
    return {keys, {}};
}

}  // namespace

// Maps the public revision numbers explicitly, so an unknown number gives nothing instead of an
// invalid enumerator.
std::optional<AesRevision> aesRevisionOf(int32_t revision) {
    if (revision == PDFBYTES_AES_REVISION_128) {
        return AesRevision::r4;
    }
    if (revision == PDFBYTES_AES_REVISION_256) {
        return AesRevision::r6;
    }
    return std::nullopt;
}

AesKeysResult computeAesKeys(AesRevision revision, std::string_view ownerPassword,
                             std::string_view userPassword, int32_t permissions,
                             std::span<const uint8_t, kIdentifierSize> fileIdentifier,
                             RandomSource random) {
    if (revision == AesRevision::r4) {
        return revision4Keys(ownerPassword, userPassword, permissions, fileIdentifier, random);
    }
    return revision6Keys(ownerPassword, userPassword, permissions, random);
}

std::optional<Hash> r6PasswordHash(std::span<const uint8_t> password,
                                   std::span<const uint8_t, 8> salt,
                                   std::span<const uint8_t> userEntry) {
    std::vector<uint8_t> input(password.begin(), password.end());
    input.insert(input.end(), salt.begin(), salt.end());
    input.insert(input.end(), userEntry.begin(), userEntry.end());
    // Room for the longest digest, 64 bytes. Only the first kSize bytes are current; a shorter
    // digest leaves older bytes behind it, which are not read.
    std::array<uint8_t, 64> k{};
    size_t kSize = platform::digestSize(Sha2::sha256);
    if (!platform::sha2Digest(Sha2::sha256, input, std::span(k).first(kSize))) {
        return std::nullopt;
    }
    std::vector<uint8_t> k1;
    std::vector<uint8_t> e;
    for (int round = 1;; ++round) {
        // The sequence password, K, user entry, 64 times: always a whole
        // number of blocks, as 64 copies of anything are.
        k1.clear();
        // With an empty password, a 32-byte K and no user entry this makes 2048 bytes, or 128
        // blocks. The length changes between rounds because K may be 32, 48 or 64 bytes.
        for (int copy = 0; copy < 64; ++copy) {
            k1.insert(k1.end(), password.begin(), password.end());
            k1.insert(k1.end(), k.begin(), k.begin() + static_cast<std::ptrdiff_t>(kSize));
            k1.insert(k1.end(), userEntry.begin(), userEntry.end());
        }
        e.resize(k1.size());
        // K supplies both the AES-128 key (bytes 0 to 15) and the vector (bytes 16 to 31); even
        // the shortest digest has these 32 bytes.
        if (!aesCbcEncrypt(std::span(k).first(16), std::span(k).subspan<16, 16>(), k1, e)) {
            return std::nullopt;
        }
        Sha2 kind = nextDigest(e);
        kSize = platform::digestSize(kind);
        if (!platform::sha2Digest(kind, e, std::span(k).first(kSize))) {
            return std::nullopt;
        }
        // Rounds count from 1, so the first possible stop is round 64 with a last byte of at most
        // 32; at round 65 the limit is 33. The loop ends by round 287 at the latest, where the
        // limit reaches 255.
        if (round >= kMinHashRounds && e.back() <= round - 32) {
            break;
        }
    }
    Hash hash;
    std::copy_n(k.begin(), kHashSize, hash.begin());
    return hash;
}

AesObjectKey aesObjectKey(AesRevision revision, std::span<const uint8_t> fileKey,
                          int32_t objectNumber, int32_t generation) {
    AesObjectKey key;
    if (revision == AesRevision::r6) {
        // The length is capped at the size of the array, so a longer file key cannot overrun it.
        key.length = std::min(fileKey.size(), kAes256KeySize);
        std::copy_n(fileKey.begin(), key.length, key.bytes.begin());
        return key;
    }
    auto number = static_cast<uint32_t>(objectNumber);
    auto gen = static_cast<uint32_t>(generation);
    // Low bytes first: object 258, generation 0 gives 02 01 00 00 00. Higher bytes of either
    // number do not affect the key.
    std::array<uint8_t, 5> numbers = {static_cast<uint8_t>(number),
                                      static_cast<uint8_t>(number >> 8),
                                      static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(gen),
                                      static_cast<uint8_t>(gen >> 8)};
    MD5Context context;
    // The order of the three updates is part of the key derivation; changing it gives a different
    // key, and existing data would no longer decrypt.
    MD5Init(context);
    MD5Update(context, fileKey);
    MD5Update(context, numbers);
    MD5Update(context, kObjectKeySalt);
    MD5Digest digest;
    MD5Final(digest, context);
    key.length = kAes128KeySize;
    // The digest fills the first 16 of 32 bytes, and key() uses length to leave out the unused
    // rest.
    std::copy(digest.begin(), digest.end(), key.bytes.begin());
    return key;
}

}  // namespace pdfbytes::security
