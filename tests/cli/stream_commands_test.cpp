// zip, unzip and encrypt-stream: zlib in Python inflates what zip writes and
// deflates what unzip reads; a Python RC4 with the object key of the standard
// security handler says what encrypt-stream must write.
#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// The result goes to a file because the data is binary. A decompressobj shows whether the stream
// reached its end and whether bytes follow it; either failed assertion makes Python exit with an
// error, which pythonOutput turns into a test failure. The third argument is the number of header
// bytes to skip before the zlib data.
const char* const kInflate =
    "import sys, zlib\n"
    "d = zlib.decompressobj()\n"
    "out = d.decompress(open(sys.argv[1], 'rb').read()[int(sys.argv[3]):])\n"
    "assert d.eof and not d.unused_data, 'not exactly one complete zlib stream'\n"
    "open(sys.argv[2], 'wb').write(out)\n";

const char* const kDeflate =
    "import sys, zlib\n"
    "open(sys.argv[2], 'wb').write(zlib.compress(open(sys.argv[1], 'rb').read(), 9))\n";

// Object key: MD5 of the file key, 3 bytes of the object number and 2 of
// the generation, low bytes first, cut to n + 5 bytes (at most 16).
const char* const kEncrypt =
    "import sys, hashlib\n"
    "key = bytes.fromhex(sys.argv[3])\n"
    "obj, gen = int(sys.argv[4]), int(sys.argv[5])\n"
    "k = hashlib.md5(key + obj.to_bytes(4, 'little')[:3] + gen.to_bytes(2, 'little')).digest()\n"
    "k = k[:min(len(key) + 5, 16)]\n"
    "s = list(range(256)); j = 0\n"
    "for i in range(256):\n"
    "    j = (j + s[i] + k[i % len(k)]) % 256; s[i], s[j] = s[j], s[i]\n"
    "data = open(sys.argv[1], 'rb').read(); head = data.index(b'stream\\r\\n') + 8\n"
    "out = bytearray(data[:head]); i = j = 0\n"
    "for b in data[head:]:\n"
    "    i = (i + 1) % 256; j = (j + s[i]) % 256; s[i], s[j] = s[j], s[i]\n"
    "    out.append(b ^ s[(s[i] + s[j]) % 256])\n"
    "open(sys.argv[2], 'wb').write(out)\n";

TEST(ZipCommand, KeepsTheDictionaryAndWritesOneZlibStreamOfTheData) {
    std::string dir = scratchDir();
    std::string data = asText(mixedBytes(10000));
    std::string object = streamBody(data);
    // The data is the tail of the object, so cutting data.size() bytes off the end leaves the
    // dictionary and the stream line, which zip must pass on unchanged.
    std::string header = object.substr(0, object.size() - data.size());
    writeFile(dir + "/object.txt", object);

    ToolRun run = runTool({"zip", "--print-length", dir + "/object.txt", dir + "/object.zz"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    std::string written = readText(dir + "/object.zz");
    EXPECT_EQ(written.substr(0, header.size()), header);
    // The printed length counts only the compressed bytes: an output of 900 bytes behind a 40-byte
    // header must print 860. The plain "\n" also holds on Windows because runTool drops carriage
    // returns from standard error.
    EXPECT_EQ(run.standardError, std::to_string(written.size() - header.size()) + "\n");
    pythonOutput(kInflate, {dir + "/object.zz", dir + "/inflated", std::to_string(header.size())});
    EXPECT_EQ(readText(dir + "/inflated"), data);
}

TEST(ZipCommand, DataOnlyWritesABareStreamThatUnzipRestores) {
    std::string dir = scratchDir();
    // No dictionary: the whole input is data. 8192 bytes end on a chunk.
    std::string data = asText(mixedBytes(8192));
    writeFile(dir + "/raw.bin", data);
    ToolRun zipped = runTool({"zip", "--data-only", dir + "/raw.bin", dir + "/raw.zz"});
    ASSERT_EQ(zipped.exitCode, 0) << zipped.standardError;
    pythonOutput(kInflate, {dir + "/raw.zz", dir + "/inflated", "0"});
    EXPECT_EQ(readText(dir + "/inflated"), data);

    // Both dashes matter: the first reads standard input, the second writes standard output.
    // runTool hands standard output back byte for byte, so a line-end translation on either side
    // would show up as a difference here.
    ToolRun unzipped = runTool({"unzip", "-", "-"}, dir + "/raw.zz");
    EXPECT_EQ(unzipped.exitCode, 0) << unzipped.standardError;
    EXPECT_EQ(unzipped.standardOutput, data);
}

TEST(ZipCommand, FilterNoneCopiesTheData) {
    std::string dir = scratchDir();
    std::string object = streamBody("plain data\n");
    writeFile(dir + "/object.txt", object);
    // With no output name the object goes to standard output, dictionary included.
    ToolRun run = runTool({"zip", "--filter", "none", dir + "/object.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, object);
}

// The export would copy such an object whole, data uncompressed, and report
// success; the tool stops before any output is made.
TEST(ZipCommand, RefusesADictionaryWithoutTheStreamLine) {
    std::string dir = scratchDir();
    std::string data = asText(mixedBytes(2000));
    // Three near misses: the keyword ended by LF alone, no keyword at all, and a space between the
    // keyword and CR LF. The output name is the same in each round, so a file created for any of
    // them would fail the check below.
    for (const std::string& object :
         {"<</Length 2000>>\nstream\n" + data, "<</Length 2000>>\n" + data,
          "<</Length 2000>>\nstream \r\n" + data}) {
        writeFile(dir + "/object.txt", object);
        ToolRun run = runTool({"zip", dir + "/object.txt", dir + "/object.zz"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError, "pdfbytes zip: '" + dir +
                                         "/object.txt': its dictionary has no line that is "
                                         "exactly \"stream\" CR LF (\"stream\" LF does not "
                                         "count), so no data to compress\n");
        EXPECT_FALSE(fileExists(dir + "/object.zz"));
    }
}

TEST(UnzipCommand, InflatesAStreamThatZlibDeflated) {
    std::string dir = scratchDir();
    // Compresses far: each 1024-byte read inflates past one output area.
    std::string data(300000, 'a');
    // The tail differs from the long run of one letter, so output that is cut off or out of order
    // near the end cannot compare equal. The whole is 305000 bytes.
    data += asText(mixedBytes(5000));
    writeFile(dir + "/data.bin", data);
    pythonOutput(kDeflate, {dir + "/data.bin", dir + "/data.zz"});
    ToolRun run = runTool({"unzip", dir + "/data.zz", dir + "/data.out"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(readText(dir + "/data.out"), data);
}

TEST(UnzipCommand, RefusesADamagedOrShortStream) {
    std::string dir = scratchDir();
    writeFile(dir + "/data.bin", asText(mixedBytes(3000)));
    pythonOutput(kDeflate, {dir + "/data.bin", dir + "/data.zz"});
    std::string stream = readText(dir + "/data.zz");
    std::string damaged = stream;
    // XOR with a nonzero value is certain to change the byte. Inflating then fails in the deflate
    // data or, at the latest, at the Adler-32 checksum that ends a zlib stream.
    damaged[stream.size() / 2] ^= 0x55;
    // Cutting 10 bytes removes the 4-byte checksum and the last 6 bytes before it. The text fails
    // at its first byte: 'n' is 0x6E, whose low four bits give method 14, where zlib streams use
    // 8.
    for (const std::string& bad :
         {damaged, stream.substr(0, stream.size() - 10), std::string("not zlib at all")}) {
        writeFile(dir + "/bad.zz", bad);
        ToolRun run = runTool({"unzip", dir + "/bad.zz"});
        EXPECT_EQ(run.exitCode, 1);
        // Part of the damaged and the shortened stream could still be inflated, but none of it may
        // reach standard output: a reader further down a pipe would take it for the whole data.
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_EQ(run.standardError, "pdfbytes unzip: '" + dir +
                                         "/bad.zz': not a complete zlib stream (damaged or cut "
                                         "short)\n");
    }
}

// The two cases cover both sides of the key length rule: a 5-byte file key gives an object key of
// 10 bytes, a 16-byte one would give 21 and is cut to 16. Object 0x123456 and generation 0x0102
// have differing bytes, hashed as 56 34 12 and 02 01, so a wrong byte order changes the result.
TEST(EncryptStreamCommand, EncryptsTheDataWithTheObjectKeyAndDecryptsAgain) {
    std::string dir = scratchDir();
    struct Case {
        std::string keyHex;
        long object;
        long generation;
    } cases[] = {{"0102030405", 12, 0}, {"00112233445566778899aabbccddeeff", 0x123456, 0x0102}};
    std::string object = streamObject(asText(mixedBytes(5000)));
    writeFile(dir + "/object.txt", object);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyHex);
        // The key file ends in a line feed here, while the refusal test below writes its keys
        // without one; the tool has to accept the line end as not part of the key.
        writeFile(dir + "/file.key", c.keyHex + "\n");
        std::vector<std::string> common{"--object",     std::to_string(c.object),
                                        "--generation", std::to_string(c.generation),
                                        "--key-file",   dir + "/file.key"};
        std::vector<std::string> encrypt{"encrypt-stream"};
        encrypt.insert(encrypt.end(), common.begin(), common.end());
        encrypt.insert(encrypt.end(), {dir + "/object.txt", dir + "/object.enc"});
        ToolRun run = runTool(encrypt);
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        // Python looks for the first "stream" CR LF, copies everything up to and including those 8
        // bytes, and encrypts all that follows. The comparison therefore also proves that the
        // header stays readable.
        pythonOutput(kEncrypt, {dir + "/object.txt", dir + "/expected", c.keyHex,
                                std::to_string(c.object), std::to_string(c.generation)});
        EXPECT_EQ(readText(dir + "/object.enc"), readText(dir + "/expected"));

        // RC4 XORs the data with a key stream, so running the same command with the same object,
        // generation and key restores the original. This round also covers input from "-" and
        // output to standard output.
        std::vector<std::string> decrypt{"encrypt-stream"};
        decrypt.insert(decrypt.end(), common.begin(), common.end());
        decrypt.push_back("-");
        ToolRun back = runTool(decrypt, dir + "/object.enc");
        EXPECT_EQ(back.exitCode, 0) << back.standardError;
        EXPECT_EQ(back.standardOutput, object);
    }
}

TEST(EncryptStreamCommand, RefusesKeysThatAreNotOneToSixteenBytesOfHex) {
    std::string dir = scratchDir();
    writeFile(dir + "/object.txt", streamObject("data"));
    // In order: no digits, an odd number of digits, characters that are not hex, and 34 digits,
    // which make 17 bytes and so pass the limit by one.
    for (const std::string& key :
         std::vector<std::string>{"", "123", "0102zz", std::string(34, 'a')}) {
        SCOPED_TRACE(key);
        writeFile(dir + "/file.key", key);
        ToolRun run = runTool({"encrypt-stream", "--object", "1", "--key-file", dir + "/file.key",
                               dir + "/object.txt"});
        // A bad key exits with 2, unlike input without a stream line, which exits with 1 in the
        // test below.
        EXPECT_EQ(run.exitCode, 2);
        // rfind with position 0 can match only at the start, so this tests for a prefix and leaves
        // the rest of the message free.
        EXPECT_EQ(run.standardError.rfind("pdfbytes encrypt-stream: the key file ", 0), 0u)
            << run.standardError;
        EXPECT_EQ(run.standardOutput, "");
    }
}

TEST(EncryptStreamCommand, RefusesAFileWithoutAStreamLineInsteadOfCopyingItInTheClear) {
    std::string dir = scratchDir();
    writeFile(dir + "/file.key", "0102030405");
    // A keyword ended by a line feed alone is no stream line.
    writeFile(dir + "/object.txt", "12 0 obj\r\n<<>>\r\nstream\nsecret data");
    ToolRun run = runTool(
        {"encrypt-stream", "--object", "12", "--key-file", dir + "/file.key", dir + "/object.txt"});
    EXPECT_EQ(run.exitCode, 1);
    // Exit code 1 alone would not do: the data must not have been copied out before the refusal.
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_NE(run.standardError.find("nothing to encrypt"), std::string::npos) << run.standardError;
}

}  // namespace
}  // namespace pdfbytes::testing
