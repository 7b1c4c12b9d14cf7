// The AES security exports beside the RC4 ones: the dictionary entries and
// file key of revisions 4 and 6, strings and streams in memory both ways,
// and stream object files. Unlike the RC4 family every export reports what
// happened through its result.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "frame/export_guard.h"
#include "pdfbytes.h"
#include "platform/secure_random.h"
#include "security/aes_file_encryption.h"
#include "security/aes_security_handler.h"
#include "security/aes_stream.h"

using pdfbytes::frame::guarded;
namespace security = pdfbytes::security;

namespace {

// Revision 4 uses a password's first 32 bytes, revision 6 its first 127.
std::string_view passwordText(const char* password, security::AesRevision revision) {
    size_t most =
        revision == security::AesRevision::r4 ? security::kEntrySize : security::kR6MaxPassword;
    // A password shorter than the limit must be terminated; a longer one is cut, so two passwords
    // that differ only past the limit count as the same.
    return std::string_view(password, strnlen(password, most));
}

int32_t streamResult(security::AesStreamResult result) {
    switch (result) {
        case security::AesStreamResult::done:
            return PDFBYTES_AES_DONE;
        case security::AesStreamResult::randomFailed:
            return PDFBYTES_AES_RANDOM_FAILED;
        case security::AesStreamResult::cryptoFailed:
            return PDFBYTES_AES_CRYPTO_FAILED;
        case security::AesStreamResult::damaged:
            return PDFBYTES_AES_DAMAGED;
        case security::AesStreamResult::roomTooSmall:
            return PDFBYTES_AES_ROOM_TOO_SMALL;
    }
    // Reached only by a value outside the enumerators, which is then reported as a failure and not
    // as done.
    return PDFBYTES_AES_CRYPTO_FAILED;
}

int32_t fileResult(security::AesFileResult result) {
    using security::AesFileResult;
    switch (result) {
        case AesFileResult::done:
            return PDFBYTES_AESFILE_DONE;
        case AesFileResult::noStreamLine:
            return PDFBYTES_AESFILE_NO_STREAM;
        case AesFileResult::randomFailed:
            return PDFBYTES_AES_RANDOM_FAILED;
        case AesFileResult::cryptoFailed:
            return PDFBYTES_AES_CRYPTO_FAILED;
        case AesFileResult::inputNotOpened:
            return PDFBYTES_AESFILE_INPUT_NOT_OPENED;
        case AesFileResult::outputNotOpened:
            return PDFBYTES_AESFILE_OUTPUT_NOT_OPENED;
        case AesFileResult::readFailed:
            return PDFBYTES_AESFILE_READ_FAILED;
        case AesFileResult::writeFailed:
            return PDFBYTES_AESFILE_WRITE_FAILED;
    }
    // As in streamResult, an unlisted value falls through to a failure code.
    return PDFBYTES_AESFILE_WRITE_FAILED;
}

// Shared by the encrypting and decrypting exports. A null area is accepted only with a size of 0,
// so a host may pass no data or no output, but the file key is needed even for empty content.
bool validContentArguments(const uint8_t* data, int32_t length, const uint8_t* output, int32_t room,
                           const uint8_t* fileKey) {
    return length >= 0 && room >= 0 && (data || length == 0) && (output || room == 0) && fileKey;
}

// Takes fileKeySize(revision) bytes from a bare pointer. The host's key area must be that long for
// the revision it names, since nothing here can check it.
security::AesObjectKey objectKeyFor(security::AesRevision revision, const uint8_t* fileKey,
                                    int32_t objectNumber, int32_t generation) {
    return security::aesObjectKey(revision, std::span(fileKey, security::fileKeySize(revision)),
                                  objectNumber, generation);
}

}  // namespace

extern "C" {

// Arguments are checked first, then the whole record is computed, and only then are the host's
// areas written. A refusal or a failed computation therefore leaves all of them as they were.
int32_t computeKeysAES(const char* ownerPassword, const char* userPassword, int32_t permissions,
                       const uint8_t* fileIdentifier, int32_t revision, uint8_t* ownerEntry,
                       uint8_t* userEntry, uint8_t* ownerKeyEntry, uint8_t* userKeyEntry,
                       uint8_t* permsEntry, uint8_t* fileKey) {
    auto aes = security::aesRevisionOf(revision);
    if (!aes || !ownerPassword || !userPassword || !ownerEntry || !userEntry || !fileKey) {
        return PDFBYTES_AES_REFUSED;
    }
    bool r6 = *aes == security::AesRevision::r6;
    // The two revisions need different arguments: revision 6 needs the two key entries and the
    // perms entry but no identifier, revision 4 needs the identifier and may leave the other three
    // null.
    if (r6 ? (!ownerKeyEntry || !userKeyEntry || !permsEntry) : !fileIdentifier) {
        return PDFBYTES_AES_REFUSED;
    }
    return guarded<int32_t>(PDFBYTES_AES_NO_MEMORY, [&] {
        // Stands in only for revision 6, because revision 4 without an identifier was refused
        // above. The span has a fixed size and cannot be made from a null pointer.
        static constexpr std::array<uint8_t, security::kIdentifierSize> kNoIdentifier{};
        auto identifier = fileIdentifier
                              ? std::span<const uint8_t, security::kIdentifierSize>(
                                    fileIdentifier, security::kIdentifierSize)
                              : std::span<const uint8_t, security::kIdentifierSize>(kNoIdentifier);
        auto computed = security::computeAesKeys(*aes, passwordText(ownerPassword, *aes),
                                                 passwordText(userPassword, *aes), permissions,
                                                 identifier, pdfbytes::platform::fillSecureRandom);
        // Any error other than randomFailed is reported as a crypto failure.
        if (!computed.keys) {
            return computed.error == security::AesKeysError::randomFailed
                       ? PDFBYTES_AES_RANDOM_FAILED
                       : PDFBYTES_AES_CRYPTO_FAILED;
        }
        const auto& keys = *computed.keys;
        // entrySize() decides how many bytes are copied, so the host's owner and user areas must
        // each hold that many for the revision in use.
        std::copy_n(keys.ownerEntry.begin(), keys.entrySize(), ownerEntry);
        std::copy_n(keys.userEntry.begin(), keys.entrySize(), userEntry);
        std::ranges::copy(keys.key(), fileKey);
        // Revision 4 must not get here: its three extra pointers were never checked and may be
        // null.
        if (r6) {
            std::ranges::copy(keys.ownerKeyEntry, ownerKeyEntry);
            std::ranges::copy(keys.userKeyEntry, userKeyEntry);
            std::ranges::copy(keys.perms, permsEntry);
        }
        return PDFBYTES_AES_DONE;
    });
}

// On success the result is the number of bytes written, not PDFBYTES_AES_DONE. Empty content gets
// no shortcut here, unlike in decryptPDFContentAES.
int32_t encryptPDFContentAES(const uint8_t* data, int32_t length, uint8_t* output, int32_t room,
                             int32_t objectNumber, int32_t generation, const uint8_t* fileKey,
                             int32_t revision) {
    auto aes = security::aesRevisionOf(revision);
    if (!aes || !validContentArguments(data, length, output, room, fileKey)) {
        return PDFBYTES_AES_REFUSED;
    }
    size_t needed = security::aesEncryptedSize(static_cast<size_t>(length));
    // Checked before any key or random bytes are made. As room is an int32_t, passing this test
    // also means that needed fits the int32_t result below.
    if (needed > static_cast<size_t>(room)) {
        return PDFBYTES_AES_ROOM_TOO_SMALL;
    }
    return guarded<int32_t>(PDFBYTES_AES_NO_MEMORY, [&] {
        auto key = objectKeyFor(*aes, fileKey, objectNumber, generation);
        // The output span is exactly needed bytes long, not room, so the rest of a larger area is
        // not offered to aesEncrypt.
        auto result =
            security::aesEncrypt(key.key(), std::span(data, static_cast<size_t>(length)),
                                 std::span(output, needed), pdfbytes::platform::fillSecureRandom);
        return result == security::AesStreamResult::done ? static_cast<int32_t>(needed)
                                                         : streamResult(result);
    });
}

// Takes the same arguments and checks as encryptPDFContentAES, but the plain size is not known
// beforehand: aesDecrypt gets the whole room and reports the size through plainSize.
int32_t decryptPDFContentAES(const uint8_t* data, int32_t length, uint8_t* output, int32_t room,
                             int32_t objectNumber, int32_t generation, const uint8_t* fileKey,
                             int32_t revision) {
    auto aes = security::aesRevisionOf(revision);
    if (!aes || !validContentArguments(data, length, output, room, fileKey)) {
        return PDFBYTES_AES_REFUSED;
    }
    // Empty input gives empty output without deriving a key. It comes after the argument check, so
    // a null file key is refused even here.
    if (length == 0) {
        return 0;
    }
    return guarded<int32_t>(PDFBYTES_AES_NO_MEMORY, [&] {
        auto key = objectKeyFor(*aes, fileKey, objectNumber, generation);
        size_t plainSize = 0;
        auto result = security::aesDecrypt(key.key(), std::span(data, static_cast<size_t>(length)),
                                           std::span(output, static_cast<size_t>(room)), plainSize);
        // A result of 0 or more is the plain size; otherwise streamResult supplies the code, and
        // plainSize is dropped.
        return result == security::AesStreamResult::done ? static_cast<int32_t>(plainSize)
                                                         : streamResult(result);
    });
}

// Paths and key are checked for null before anything is opened; the rest of the outcome comes from
// aesEncryptFile through fileResult.
int32_t encryptFileAES(const char* inputPath, const char* outputPath, int32_t objectNumber,
                       int32_t generation, const uint8_t* fileKey, int32_t revision,
                       int64_t* dataLength) {
    auto aes = security::aesRevisionOf(revision);
    if (!aes || !inputPath || !outputPath || !fileKey) {
        return PDFBYTES_AES_REFUSED;
    }
    return guarded<int32_t>(PDFBYTES_AES_NO_MEMORY, [&] {
        auto key = objectKeyFor(*aes, fileKey, objectNumber, generation);
        auto outcome = security::aesEncryptFile(inputPath, outputPath, key.key(),
                                                pdfbytes::platform::fillSecureRandom);
        int32_t result = fileResult(outcome.result);
        // dataLength is optional and is stored only with a result of 0 or more, so after a
        // negative result the host's variable still holds its old value.
        if (result >= 0 && dataLength) {
            *dataLength = static_cast<int64_t>(outcome.dataLength);
        }
        return result;
    });
}

}  // extern "C"
