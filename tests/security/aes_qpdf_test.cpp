// End to end with qpdf and poppler: PDFs encrypted by the AES exports open
// with each password, decrypt to the plain objects and render the plain
// file's pixels; files that qpdf encrypts decrypt with our exports.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <string>

#include "pdfbytes.h"
#include "security/aes_oracle.h"
#include "security/oracle.h"
#include "support/test_support.h"

namespace {

using namespace pdfbytes::testing;

// Builds small PDFs from numbered objects, encrypts the page content with encryptFileAES and the
// title with encryptPDFContentAES, and hands the result to qpdf and pdftoppm. The QpdfEncrypted
// test goes the other way: it takes the key that qpdf prints and decrypts the stream that
// onlyStream cuts out of qpdf's file. Object numbers follow from the order in the vector: 4 is the
// content, 5 its length, 6 the title and 7 the encryption dictionary. For revision 4 they enter
// the key, so that order must match the numbers given to the exports.
const char* const kQpdf = "/usr/bin/qpdf";
// The last line is a comment in content stream syntax, so it can be searched for in the file
// without drawing anything.
const std::string kContent =
    "q 0.2 0.4 0.8 rg 20 20 120 80 re f 1 0 0 RG 4 w 10 10 m 190 190 l S Q\n% marker 5e1d\n";
const std::string kTitle = "Quarterly report (draft)";

bool contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
}

// A PDF of numbered objects (1 up), with a cross-reference table.
std::string assemble(const std::string& version, const std::vector<std::string>& objects,
                     const std::string& trailerExtra) {
    // The comment with four bytes above 127 tells other programs that the file is binary.
    std::string pdf = "%PDF-" + version + "\r\n%\xe2\xe3\xcf\xd3\r\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so the offset points at the first digit of its
        // number, as the cross-reference table requires.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\r\n" + objects[i] + "\r\nendobj\r\n";
    }
    size_t xref = pdf.size();
    // Entry 0 is the head of the free list and belongs to no object, hence one entry more than
    // there are objects. /Size counts the same way.
    pdf += "xref\r\n0 " + std::to_string(objects.size() + 1) + "\r\n0000000000 65535 f\r\n";
    for (size_t offset : offsets) {
        char entry[32];
        // Readers find entries by position, so each must be exactly 20 bytes: ten digits, a space,
        // five digits, a space, the letter and CR LF.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        pdf += entry;
    }
    // The root is fixed as object 1 and the information dictionary as object 6, so callers must
    // pass at least six objects in that order.
    pdf += "trailer\r\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R /Info 6 0 R" + trailerExtra + " >>\r\nstartxref\r\n" +
           std::to_string(xref) + "\r\n%%EOF\r\n";
    return pdf;
}

const std::vector<std::string> kPageObjects = {
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << >> >>",
};

std::string plainPdf() {
    auto objects = kPageObjects;
    // The CR LF before endstream is not part of the data, so the length in the next object is
    // kContent.size() alone.
    objects.push_back("<< /Length 5 0 R >>\r\nstream\r\n" + kContent + "\r\nendstream");
    objects.push_back(std::to_string(kContent.size()));
    objects.push_back("<< /Title (Quarterly report \\(draft\\)) >>");
    return assemble("1.7", objects, "");
}

struct AesCase {
    std::string name;
    int32_t revision;
    // An empty owner means that the file is opened with the user password only. With an empty user
    // the wrong-password check is left out and pdftoppm gets no password.
    std::string owner, user;
    // Cleared for a case with passwords beyond ASCII, which the rendering test then skips.
    bool asciiPasswords = true;
};

void PrintTo(const AesCase& c, std::ostream* out) {
    *out << c.name;
}

// Revision 6 goes with V 5 and AESV3, revision 4 with V 4 and AESV2. The outer /Length counts bits
// and the one in the crypt filter bytes, so 256 goes with 32. The binary entries are written as
// hex strings, which need no escaping.
std::string encryptDictionary(const AesCase& c, const AesEntries& e) {
    bool r6 = c.revision == 6;
    std::string d = "<< /Filter /Standard /V " + std::string(r6 ? "5" : "4") + " /R " +
                    std::to_string(c.revision) + " /Length " + (r6 ? "256" : "128") +
                    " /CF << /StdCF << /CFM /" + (r6 ? "AESV3" : "AESV2") +
                    " /AuthEvent /DocOpen /Length " + (r6 ? "32" : "16") +
                    " >> >> /StmF /StdCF /StrF /StdCF /O <" + toHex(e.owner) + "> /U <" +
                    toHex(e.user) + ">";
    if (r6) {
        // These three entries exist only in revision 6, where OE and UE hold the file key
        // encrypted under keys made from the passwords.
        d += " /OE <" + toHex(e.ownerKey) + "> /UE <" + toHex(e.userKey) + "> /Perms <" +
             toHex(e.perms) + ">";
    }
    // Must be the same -4 that encryptedPdf gives to aesEntries, because the permissions are bound
    // into the entries.
    return d + " /P -4 >>";
}

std::string encryptedPdf(const std::string& dir, const AesCase& c) {
    // The same bytes go into the key computation and into /ID. For revision 4 the identifier is
    // part of the file key, so a different /ID would lock out every password.
    auto identifier = randomBytes(16, 42);
    AesEntries e = aesEntries(c.owner, c.user, -4, identifier, c.revision);
    EXPECT_EQ(e.result, 0);

    // The file starts at the dictionary, because assemble adds the "4 0 obj" line. endstream is
    // left out as well: what follows the stream line is encrypted, so the keyword is added
    // afterwards.
    writeFile(dir + "/stream.in", "<< /Length 5 0 R >>\r\nstream\r\n" + kContent);
    int64_t length = -1;
    EXPECT_EQ(encryptFileAES((dir + "/stream.in").c_str(), (dir + "/stream.out").c_str(), 4, 0,
                             e.fileKey.data(), c.revision, &length),
              PDFBYTES_AESFILE_DONE);
    std::vector<uint8_t> title(kTitle.size() + 32);
    int32_t titleLength = encryptPDFContentAES(
        reinterpret_cast<const uint8_t*>(kTitle.data()), static_cast<int32_t>(kTitle.size()),
        title.data(), static_cast<int32_t>(title.size()), 6, 0, e.fileKey.data(), c.revision);
    EXPECT_GT(titleLength, 0);
    // A negative result is cut to 0 first, since as size_t it would ask for an enormous vector.
    title.resize(static_cast<size_t>(std::max(titleLength, 0)));

    auto objects = kPageObjects;
    objects.push_back(readText(dir + "/stream.out") + "\r\nendstream");
    // The length after encryption, with vector and padding, and not the size of kContent.
    objects.push_back(std::to_string(length));
    objects.push_back("<< /Title <" + toHex(title) + "> >>");
    // A reader needs this dictionary before it has a key, so its strings are left outside the
    // encryption.
    objects.push_back(encryptDictionary(c, e));
    std::string id = "<" + toHex(identifier) + ">";
    return assemble(c.revision == 6 ? "2.0" : "1.6", objects,
                    " /Encrypt 7 0 R /ID [" + id + id + "]");
}

// qpdf with a password given through an argument file, so that non-ASCII
// bytes reach it unchanged from either binary.
int qpdf(const std::string& dir, const std::string& password, std::vector<std::string> args,
         const std::string& log) {
    // qpdf reads an @ file as one argument per line, so the space in a password like "user pw"
    // needs no quoting.
    writeFile(dir + "/password.args", "--password=" + password + "\n");
    args.insert(args.begin(), {kQpdf, "@" + dir + "/password.args"});
    return runProgram(args, log, log + ".err");
}

std::vector<uint8_t> render(const std::string& pdf, const std::string& password,
                            const std::string& prefix) {
    // -singlefile drops the page number from the output name, which makes it the prefix with .ppm.
    // At 36 dpi the page of 200 by 200 points becomes 100 by 100 pixels.
    std::vector<std::string> argv{"/usr/bin/pdftoppm", "-r", "36", "-singlefile"};
    if (!password.empty()) {
        argv.insert(argv.end(), {"-upw", password});
    }
    argv.insert(argv.end(), {pdf, prefix});
    EXPECT_EQ(runProgram(argv), 0);
    return readFile(prefix + ".ppm");
}

class AesQpdf : public ::testing::TestWithParam<AesCase> {};

INSTANTIATE_TEST_SUITE_P(Handlers, AesQpdf,
                         ::testing::Values(AesCase{"R4_user", 4, "owner pw", "user pw"},
                                           AesCase{"R4_emptyUser", 4, "owner pw", ""},
                                           AesCase{"R4_randomOwner", 4, "", "user pw"},
                                           AesCase{"R6_user", 6, "owner pw", "user pw"},
                                           AesCase{"R6_emptyUser", 6, "owner pw", ""},
                                           AesCase{"R6_randomOwner", 6, "", "user pw"},
                                           AesCase{"R6_nonAscii", 6,
                                                   "\xe6\x89\x80\xe6\x9c\x89\xe8\x80\x85",
                                                   "Gr\xc3\xbc\xc3\x9f"
                                                   "e",
                                                   false}),
                         [](const auto& info) { return info.param.name; });

TEST_P(AesQpdf, OpensWithEachPasswordAndGivesBackThePlainObjects) {
    const auto& c = GetParam();
    std::string dir = scratchDir();
    std::string pdf = dir + "/encrypted.pdf";
    writeFile(pdf, encryptedPdf(dir, c));
    std::string log = dir + "/qpdf.log";

    // The user password is listed even when it is empty, since such a file has to open without
    // one.
    std::vector<std::string> passwords{c.user};
    if (!c.owner.empty()) {
        passwords.push_back(c.owner);
    }
    if (!c.user.empty()) {
        EXPECT_NE(qpdf(dir, "wrong", {"--check", pdf}, log), 0);
    }
    for (const auto& password : passwords) {
        SCOPED_TRACE("password '" + password + "'");
        EXPECT_EQ(qpdf(dir, password, {"--check", pdf}, log), 0) << readText(log);
        ASSERT_EQ(qpdf(dir, password, {"--show-encryption", pdf}, log), 0);
        // The log is read at once, because the next qpdf run uses the same file.
        std::string shown = readText(log);
        EXPECT_TRUE(contains(shown, "R = " + std::to_string(c.revision))) << shown;
        EXPECT_TRUE(contains(shown, c.revision == 6 ? "stream encryption method: AESv3"
                                                    : "stream encryption method: AESv2"))
            << shown;

        std::string plain = dir + "/plain.pdf";
        // Streams are written uncompressed so that the page content can be found as plain text in
        // the output.
        ASSERT_EQ(qpdf(dir, password, {"--decrypt", "--stream-data=uncompress", pdf, plain}, log),
                  0)
            << readText(log + ".err");
        std::string text = readText(plain);
        EXPECT_TRUE(contains(text, kContent));
        // A string may be written as a literal with escaped parentheses or as hex digits. Both are
        // the same title, so either is accepted.
        EXPECT_TRUE(contains(text, "Quarterly report \\(draft\\)") ||
                    contains(text, "<" + toHex(bytesOf(kTitle)) + ">"));
        EXPECT_FALSE(contains(text, "/Encrypt"));
    }
    // Limited to revision 4: in revision 6 the O entry holds a hash, from which no password can be
    // recovered.
    if (c.revision == 4 && !c.owner.empty()) {
        // Given the owner password, qpdf recovers the user password from O.
        ASSERT_EQ(qpdf(dir, c.owner, {"--show-encryption", pdf}, log), 0);
        EXPECT_TRUE(contains(readText(log), "User password = " + c.user)) << readText(log);
    }
}

TEST_P(AesQpdf, RendersThePixelsOfThePlainFile) {
    const auto& c = GetParam();
    if (!c.asciiPasswords) {
        GTEST_SKIP() << "pdftoppm is given ASCII passwords only";
    }
    std::string dir = scratchDir();
    writeFile(dir + "/plain.pdf", plainPdf());
    writeFile(dir + "/encrypted.pdf", encryptedPdf(dir, c));
    auto expected = render(dir + "/plain.pdf", "", dir + "/plain");
    // Two empty or broken images would compare equal, so the reference must first have some size.
    ASSERT_GT(expected.size(), 100u);
    EXPECT_EQ(render(dir + "/encrypted.pdf", c.user, dir + "/encrypted"), expected);
}

// The single stream object of a file that qpdf wrote: its number and
// generation, and its raw data.
struct RawStream {
    int32_t number = 0, generation = 0;
    std::vector<uint8_t> data;
};

std::optional<RawStream> onlyStream(const std::string& pdf) {
    std::smatch match;
    // Neither [^>]* can cross a closing bracket, so the match is a flat dictionary directly before
    // the stream keyword. The length must be written as a direct number: from "/Length 5 0 R" the
    // pattern would take 5 as the size.
    static const std::regex object(
        R"((\d+) (\d+) obj\s*<<[^>]*/Length (\d+)[^>]*>>\s*stream\r?\n)");
    if (!std::regex_search(pdf, match, object)) {
        return std::nullopt;
    }
    RawStream s{std::stoi(match[1]), std::stoi(match[2]), {}};
    // The match includes the line end after the stream keyword, so its end is the first data byte.
    size_t start = static_cast<size_t>(match.position(0) + match.length(0));
    size_t length = std::stoul(match[3]);
    // A length that runs past the file counts as no stream, which keeps the copy below within the
    // text.
    if (start + length > pdf.size()) {
        return std::nullopt;
    }
    s.data.assign(pdf.begin() + static_cast<std::ptrdiff_t>(start),
                  pdf.begin() + static_cast<std::ptrdiff_t>(start + length));
    return s;
}

// Number and generation come from the file that qpdf wrote and not from plainPdf, as qpdf may
// number objects anew.
std::vector<uint8_t> decryptWith(const RawStream& s, const std::vector<uint8_t>& key,
                                 int32_t revision) {
    std::vector<uint8_t> out(s.data.size());
    int32_t n = decryptPDFContentAES(s.data.data(), static_cast<int32_t>(s.data.size()), out.data(),
                                     static_cast<int32_t>(out.size()), s.number, s.generation,
                                     key.data(), revision);
    // A failure is recorded, and the function still returns, with an empty result, so that the
    // caller's comparison fails too.
    EXPECT_GE(n, 0);
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

struct QpdfEncryption {
    std::string name;
    std::vector<std::string> arguments;  // after the passwords
    int32_t revision;
};

void PrintTo(const QpdfEncryption& c, std::ostream* out) {
    *out << c.name;
}

class QpdfEncrypted : public ::testing::TestWithParam<QpdfEncryption> {};

// With a 128-bit key qpdf uses RC4 unless told otherwise, so --use-aes=y is needed there. 256 bits
// means AES without it.
INSTANTIATE_TEST_SUITE_P(Methods, QpdfEncrypted,
                         ::testing::Values(QpdfEncryption{"AES128", {"128", "--use-aes=y"}, 4},
                                           QpdfEncryption{"AES256", {"256"}, 6}),
                         [](const auto& info) { return info.param.name; });

TEST_P(QpdfEncrypted, StreamDecryptsWithTheKeyQpdfReports) {
    const auto& c = GetParam();
    std::string dir = scratchDir();
    writeFile(dir + "/plain.pdf", plainPdf());
    // Without object streams the objects stay readable as text and the page content is the only
    // stream for the pattern to find. Without compression the decrypted bytes are kContent itself
    // and need no inflating.
    std::vector<std::string> argv{
        kQpdf,     "--object-streams=disable", "--compress-streams=n", "--encrypt", "user pw",
        "owner pw"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The lone -- ends the encryption options; the input and output names follow it.
    argv.insert(argv.end(), {"--", dir + "/plain.pdf", dir + "/encrypted.pdf"});
    ASSERT_EQ(runProgram(argv), 0);

    std::string log = dir + "/key.txt";
    ASSERT_EQ(qpdf(dir, "user pw",
                   {"--show-encryption-key", "--show-encryption", dir + "/encrypted.pdf"}, log),
              0);
    std::smatch found;
    std::string shown = readText(log);
    ASSERT_TRUE(std::regex_search(shown, found, std::regex("Encryption key = ([0-9a-f]+)")))
        << shown;
    auto key = fromHex(found[1]);
    // The export takes a bare pointer without a length, so the size is checked here before the key
    // is used.
    ASSERT_EQ(key.size(), c.revision == 6 ? 32u : 16u);

    auto stream = onlyStream(readText(dir + "/encrypted.pdf"));
    ASSERT_TRUE(stream);
    EXPECT_EQ(decryptWith(*stream, key, c.revision), bytesOf(kContent));
    // Any other key is refused here (this file's bytes are fixed by the run,
    // so the chance pass of the padding check would show as a rare failure).
    auto wrong = key;
    // One flipped bit is enough for another key. A chance pass of the padding check would still
    // give bytes other than kContent, so the check below accepts that outcome too.
    wrong[5] ^= 0x40;
    std::vector<uint8_t> out(stream->data.size());
    int32_t n = decryptPDFContentAES(stream->data.data(), static_cast<int32_t>(stream->data.size()),
                                     out.data(), static_cast<int32_t>(out.size()), stream->number,
                                     stream->generation, wrong.data(), c.revision);
    EXPECT_TRUE(n == -5 || std::vector<uint8_t>(out.begin(), out.begin() + std::max(n, 0)) !=
                               bytesOf(kContent));
}

}  // namespace
