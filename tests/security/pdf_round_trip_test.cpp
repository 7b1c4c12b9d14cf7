// End to end: a small PDF whose strings and content stream the library
// encrypts with its own O, U and file key, checked and decrypted by qpdf.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pdfbytes.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;

const char* const kQpdf = "/usr/bin/qpdf";
// Searched for byte for byte in the decrypted file, so it must not depend on compression or
// rewriting.
const std::string kContent = "q 1 0 0 RG 10 10 m 190 190 l S Q\n% plain marker 7f3a\n";
// The parentheses are deliberate test data: a PDF literal string may write them escaped, which the
// title check has to allow for.
const std::string kTitle = "Quarterly report (draft)";

// keyLength is in bytes, so 5, 7 and 16 stand for 40, 56 and 128 bits. An empty owner leaves out
// the checks made with the owner password.
struct RoundTripCase {
    std::string name;
    int32_t revision;
    int32_t keyLength;
    std::string owner, user;
};

// GoogleTest would otherwise print the struct's bytes, padding included.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

struct Security {
    std::vector<uint8_t> owner, user, key, identifier;
};

// The vectors get their full size first, because computeKeys receives bare pointers and cannot
// grow them. The permissions value -4 and the identifier go into the key, so the file must state
// the same two values or qpdf would derive another key.
Security securityFor(const RoundTripCase& c) {
    Security s{std::vector<uint8_t>(32), std::vector<uint8_t>(32),
               std::vector<uint8_t>(static_cast<size_t>(c.keyLength)), randomBytes(16, 42)};
    computeKeys(c.owner.c_str(), c.user.c_str(), -4, s.identifier.data(), s.owner.data(),
                s.user.data(), s.key.data(), 0, c.revision, c.keyLength);
    return s;
}

// The content stream object as the host hands it over: header lines, the
// keyword line and the data, encrypted by encryptFile.
std::string encryptedStreamObject(const std::string& dir, const Security& s, int32_t keyLength) {
    // The length is that of the plain content; it stays right because the cipher does not change
    // the size.
    std::string plain =
        "4 0 obj\r\n<< /Length " + std::to_string(kContent.size()) + " >>\r\nstream\r\n" + kContent;
    writeFile(dir + "/stream.in", plain);
    // Object 4 and generation 0 must match the "4 0 obj" line, since the key for the data depends
    // on both.
    encryptFile((dir + "/stream.in").c_str(), (dir + "/stream.out").c_str(), 4, 0, s.key.data(), 0,
                0, keyLength);
    // The closing lines are added after encryption; in the input they would follow the keyword
    // line and be encrypted with the data.
    return readText(dir + "/stream.out") + "\r\nendstream\r\nendobj\r\n";
}

// The object number must be that of the object the string stands in. Hex form is used because
// encrypted bytes may be parentheses or backslashes, which would need escaping in a literal
// string.
std::string encryptedHexString(const std::string& text, int32_t object, const Security& s,
                               int32_t keyLength) {
    auto bytes = bytesOf(text);
    encryptPDFContent(bytes.data(), static_cast<int32_t>(bytes.size()), object, 0, s.key.data(), 0,
                      0, keyLength);
    return "<" + toHex(bytes) + ">";
}

std::string writePdf(const std::string& dir, const RoundTripCase& c) {
    Security s = securityFor(c);
    bool r3 = c.revision == 3;
    // The order matters: the element at index i is object i + 1, and the cross-reference table
    // below relies on that. The owner and user entries of object 6 are written as computed,
    // because the encryption dictionary's own strings are not encrypted.
    std::vector<std::string> objects = {
        "1 0 obj\r\n<< /Type /Catalog /Pages 2 0 R >>\r\nendobj\r\n",
        "2 0 obj\r\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\r\nendobj\r\n",
        "3 0 obj\r\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
        "/Resources << >> >>\r\nendobj\r\n",
        encryptedStreamObject(dir, s, c.keyLength),
        "5 0 obj\r\n<< /Title " + encryptedHexString(kTitle, 5, s, c.keyLength) +
            " >>\r\nendobj\r\n",
        "6 0 obj\r\n<< /Filter /Standard /V " + std::string(r3 ? "2" : "1") + " /R " +
            std::to_string(c.revision) + " /Length " + std::to_string(c.keyLength * 8) + " /O <" +
            toHex(s.owner) + "> /U <" + toHex(s.user) + "> /P -4 >>\r\nendobj\r\n",
    };
    // The four bytes above 127 in the comment line mark the file as binary for programs that would
    // otherwise treat it as text.
    std::string pdf = "%PDF-1.4\r\n%\xe2\xe3\xcf\xd3\r\n";
    std::vector<size_t> offsets;
    for (const auto& object : objects) {
        // Noted before the object is appended, so it is the position of the object's first byte.
        offsets.push_back(pdf.size());
        pdf += object;
    }
    size_t xref = pdf.size();
    // Six objects and the free entry 0 make 7 entries.
    pdf += "xref\r\n0 " + std::to_string(objects.size() + 1) + "\r\n0000000000 65535 f\r\n";
    for (size_t offset : offsets) {
        char entry[32];
        // Each entry must be exactly 20 bytes, as readers find entries by multiplication: 10
        // digits, a space, 5 digits, a space, the letter and a two-byte line end.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        pdf += entry;
    }
    std::string id = "<" + toHex(s.identifier) + ">";
    // The first identifier must be the one given to computeKeys, since qpdf reads it from here to
    // derive the key.
    pdf += "trailer\r\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R /Info 5 0 R /Encrypt 6 0 R /ID [" + id + id + "] >>\r\nstartxref\r\n" +
           std::to_string(xref) + "\r\n%%EOF\r\n";
    std::string path = dir + "/encrypted.pdf";
    writeFile(path, pdf);
    return path;
}

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

class QpdfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The case names become test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StandardHandler, QpdfRoundTrip,
    ::testing::Values(RoundTripCase{"R2_40bit_emptyUser", 2, 5, "owner pw", ""},
                      RoundTripCase{"R2_40bit_user", 2, 5, "owner pw", "user pw"},
                      RoundTripCase{"R3_128bit_emptyUser", 3, 16, "owner pw", ""},
                      RoundTripCase{"R3_128bit_user", 3, 16, "owner pw", "user pw"},
                      RoundTripCase{"R3_128bit_randomOwner", 3, 16, "", "user pw"},
                      // Shorter revision 3 keys are checked through the user password only:
                      // qpdf rehashes just n bytes in the owner step, where this handler
                      // digests all 16 as the published algorithm does.
                      RoundTripCase{"R3_40bit_randomOwner", 3, 5, "", "user pw"},
                      RoundTripCase{"R3_56bit_randomOwner", 3, 7, "", ""}),
    [](const auto& info) { return info.param.name; });

TEST_P(QpdfRoundTrip, QpdfChecksAndDecryptsWithEachPassword) {
    const auto& c = GetParam();
    std::string dir = scratchDir();
    std::string pdf = writePdf(dir, c);
    std::string log = dir + "/qpdf.log";

    EXPECT_EQ(runProgram({kQpdf, "--check", "--password=" + c.user, pdf}, log), 0) << readText(log);
    if (!c.user.empty()) {
        // Without a refusal here, the successful check above could not show that the password
        // matters.
        EXPECT_NE(runProgram({kQpdf, "--check", "--password=wrong", pdf}, log, log + ".err"), 0);
    }

    // The user password is tried in each case, even when empty; the owner password joins it if the
    // case has one.
    std::vector<std::string> passwords{c.user};
    if (!c.owner.empty()) {
        passwords.push_back(c.owner);
        // Given the owner password, qpdf recovers the user password from O.
        ASSERT_EQ(runProgram({kQpdf, "--show-encryption", "--password=" + c.owner, pdf}, log), 0);
        EXPECT_TRUE(contains(readText(log), "User password = " + c.user)) << readText(log);
    }
    for (const auto& password : passwords) {
        std::string plain = dir + "/plain.pdf";
        // Uncompressed streams keep the content searchable as plain text. The second password
        // writes over the same output file.
        ASSERT_EQ(runProgram({kQpdf, "--decrypt", "--stream-data=uncompress",
                              "--password=" + password, pdf, plain},
                             log),
                  0)
            << readText(log);
        std::string text = readText(plain);
        EXPECT_TRUE(contains(text, kContent)) << "password '" << password << "'";
        // qpdf may write the title as a literal string with escaped parentheses or as hex, and
        // both are right.
        EXPECT_TRUE(contains(text, "Quarterly report \\(draft\\)") ||
                    contains(text, "<" + toHex(bytesOf(kTitle)) + ">"))
            << "password '" << password << "'";
        // A file that still names an encryption dictionary would not have been decrypted.
        EXPECT_FALSE(contains(text, "/Encrypt"));
    }
}

}  // namespace
