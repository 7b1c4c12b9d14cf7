// The standard security handler of an encrypted report: the keys are
// computed once by the library, then every string and stream of the file is
// encrypted with the key of the object that holds it.
#pragma once

#include <cstdint>
#include <string>

namespace report {

struct Passwords {
    std::string user;
    std::string owner;
};

enum class Cipher {
    aes256,   // revision 6
    rc4_128,  // revision 3
    rc4_40,   // revision 2
};

// What a reader lets the user do without the owner password.
struct Permissions {
    bool print = true;
    bool copy = true;
    bool modify = true;
    bool annotate = true;
};

// The P value of the encryption dictionary: the reserved bits as they must
// be, extraction for accessibility always allowed.
int32_t permissionBits(const Permissions& permissions);

class Security {
  public:
    // fileId: the 16 bytes of the trailer's ID.
    Security(const Passwords& passwords, const std::string& fileId, Cipher cipher,
             const Permissions& permissions);

    // The encryption dictionary's body.
    std::string dictionary() const;
    Cipher cipher() const { return cipher_; }

    std::string encryptString(const std::string& bytes, int32_t objectNumber) const;
    // Encrypts the data of a stream file (after its "stream\r\n" line) into
    // outputPath. Returns the length of the data AES wrote, longer than the
    // input's; -1 for RC4, which keeps the length.
    int64_t encryptStreamFile(const std::string& inputPath, const std::string& outputPath,
                              int32_t objectNumber) const;

  private:
    void computeRc4(const Passwords& passwords, const std::string& fileId);
    void computeAes(const Passwords& passwords);

    Cipher cipher_;
    int32_t permissions_;
    std::string owner_;  // 32 bytes (48 for AES-256)
    std::string user_;
    std::string ownerKey_;  // AES-256: /OE, /UE and /Perms
    std::string userKey_;
    std::string perms_;
    std::string key_;
};

}  // namespace report
