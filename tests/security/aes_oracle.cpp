/*
 * Runs the Python oracle as a child process and gathers the output of one computeKeysAES call, so
 * that tests can pass the entries on as hex and compare the answers.
 */
#include "security/aes_oracle.h"

#include "pdfbytes.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace pdfbytes::testing {

std::vector<std::string> runAesOracle(const std::vector<std::string>& args) {
    std::vector<std::string> argv{PDFBYTES_PYTHON,
                                  testScriptPath("security/aes_security_oracle.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    return outputLines(argv);
}

AesEntries aesEntries(const std::string& owner, const std::string& user, int32_t permissions,
                      const std::vector<uint8_t>& identifier, int32_t revision) {
    // The buffers have the larger revision 6 sizes, in the order of the struct's fields.
    AesEntries e{0,
                 std::vector<uint8_t>(48),
                 std::vector<uint8_t>(48),
                 std::vector<uint8_t>(32),
                 std::vector<uint8_t>(32),
                 std::vector<uint8_t>(16),
                 std::vector<uint8_t>(32)};
    e.result = computeKeysAES(owner.c_str(), user.c_str(), permissions,
                              identifier.empty() ? nullptr : identifier.data(), revision,
                              e.owner.data(), e.user.data(), e.ownerKey.data(), e.userKey.data(),
                              e.perms.data(), e.fileKey.data());
    // Revision 4 uses only these leading bytes; without the cut, toHex would add unused zeros to
    // O, U and the key. The other entries stay zero.
    if (revision == 4) {
        e.owner.resize(32);
        e.user.resize(32);
        e.fileKey.resize(16);
    }
    return e;
}

}  // namespace pdfbytes::testing
