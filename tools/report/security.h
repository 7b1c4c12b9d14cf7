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

class Security {
  public:
    // fileId: the 16 bytes of the trailer's ID. rc4_40: revision 2 with a
    // 40-bit key instead of revision 3 with 128 bits.
    Security(const Passwords& passwords, const std::string& fileId, bool rc4_40);

    // The encryption dictionary's body.
    std::string dictionary() const;

    std::string encryptString(std::string bytes, int32_t objectNumber) const;
    // Encrypts the data of a stream file (after its "stream\r\n" line) into
    // outputPath.
    void encryptStreamFile(const std::string& inputPath, const std::string& outputPath,
                           int32_t objectNumber) const;

  private:
    int32_t revision_;
    int32_t keyLength_;
    int32_t permissions_;
    std::string owner_;  // 32 bytes each
    std::string user_;
    std::string key_;
};

}  // namespace report
