/*
 * Derives the keys of an encrypted PDF report and applies them to its strings and stream files.
 * The constructor takes the RC4 or the AES route by cipher and leaves the results in member
 * strings, which dictionary() prints and the encrypt methods read without changing them. Library
 * failures, signalled by return values or merely by output that was not written, come out as
 * exceptions.
 */
#include "security.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "pdf_file.h"
#include "pdfbytes.h"

namespace report {

namespace {

constexpr int32_t kAesRevision = 6;

const uint8_t* bytesOf(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
uint8_t* bytesOf(std::string& s) {
    return reinterpret_cast<uint8_t*>(s.data());
}

// Gives -1 when the size cannot be read, so that a missing file is told from an empty one, whose
// size is 0.
int64_t fileSize(const std::string& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

}  // namespace

int32_t permissionBits(const Permissions& permissions) {
    // Bits 7, 8 and 13 to 32 set, 1 and 2 clear; bit 10 (extraction for
    // accessibility) always allowed, as readers for the blind need it.
    uint32_t bits = 0xFFFFF0C0u | 0x200u;
    // With everything allowed the result is 0xFFFFFFFC, that is -4; with nothing allowed the base
    // 0xFFFFF2C0 stays, that is -3392.
    bits |= permissions.print ? 0x004u | 0x800u : 0;
    bits |= permissions.modify ? 0x008u | 0x400u : 0;
    bits |= permissions.copy ? 0x010u : 0;
    bits |= permissions.annotate ? 0x020u | 0x100u : 0;
    return static_cast<int32_t>(bits);
}

Security::Security(const Passwords& passwords, const std::string& fileId, Cipher cipher,
                   const Permissions& permissions)
    : cipher_(cipher), permissions_(permissionBits(permissions)) {
    // The identifier goes to the library as a bare pointer without a length, so its size has to be
    // checked here.
    if (fileId.size() != 16) {
        throw std::logic_error("the file identifier must have 16 bytes");
    }
    if (cipher == Cipher::aes256) {
        computeAes(passwords);
    } else {
        computeRc4(passwords, fileId);
    }
}

void Security::computeRc4(const Passwords& passwords, const std::string& fileId) {
    int32_t keyLength = cipher_ == Cipher::rc4_40 ? 5 : 16;
    // The library writes through raw pointers, so the buffers get their full size first; the zeros
    // in owner_ also serve as the mark of failure tested below.
    owner_.assign(32, '\0');
    user_.assign(32, '\0');
    key_.assign(static_cast<size_t>(keyLength), '\0');
    // The library writes nothing when it cannot get random bytes for an
    // empty owner password; the zeros left would make a broken file.
    computeKeys(passwords.owner.c_str(), passwords.user.c_str(), permissions_, bytesOf(fileId),
                bytesOf(owner_), bytesOf(user_), bytesOf(key_), 0,
                cipher_ == Cipher::rc4_40 ? 2 : 3, keyLength);
    if (owner_ == std::string(32, '\0')) {
        throw std::runtime_error("the encryption keys could not be computed");
    }
}

void Security::computeAes(const Passwords& passwords) {
    owner_.assign(48, '\0');
    user_.assign(48, '\0');
    ownerKey_.assign(32, '\0');
    userKey_.assign(32, '\0');
    perms_.assign(16, '\0');
    key_.assign(32, '\0');
    int32_t result =
        computeKeysAES(passwords.owner.c_str(), passwords.user.c_str(), permissions_, nullptr,
                       kAesRevision, bytesOf(owner_), bytesOf(user_), bytesOf(ownerKey_),
                       bytesOf(userKey_), bytesOf(perms_), bytesOf(key_));
    // Zero is success here. Throwing leaves the constructor, so no Security with half-filled keys
    // exists.
    if (result != 0) {
        throw std::runtime_error("the encryption keys could not be computed (computeKeysAES gave " +
                                 std::to_string(result) + ")");
    }
}

// V, R and Length must agree with the revision and key length the keys were computed with: the
// outer Length counts bits (5 bytes are 40, 16 are 128), while the 32 inside StdCF counts bytes.
std::string Security::dictionary() const {
    std::string text = "<< /Filter /Standard";
    switch (cipher_) {
        case Cipher::aes256:
            text +=
                " /V 5 /R 6 /Length 256 /CF << /StdCF << /CFM /AESV3 /AuthEvent /DocOpen "
                "/Length 32 >> >> /StmF /StdCF /StrF /StdCF";
            break;
        case Cipher::rc4_128:
            text += " /V 2 /R 3 /Length 128";
            break;
        case Cipher::rc4_40:
            text += " /V 1 /R 2 /Length 40";
            break;
    }
    // A reader uses P when it rebuilds or checks the keys, so this has to be the very value given
    // to their computation.
    text += " /P " + std::to_string(permissions_) + " /O " + hexString(owner_) + " /U " +
            hexString(user_);
    if (cipher_ == Cipher::aes256) {
        text += " /OE " + hexString(ownerKey_) + " /UE " + hexString(userKey_) + " /Perms " +
                hexString(perms_);
    }
    return text + " >>";
}

std::string Security::encryptString(const std::string& bytes, int32_t objectNumber) const {
    if (cipher_ == Cipher::aes256) {
        // AES puts a 16-byte initialization vector in front and pads by 1 to 16 bytes, so the data
        // grows by at most 32: 16 bytes become 48, 10 become 32.
        std::vector<uint8_t> out(bytes.size() + 32);
        int32_t written = encryptPDFContentAES(bytesOf(bytes), static_cast<int32_t>(bytes.size()),
                                               out.data(), static_cast<int32_t>(out.size()),
                                               objectNumber, 0, bytesOf(key_), kAesRevision);
        if (written < 0) {
            throw std::runtime_error("cannot encrypt a string (encryptPDFContentAES gave " +
                                     std::to_string(written) + ")");
        }
        return std::string(out.begin(), out.begin() + written);
    }
    // RC4 keeps the length, so a copy is encrypted in place; its key depends on objectNumber,
    // which must be that of the object holding the string.
    std::string out = bytes;
    if (!out.empty()) {
        encryptPDFContent(bytesOf(out), static_cast<int32_t>(out.size()), objectNumber, 0,
                          bytesOf(key_), 0, 0, static_cast<int32_t>(key_.size()));
    }
    return out;
}

int64_t Security::encryptStreamFile(const std::string& inputPath, const std::string& outputPath,
                                    int32_t objectNumber) const {
    std::error_code error;
    // A file left from before could have the expected size and pass the RC4 check below although
    // nothing was written.
    std::filesystem::remove(outputPath, error);
    if (cipher_ == Cipher::aes256) {
        int64_t length = 0;
        int32_t result = encryptFileAES(inputPath.c_str(), outputPath.c_str(), objectNumber, 0,
                                        bytesOf(key_), kAesRevision, &length);
        // Success is 1 here, not 0 as with computeKeysAES.
        if (result != 1) {
            throw std::runtime_error("cannot encrypt the work file " + inputPath +
                                     " (encryptFileAES gave " + std::to_string(result) + ")");
        }
        return length;
    }
    // encryptFile reports nothing: an output as long as the input is the
    // only sign that it was written.
    encryptFile(inputPath.c_str(), outputPath.c_str(), objectNumber, 0, bytesOf(key_), 0, 0,
                static_cast<int32_t>(key_.size()));
    int64_t inputSize = fileSize(inputPath);
    // Without the first test, two unreadable files would compare equal, -1 with -1.
    if (inputSize < 0 || inputSize != fileSize(outputPath)) {
        throw std::runtime_error("cannot encrypt the work file " + inputPath);
    }
    return -1;
}

}  // namespace report
