// The AES oracle script and the entries of one computeKeysAES call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfbytes::testing {

// The lines that the AES oracle script prints; empty when it failed.
std::vector<std::string> runAesOracle(const std::vector<std::string>& args);

struct AesEntries {
    int32_t result = 1;
    std::vector<uint8_t> owner, user, ownerKey, userKey, perms, fileKey;
};

// Calls computeKeysAES and keeps the entries at the sizes the revision gives.
AesEntries aesEntries(const std::string& owner, const std::string& user, int32_t permissions,
                      const std::vector<uint8_t>& identifier, int32_t revision);

}  // namespace pdfbytes::testing
