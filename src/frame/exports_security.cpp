// The security exports: MD5 digests and the standard security handler.
// Arguments that would make the library read or write outside the caller's
// areas (null pointers, negative lengths, key lengths outside 1..16) are
// refused: the export returns its usual result and writes nothing.
#include <algorithm>
#include <cstring>

#include "frame/export_guard.h"
#include "pdfbytes.h"
#include "platform/secure_random.h"
#include "security/file_encryption.h"
#include "security/md5_file.h"
#include "security/security_handler.h"

using pdfbytes::frame::guarded;
namespace security = pdfbytes::security;

namespace {

// A password is read up to its terminator but never past the 32 bytes used.
std::string_view passwordText(const char* password) {
    return std::string_view(password, strnlen(password, security::kEntrySize));
}

}  // namespace

extern "C" {

int32_t MD5String(const uint8_t* data, int32_t length, uint8_t* digest) {
    if (!digest || length < 0 || (!data && length > 0)) {
        return 0;
    }
    return guarded<int32_t>(0, [&] {
        auto result = security::md5(std::span(data, static_cast<size_t>(length)));
        std::copy(result.begin(), result.end(), digest);
        return 0;
    });
}

int32_t MD5File(const char* path, uint8_t* digest) {
    if (!path || !digest) {
        return 0;
    }
    return guarded<int32_t>(0, [&] {
        auto result = security::md5File(path);
        if (!result) {
            return 0;
        }
        std::copy(result->begin(), result->end(), digest);
        return 1;
    });
}

int32_t computeKeys(const char* ownerPassword, const char* userPassword, int32_t permissions,
                    const uint8_t* fileIdentifier, uint8_t* ownerEntry, uint8_t* userEntry,
                    uint8_t* fileKey, int32_t ignored8, int32_t revision, int32_t keyLength) {
    if (!ownerPassword || !userPassword || !fileIdentifier || !ownerEntry || !userEntry ||
        !fileKey || !security::isValidKeyLength(keyLength)) {
        return 0;
    }
    return guarded<int32_t>(0, [&] {
        // When the random source fails nothing is written: the host's areas
        // keep what they held, and no predictable owner password is used.
        auto record = security::computeKeys(
            passwordText(ownerPassword), passwordText(userPassword), permissions,
            std::span<const uint8_t, security::kIdentifierSize>(fileIdentifier,
                                                                security::kIdentifierSize),
            ignored8, revision, keyLength, pdfbytes::platform::fillSecureRandom);
        if (record) {
            std::copy(record->ownerEntry.begin(), record->ownerEntry.end(), ownerEntry);
            std::copy(record->userEntry.begin(), record->userEntry.end(), userEntry);
            std::ranges::copy(record->key(), fileKey);
        }
        return 0;
    });
}

int32_t encryptPDFContent(uint8_t* data, int32_t length, int32_t objectNumber, int32_t generation,
                          const uint8_t* fileKey, int32_t /*ignored6*/, int32_t /*ignored7*/,
                          int32_t keyLength) {
    if (length <= 0 || !data || !fileKey || !security::isValidKeyLength(keyLength)) {
        return 0;
    }
    return guarded<int32_t>(0, [&] {
        auto key = security::objectKey(std::span(fileKey, static_cast<size_t>(keyLength)),
                                       objectNumber, generation);
        security::encryptPDFContent(std::span(data, static_cast<size_t>(length)), key);
        return 0;
    });
}

int32_t encryptFile(const char* inputPath, const char* outputPath, int32_t objectNumber,
                    int32_t generation, const uint8_t* fileKey, int32_t /*ignored6*/,
                    int32_t /*ignored7*/, int32_t keyLength) {
    if (!inputPath || !outputPath || !fileKey || !security::isValidKeyLength(keyLength)) {
        return 0;
    }
    return guarded<int32_t>(0, [&] {
        auto key = security::objectKey(std::span(fileKey, static_cast<size_t>(keyLength)),
                                       objectNumber, generation);
        security::encryptFile(inputPath, outputPath, key);
        return 0;
    });
}

}  // extern "C"
