/*
 * Runs zipFile on real files in a scratch directory and compares what it writes with the expected
 * bytes. An input is a dictionary opened by "<<" and ended by a "stream\r\n" line, then data; the
 * filter name decides whether that data is deflated, copied or left out. Deflated output is
 * checked by a Python script, which reads a manifest that the test fills while it writes its
 * cases. The other tests cover how the header is split from the data, the stored length, failed
 * opens and writes, and files left open.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "compression/flate_file.h"
#include "pdfbytes.h"
#include "sample_data.h"
#include "support/file_handles.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// The last line is the keyword line at which the header ends, so bytes a test puts after this text
// count as data. Tests expect the whole text back unchanged, the keyword line included.
const std::string kHeader = "<</Length 0 0 R\r\n/Filter /FlateDecode>>\r\nstream\r\n";

// The start must not lie beyond the end of the bytes, or the iterator range is invalid; the caller
// asserts the size first.
std::vector<uint8_t> tailFrom(const std::vector<uint8_t>& bytes, size_t start) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(start), bytes.end());
}

// The name serves as trace label and as base name of the case's files, so two cases must not share
// one. It is built from the three other fields, which keeps it unique.
struct ZipCase {
    std::string name;
    size_t size;
    bool random;
    bool dictionary;
};

std::vector<ZipCase> zipCases() {
    std::vector<ZipCase> cases;
    // The sizes sit around the 4096-byte chunk: none, one byte, one less, exact, one more, two
    // full chunks, three chunks and 7 bytes, and 256 chunks and one byte. With two kinds of data,
    // each with and without a dictionary, that makes 32 cases.
    for (size_t size : {0, 1, 4095, 4096, 4097, 8192, 12288 + 7, 1024 * 1024 + 1}) {
        for (bool random : {false, true}) {
            for (bool dictionary : {true, false}) {
                cases.push_back({std::to_string(size) + (random ? "_random" : "_text") +
                                     (dictionary ? "_dictionary" : "_bare"),
                                 size, random, dictionary});
            }
        }
    }
    return cases;
}

// Every case is written first and checked by one run of the oracle: the data
// part is one complete zlib stream that inflates to the data, with a sync
// flush after every full 4096-byte chunk but the last.
TEST(ZipFile, FlateDataInflatesToTheInputWithAFlushPerChunk) {
    std::string dir = scratchDir();
    std::ofstream manifest(dir + "/manifest.txt", std::ios::binary);
    for (const auto& c : zipCases()) {
        SCOPED_TRACE(c.name);
        auto data = c.random ? randomBytes(c.size, 7) : compressibleBytes(c.size, 7);
        // A bare input has no header at all, so everything in it must be taken as data.
        std::string head = c.dictionary ? kHeader : "";
        std::string input = dir + "/" + c.name + ".in";
        std::string output = dir + "/" + c.name + ".out";
        writeFile(input, concat(head, data));
        writeFile(dir + "/" + c.name + ".data", data);
        // A length of -1 cannot come from a finished call, so a result that was not stored shows
        // up in the comparison below.
        int32_t length = -1;
        ASSERT_EQ(zipFile(input.c_str(), output.c_str(), "FlateDecode", &length),
                  PDFBYTES_ZIP_DONE);
        auto written = readFile(output);
        // For input without a dictionary zipFile writes the keyword line itself, so the data part
        // starts at byte 8 instead of after the copied header.
        std::string expectedHead = c.dictionary ? kHeader : "stream\r\n";
        ASSERT_GE(written.size(), expectedHead.size());
        EXPECT_EQ(std::string(written.begin(), written.begin() + expectedHead.size()),
                  expectedHead);
        // The length counts the bytes written after the keyword line, which is the compressed size
        // and not the size of the input data.
        EXPECT_EQ(static_cast<size_t>(length), written.size() - expectedHead.size());
        writeFile(dir + "/" + c.name + ".z", tailFrom(written, expectedHead.size()));
        // One line per case with tabs between the fields: the stream, the data it must inflate to,
        // and the chunk size after which a flush is expected.
        manifest << dir << "/" << c.name << ".z\t" << dir << "/" << c.name << ".data\t4096\n";
    }
    // The stream buffers its output, so it has to be closed before the script starts, or the
    // script could read a manifest that lacks its last lines.
    manifest.close();
    std::string report = dir + "/oracle.txt";
    EXPECT_EQ(
        runPython({testScriptPath("compression/inflate_oracle.py"), dir + "/manifest.txt"}, report),
        0)
        << readText(report);
}

struct FilterCase {
    const char* filter;
    bool dataCopied;
};

TEST(ZipFile, EmptyFilterCopiesTheDataAndOtherFiltersLeaveItOut) {
    std::string dir = scratchDir();
    auto data = randomBytes(10000, 3);
    writeFile(dir + "/in", concat(kHeader, data));
    // A null filter acts like an empty one. The lower-case name shows that the comparison is
    // case-sensitive: it counts as some other filter, so its data is dropped and not compressed.
    for (FilterCase c : {FilterCase{"", true}, FilterCase{nullptr, true},
                         FilterCase{"ASCIIHexDecode", false}, FilterCase{"flatedecode", false}}) {
        SCOPED_TRACE(c.filter ? c.filter : "null");
        int32_t length = -1;
        ASSERT_EQ(zipFile((dir + "/in").c_str(), (dir + "/out").c_str(), c.filter, &length),
                  PDFBYTES_ZIP_DONE);
        // Even when the data is left out the header stays complete with its keyword line, and the
        // call still reports done with length 0.
        auto expected = c.dataCopied ? concat(kHeader, data) : concat(kHeader, {});
        EXPECT_EQ(readFile(dir + "/out"), expected);
        EXPECT_EQ(length, c.dataCopied ? 10000 : 0);
    }
}

TEST(ZipFile, WithoutDataTheOutputIsTheKeywordOrTheHeaderAlone) {
    std::string dir = scratchDir();
    writeFile(dir + "/empty", std::string());
    int32_t length = -1;
    ASSERT_EQ(zipFile((dir + "/empty").c_str(), (dir + "/out").c_str(), "", &length),
              PDFBYTES_ZIP_DONE);
    EXPECT_EQ(readText(dir + "/out"), "stream\r\n");
    EXPECT_EQ(length, 0);
    // A header that ends the file is followed by an empty, complete stream.
    writeFile(dir + "/header", kHeader);
    ASSERT_EQ(zipFile((dir + "/header").c_str(), (dir + "/out").c_str(), "FlateDecode", &length),
              PDFBYTES_ZIP_DONE);
    auto written = readFile(dir + "/out");
    // An empty input still yields a whole zlib stream: two header bytes, an empty final block of
    // two bytes and a four-byte checksum, which is 1 for no data. That is why the length is 8 and
    // not 0.
    EXPECT_EQ(written, concat(kHeader, {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(length, 8);
}

// Without a "stream\r\n" line the whole input is header, copied once, and no
// data follows for any filter.
TEST(ZipFile, DictionaryWithoutStreamLineIsCopiedUnchanged) {
    std::string dir = scratchDir();
    std::string longLine(10000, 'x');
    // The second input holds near misses only: a longer word, a line ended by a bare line feed,
    // and the keyword after a space. The last one needs its explicit length of 10, since its two
    // leading null bytes would otherwise end the literal at once.
    std::vector<std::string> inputs = {"<<", "<</A 1>>\r\nstreams\r\nstream\n stream\r\n",
                                       "<</A 1>>\r\n" + longLine + "\r\nend",
                                       "<<\r\n\r\n\r\n" + std::string("\0\0stream\r\n", 10)};
    for (const auto& input : inputs) {
        for (const char* filter : {"FlateDecode", "", "Other"}) {
            writeFile(dir + "/in", input);
            int32_t length = -1;
            ASSERT_EQ(zipFile((dir + "/in").c_str(), (dir + "/out").c_str(), filter, &length),
                      PDFBYTES_ZIP_DONE);
            EXPECT_EQ(readText(dir + "/out"), input);
            EXPECT_EQ(length, 0);
        }
    }
}

// Header lines are taken in pieces of at most 4095 bytes, and each piece is
// compared with the keyword line on its own.
TEST(ZipFile, HeaderLinesLongerThan4095BytesAreComparedInPieces) {
    std::string dir = scratchDir();
    struct Case {
        std::string header;
        std::string data;
    };
    std::string piece(4095, 'a');  // the first piece is read after "<<"
    // In the first case the 4095 letters fill a piece, so the keyword that follows is compared
    // alone and matches in the middle of a line. In the second the extra "b" makes the next piece
    // "bstream\r\n", which does not match, and the header runs on to the second keyword.
    std::vector<Case> cases = {
        {"<<" + piece + "stream\r\n", "DATA"},                       // the keyword is a piece
        {"<<" + piece + "b" + "stream\r\n" + "stream\r\n", "DATA"},  // it is not
        {"<<" + std::string(9000, 'c') + "\r\nstream\r\n", "DATA"},
        {"<<stream\r\n", "DATA"},  // the text after "<<" is a line of its own
    };
    for (const auto& c : cases) {
        writeFile(dir + "/in", c.header + c.data);
        int32_t length = -1;
        ASSERT_EQ(zipFile((dir + "/in").c_str(), (dir + "/out").c_str(), "", &length),
                  PDFBYTES_ZIP_DONE);
        EXPECT_EQ(readText(dir + "/out"), c.header + c.data);
        // The copied text is the same wherever the header ends, so only the length shows the
        // split. Had the second case stopped at its first keyword, the data would be
        // "stream\r\nDATA" and the length 12.
        EXPECT_EQ(length, 4) << c.header.size();
    }
}

TEST(ZipFile, InputNotStartingADictionaryIsAllData) {
    std::string dir = scratchDir();
    // The dictionary mark must be the first two bytes, with nothing before or between them. A
    // keyword line in such input is plain data, so "stream\r\nabc" comes out with a second keyword
    // in front and length 11.
    for (std::string input : {"<", "< <stream\r\nabc", "x<<stream\r\n", "stream\r\nabc"}) {
        writeFile(dir + "/in", input);
        int32_t length = -1;
        ASSERT_EQ(zipFile((dir + "/in").c_str(), (dir + "/out").c_str(), "", &length),
                  PDFBYTES_ZIP_DONE);
        EXPECT_EQ(readText(dir + "/out"), "stream\r\n" + input);
        EXPECT_EQ(length, static_cast<int32_t>(input.size()));
    }
}

TEST(ZipFile, ExistingOutputIsReplaced) {
    std::string dir = scratchDir();
    // The old content is much longer than the new, so an output opened without being cut to zero
    // would still show the letters behind the 11 new bytes.
    writeFile(dir + "/out", std::string(50000, 'z'));
    writeFile(dir + "/in", "abc");
    int32_t length = -1;
    ASSERT_EQ(zipFile((dir + "/in").c_str(), (dir + "/out").c_str(), "", &length),
              PDFBYTES_ZIP_DONE);
    EXPECT_EQ(readText(dir + "/out"), "stream\r\nabc");
}

TEST(ZipFile, MissingInputOrUnwritableOutputGivesZeroAndClosesEverything) {
    std::string dir = scratchDir();
    writeFile(dir + "/in", concat(kHeader, compressibleBytes(5000, 1)));
    // Counted after the input is written and before the first failing call, so that a file left
    // open by one of the twelve calls below shows as a higher count at the end.
    size_t descriptors = openDescriptorCount();
    for (const char* filter : {"FlateDecode", "", "Other"}) {
        int32_t length = -7;
        EXPECT_EQ(zipFile((dir + "/missing").c_str(), (dir + "/out").c_str(), filter, &length),
                  PDFBYTES_ZIP_NOT_OPENED);
        // A folder is no input file, also where it opens as a stream.
        EXPECT_EQ(zipFile(dir.c_str(), (dir + "/out").c_str(), filter, &length),
                  PDFBYTES_ZIP_NOT_OPENED);
        // The output is not even created when the input cannot be opened, so a failed call leaves
        // no empty file behind.
        EXPECT_FALSE(fileExists(dir + "/out"));
        // Here the input does open before the output fails, which makes this the path on which an
        // already open file has to be closed again.
        EXPECT_EQ(
            zipFile((dir + "/in").c_str(), (dir + "/no/such/dir/out").c_str(), filter, &length),
            PDFBYTES_ZIP_NOT_OPENED);
        EXPECT_EQ(zipFile(nullptr, (dir + "/out").c_str(), filter, &length),
                  PDFBYTES_ZIP_NOT_OPENED);
        EXPECT_EQ(length, -7);  // stored only when done
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
    // On Windows a file that is still open usually cannot be deleted, so this catches a forgotten
    // handle in another way than the count.
    EXPECT_TRUE(deleteSucceeds(dir + "/in"));
}

TEST(ZipFile, DoneClosesBothFiles) {
    std::string dir = scratchDir();
    writeFile(dir + "/in", concat(kHeader, compressibleBytes(70000, 1)));
    size_t descriptors = openDescriptorCount();
    int32_t length = 0;
    ASSERT_EQ(zipFile((dir + "/in").c_str(), (dir + "/out").c_str(), "FlateDecode", &length),
              PDFBYTES_ZIP_DONE);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(deleteSucceeds(dir + "/in"));
    EXPECT_TRUE(deleteSucceeds(dir + "/out"));
}

// The length is an optional result: without a place to store it the call still does all its work
// and reports done.
TEST(ZipFile, NullLengthPointerStillWritesTheFile) {
    std::string dir = scratchDir();
    writeFile(dir + "/in", "abc");
    EXPECT_EQ(zipFile((dir + "/in").c_str(), (dir + "/out").c_str(), "", nullptr),
              PDFBYTES_ZIP_DONE);
    EXPECT_EQ(readText(dir + "/out"), "stream\r\nabc");
}

#ifndef _WIN32
// A full disk: the written part is incomplete and must not be reported done.
TEST(ZipFile, FailedWriteIsReported) {
    // Writes to this device fail as on a full disk, but not every Unix-like system has it, so the
    // test is skipped where it is missing.
    if (!fileExists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::string dir = scratchDir();
    // Random bytes hardly shrink, so roughly 600000 bytes have to go to the device and the failure
    // cannot be missed for lack of output.
    writeFile(dir + "/in", randomBytes(600000, 2));
    int32_t length = -7;
    EXPECT_EQ(zipFile((dir + "/in").c_str(), "/dev/full", "FlateDecode", &length),
              PDFBYTES_ZIP_FILE_FAILED);
    EXPECT_EQ(length, -7);
    auto data = compressibleBytes(600000, 2);
    // The same failure when inflating needs a valid stream. On entry size is the room in the
    // vector, on return the bytes used, hence the resize before the stream is written.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> stream(size);
    ASSERT_EQ(compress(stream.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    stream.resize(size);
    writeFile(dir + "/z", stream);
    EXPECT_EQ(unzipFile((dir + "/z").c_str(), "/dev/full"), PDFBYTES_ZIP_FILE_FAILED);
}
#endif

}  // namespace
}  // namespace pdfbytes::testing
