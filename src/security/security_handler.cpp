/*
 * Derives the password entries and keys of an RC4-encrypted PDF and applies RC4 to its content.
 * computeKeys fills one KeyRecord step by step, and each step reads fields that earlier ones
 * stored: extended passwords, then owner entry, file key and user entry. The file key then goes
 * through objectKey to give a key per object, which encryptPDFContent uses. Every RC4 pass starts
 * from a freshly initialised state, so no cipher position carries over between calls.
 */
#include "security/security_handler.h"

#include <algorithm>

#include "security/md5.h"
#include "security/rc4.h"

namespace pdfbytes::security {

const Entry kPasswordPad = {0x28, 0xbf, 0x4e, 0x5e, 0x4e, 0x75, 0x8a, 0x41, 0x64, 0x00, 0x4e,
                            0x56, 0xff, 0xfa, 0x01, 0x08, 0x2e, 0x2e, 0x00, 0xb6, 0xd0, 0x68,
                            0x3e, 0x80, 0x2f, 0x0c, 0xa9, 0xfe, 0x64, 0x53, 0x69, 0x7a};

namespace {

constexpr int kRevision3 = 3;
constexpr int kRehashRounds = 50;
constexpr int kExtraRc4Rounds = 19;

bool isRevision3(const KeyRecord& record) {
    return record.revision == kRevision3;
}

// RC4 over data in place with every key byte XOR round, for rounds 1..19:
// the extra passes of revision 3.
void applyXorRounds(std::span<const uint8_t> key, std::span<uint8_t> data) {
    std::array<uint8_t, kMaxKeyLength> roundKey;
    // Round 0 would be the unchanged key, which callers have already applied through rc4Once,
    // making 20 passes in total. In round 3 a key byte 0x28 becomes 0x2b.
    for (int round = 1; round <= kExtraRc4Rounds; ++round) {
        for (size_t k = 0; k < key.size(); ++k) {
            roundKey[k] = static_cast<uint8_t>(key[k] ^ round);
        }
        Rc4State rc4;
        rc4Init(rc4, std::span(roundKey).first(key.size()));
        rc4CryptInPlace(rc4, data);
    }
}

void rc4Once(std::span<const uint8_t> key, std::span<uint8_t> data) {
    Rc4State rc4;
    rc4Init(rc4, key);
    rc4CryptInPlace(rc4, data);
}

// Encrypts the extended user password under a key digested from the owner password, so both must
// be in the record first.
Entry ownerEntry(const KeyRecord& record) {
    size_t n = static_cast<size_t>(record.keyLength);
    MD5Digest digest = md5(record.ownerPassword);
    if (isRevision3(record)) {
        // All 16 bytes each time, whatever the key length.
        for (int round = 0; round < kRehashRounds; ++round) {
            digest = md5(digest);
        }
    }
    auto key = std::span<const uint8_t>(digest).first(n);
    Entry entry = record.userPassword;
    rc4Once(key, entry);
    if (isRevision3(record)) {
        applyXorRounds(key, entry);
    }
    return entry;
}

// The unsigned copy gives the shifts plain bit patterns for negative values: -4 is 0xfffffffc and
// yields fc ff ff ff.
std::array<uint8_t, 4> lowByteFirst(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

// The digest depends on the order of these updates, and record.ownerEntry must already be final.
// Bytes of record.fileKey past keyLength stay zero.
void fileKey(KeyRecord& record, std::span<const uint8_t, kIdentifierSize> fileIdentifier) {
    size_t n = static_cast<size_t>(record.keyLength);
    MD5Context context;
    MD5Init(context);
    MD5Update(context, record.userPassword);
    MD5Update(context, record.ownerEntry);
    MD5Update(context, lowByteFirst(record.permissions));
    MD5Update(context, fileIdentifier);
    MD5Digest digest;
    MD5Final(digest, context);
    if (isRevision3(record)) {
        // Only the first n bytes each time, unlike the owner step.
        for (int round = 0; round < kRehashRounds; ++round) {
            digest = md5(std::span<const uint8_t>(digest).first(n));
        }
    }
    std::copy_n(digest.begin(), n, record.fileKey.begin());
}

// Needs the file key in the record, since record.key() is a view of it.
Entry userEntry(const KeyRecord& record, std::span<const uint8_t, kIdentifierSize> fileIdentifier) {
    Entry entry = kPasswordPad;
    rc4Once(record.key(), entry);
    if (isRevision3(record)) {
        MD5Context context;
        MD5Init(context);
        MD5Update(context, kPasswordPad);
        MD5Update(context, fileIdentifier);
        MD5Digest digest;
        MD5Final(digest, context);
        rc4Once(record.key(), digest);
        applyXorRounds(record.key(), digest);
        // Bytes 16..31 keep the revision 2 result.
        std::copy(digest.begin(), digest.end(), entry.begin());
    }
    return entry;
}

}  // namespace

// A 5-byte password is followed by the first 27 pad bytes; a 40-byte one is cut to 32 and takes no
// padding.
Entry extendPassword(std::string_view password) {
    Entry extended;
    size_t length = std::min(password.size(), kEntrySize);
    std::copy_n(password.begin(), length, extended.begin());
    std::copy_n(kPasswordPad.begin(), kEntrySize - length, extended.begin() + length);
    return extended;
}

std::optional<KeyRecord> computeKeys(std::string_view ownerPassword, std::string_view userPassword,
                                     int32_t permissions,
                                     std::span<const uint8_t, kIdentifierSize> fileIdentifier,
                                     int32_t ignored, int32_t revision, int32_t keyLength,
                                     RandomSource random) {
    // The steps below take the first keyLength bytes of a 16-byte digest without checking again,
    // so 0 or 17 must stop here.
    if (!isValidKeyLength(keyLength)) {
        return std::nullopt;
    }
    KeyRecord record;
    record.ignored = ignored;
    record.revision = revision;
    record.keyLength = keyLength;
    record.permissions = permissions;
    record.userPassword = extendPassword(userPassword);
    if (ownerPassword.empty()) {
        // No one is to hold the owner password of such a document.
        if (!random || !random(record.ownerPassword)) {
            return std::nullopt;
        }
    } else {
        record.ownerPassword = extendPassword(ownerPassword);
    }
    // These three calls cannot be reordered: the file key digests the owner entry, and the user
    // entry is encrypted with the file key.
    record.ownerEntry = ownerEntry(record);
    fileKey(record, fileIdentifier);
    record.userEntry = userEntry(record, fileIdentifier);
    return record;
}

ObjectKey objectKey(std::span<const uint8_t> fileKey, int32_t objectNumber, int32_t generation) {
    auto object = lowByteFirst(objectNumber);
    auto gen = lowByteFirst(generation);
    MD5Context context;
    MD5Init(context);
    MD5Update(context, fileKey);
    MD5Update(context, std::span(object).first(3));
    MD5Update(context, std::span(gen).first(2));
    MD5Digest digest;
    MD5Final(digest, context);
    ObjectKey key;
    // A 5-byte file key gives a 10-byte object key; from 11 bytes on, the length stays at 16, all
    // the digest holds.
    key.length = std::min(fileKey.size() + 5, kMaxKeyLength);
    std::copy_n(digest.begin(), key.length, key.bytes.begin());
    return key;
}

// The key stream restarts on each call, so a string or stream must be passed whole, not in pieces.
// A second call with the same key restores the data.
void encryptPDFContent(std::span<uint8_t> data, const ObjectKey& key) {
    if (data.empty()) {
        return;
    }
    rc4Once(key.key(), data);
}

}  // namespace pdfbytes::security
