#include "security.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "pdf_file.h"
#include "pdfbytes.h"

namespace report {

namespace {

const uint8_t* bytesOf(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
uint8_t* bytesOf(std::string& s) {
    return reinterpret_cast<uint8_t*>(s.data());
}

}  // namespace

Security::Security(const Passwords& passwords, const std::string& fileId, bool rc4_40)
    : revision_(rc4_40 ? 2 : 3),
      keyLength_(rc4_40 ? 5 : 16),
      // Printing, copying and changing allowed; the reserved bits set.
      permissions_(-4),
      owner_(32, '\0'),
      user_(32, '\0'),
      key_(static_cast<size_t>(keyLength_), '\0') {
    if (fileId.size() != 16) {
        throw std::logic_error("the file identifier must have 16 bytes");
    }
    // The library writes nothing when it cannot get random bytes for an
    // empty owner password; the zeros left would make a broken file.
    computeKeys(passwords.owner.c_str(), passwords.user.c_str(), permissions_, bytesOf(fileId),
                bytesOf(owner_), bytesOf(user_), bytesOf(key_), 0, revision_, keyLength_);
    if (owner_ == std::string(32, '\0')) {
        throw std::runtime_error("the encryption keys could not be computed");
    }
}

std::string Security::dictionary() const {
    std::string text = "<< /Filter /Standard";
    if (revision_ == 3) {
        text += " /V 2 /R 3 /Length 128";
    } else {
        text += " /V 1 /R 2 /Length 40";
    }
    text += " /P " + std::to_string(permissions_) + " /O " + hexString(owner_) + " /U " +
            hexString(user_) + " >>";
    return text;
}

std::string Security::encryptString(std::string bytes, int32_t objectNumber) const {
    if (!bytes.empty()) {
        encryptPDFContent(bytesOf(bytes), static_cast<int32_t>(bytes.size()), objectNumber, 0,
                          bytesOf(key_), 0, 0, keyLength_);
    }
    return bytes;
}

void Security::encryptStreamFile(const std::string& inputPath, const std::string& outputPath,
                                 int32_t objectNumber) const {
    // encryptFile reports nothing: an output as long as the input is the
    // only sign that it was written.
    std::error_code error;
    std::filesystem::remove(outputPath, error);
    encryptFile(inputPath.c_str(), outputPath.c_str(), objectNumber, 0, bytesOf(key_), 0, 0,
                keyLength_);
    auto inputSize = std::filesystem::file_size(inputPath, error);
    auto outputSize = error ? 0 : std::filesystem::file_size(outputPath, error);
    if (error || inputSize != outputSize) {
        throw std::runtime_error("cannot encrypt the work file " + inputPath);
    }
}

}  // namespace report
