#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compression/flate_file.h"
#include "compression/inflate_loop.h"
#include "pdfbytes.h"
#include "sample_data.h"
#include "support/file_handles.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// Streams made by Python's zlib, independent of the library's own calls.
std::vector<uint8_t> pythonCompress(const std::string& dir, const std::vector<uint8_t>& data,
                                    int level) {
    writeFile(dir + "/py.in", data);
    std::string script =
        "import sys, zlib; open(sys.argv[2], 'wb').write(zlib.compress(open(sys.argv[1], "
        "'rb').read(), int(sys.argv[3])))";
    EXPECT_EQ(runPython({"-c", script, dir + "/py.in", dir + "/py.z", std::to_string(level)}), 0);
    return readFile(dir + "/py.z");
}

// The data part that zipFile writes for input without a dictionary.
std::vector<uint8_t> zipData(const std::string& dir, const std::vector<uint8_t>& data) {
    writeFile(dir + "/zip.in", data);
    int32_t length = 0;
    EXPECT_EQ(
        zipFile((dir + "/zip.in").c_str(), (dir + "/zip.out").c_str(), "FlateDecode", &length),
        PDFBYTES_ZIP_DONE);
    auto written = readFile(dir + "/zip.out");
    return std::vector<uint8_t>(written.begin() + 8, written.end());
}

int32_t unzip(const std::string& dir, const std::vector<uint8_t>& stream,
              std::vector<uint8_t>& inflated) {
    writeFile(dir + "/un.in", stream);
    int32_t result = unzipFile((dir + "/un.in").c_str(), (dir + "/un.out").c_str());
    inflated = readFile(dir + "/un.out");
    return result;
}

bool isPrefix(const std::vector<uint8_t>& part, const std::vector<uint8_t>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(UnzipFile, RestoresWhatZipFileAndPythonCompressed) {
    std::string dir = scratchDir();
    for (size_t size : {0, 1, 1023, 1024, 4096, 4097, 70000, 1024 * 1024 + 1}) {
        for (bool random : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (random ? " random" : " text"));
            auto data = random ? randomBytes(size, 11) : compressibleBytes(size, 11);
            std::vector<uint8_t> inflated;
            EXPECT_EQ(unzip(dir, zipData(dir, data), inflated), 1);
            EXPECT_EQ(inflated, data);
            for (int level : {0, 9}) {
                EXPECT_EQ(unzip(dir, pythonCompress(dir, data, level), inflated), 1);
                EXPECT_EQ(inflated, data);
            }
        }
    }
}

// When the input is a whole number of 1024-byte chunks, the last read finds
// nothing and that empty chunk reaches inflate too.
TEST(UnzipFile, InputOfWholeChunksIsInflatedCompletely) {
    std::string dir = scratchDir();
    for (size_t chunks : {1, 2, 5}) {
        // A stored stream is 11 bytes longer than its data.
        auto data = randomBytes(chunks * 1024 - 11, 5);
        auto stream = pythonCompress(dir, data, 0);
        ASSERT_EQ(stream.size(), chunks * 1024);
        std::vector<uint8_t> inflated;
        EXPECT_EQ(unzip(dir, stream, inflated), 1);
        EXPECT_EQ(inflated, data);
        // Bytes after the end of the stream are read and ignored.
        auto padded = pythonCompress(dir, compressibleBytes(5000, 5), 6);
        padded.resize(chunks * 1024 + 1024, 0xAB);
        EXPECT_EQ(unzip(dir, padded, inflated), 1);
        EXPECT_EQ(inflated, compressibleBytes(5000, 5));
    }
}

// Each 1024 input bytes give far more than one 65000-byte output area.
TEST(UnzipFile, DataInflatingFarBeyondTheOutputAreaIsWrittenCompletely) {
    std::string dir = scratchDir();
    std::vector<uint8_t> zeros(24 * 1024 * 1024 + 3, 0);
    auto stream = pythonCompress(dir, zeros, 9);
    ASSERT_LT(stream.size() * 65000, zeros.size() * 1024);
    std::vector<uint8_t> inflated;
    EXPECT_EQ(unzip(dir, stream, inflated), 1);
    EXPECT_EQ(inflated.size(), zeros.size());
    EXPECT_EQ(std::count(inflated.begin(), inflated.end(), 0),
              static_cast<ptrdiff_t>(zeros.size()));
    // An output of exactly one area, and of exactly two.
    for (size_t size : {65000, 130000}) {
        auto data = compressibleBytes(size, 2);
        EXPECT_EQ(unzip(dir, pythonCompress(dir, data, 6), inflated), 1);
        EXPECT_EQ(inflated, data);
    }
}

// An input that ends inside its stream is damaged whatever its size: -42,
// after writing what was inflated.
TEST(UnzipFile, TruncatedStreamGivesMinus42AfterWritingWhatInflated) {
    std::string dir = scratchDir();
    auto data = randomBytes(8000, 9);
    auto stream = pythonCompress(dir, data, 0);
    for (size_t cut : {0, 1, 2, 1000, 1024, 2048, 3000, 4096, 8009, 8010}) {
        SCOPED_TRACE(cut);
        ASSERT_LT(cut, stream.size());
        std::vector<uint8_t> inflated;
        EXPECT_EQ(unzip(dir, std::vector<uint8_t>(stream.begin(), stream.begin() + cut), inflated),
                  -42);
        EXPECT_TRUE(isPrefix(inflated, data));
        if (cut >= 3000) {
            EXPECT_GE(inflated.size(), cut - 1024 - 16);  // everything of the chunks before
        }
    }
}

// Everything inflated before zlib found the damage is written: nothing for a
// bad header, all the data for a bad checksum.
TEST(UnzipFile, CorruptStreamGivesMinus42AndKeepsWhatCameBefore) {
    std::string dir = scratchDir();
    auto data = compressibleBytes(300000, 4);
    auto good = pythonCompress(dir, data, 6);
    enum class Kept { Nothing, Something, Everything };
    struct Damage {
        const char* what;
        size_t offset;
        Kept kept;
    };
    for (Damage d : {Damage{"header", 0, Kept::Nothing}, Damage{"header check", 1, Kept::Nothing},
                     Damage{"middle", good.size() / 2, Kept::Something},
                     Damage{"checksum", good.size() - 1, Kept::Everything}}) {
        SCOPED_TRACE(d.what);
        auto bad = good;
        bad[d.offset] ^= 0x5A;
        std::vector<uint8_t> inflated;
        EXPECT_EQ(unzip(dir, bad, inflated), -42);
        if (d.kept == Kept::Nothing) {
            EXPECT_TRUE(inflated.empty());
        } else if (d.kept == Kept::Everything) {
            EXPECT_EQ(inflated, data);
        } else {
            // A damaged code may first inflate to wrong bytes, but what came
            // before it is there.
            EXPECT_GE(inflated.size(), data.size() / 3);
            EXPECT_TRUE(std::equal(data.begin(), data.begin() + data.size() / 3, inflated.begin()));
        }
        EXPECT_TRUE(deleteSucceeds(dir + "/un.in"));
        EXPECT_TRUE(deleteSucceeds(dir + "/un.out"));
    }
    std::vector<uint8_t> inflated;
    EXPECT_EQ(unzip(dir, randomBytes(5000, 1), inflated), -42);
    EXPECT_TRUE(inflated.empty());
}

// A preset dictionary is not something a stream file can give.
TEST(UnzipFile, StreamNeedingADictionaryGivesMinus42) {
    std::string dir = scratchDir();
    std::string script =
        "import sys, zlib; c = zlib.compressobj(zdict=b'dictionary'); "
        "open(sys.argv[1], 'wb').write(c.compress(b'dictionary text' * 9) + c.flush())";
    ASSERT_EQ(runPython({"-c", script, dir + "/dict.z"}), 0);
    EXPECT_EQ(unzipFile((dir + "/dict.z").c_str(), (dir + "/out").c_str()), PDFBYTES_UNZIP_DAMAGED);
}

TEST(UnzipFile, MissingInputOrUnwritableOutputGivesZeroAndClosesEverything) {
    std::string dir = scratchDir();
    writeFile(dir + "/in", pythonCompress(dir, compressibleBytes(5000, 1), 6));
    size_t descriptors = openDescriptorCount();
    EXPECT_EQ(unzipFile((dir + "/missing").c_str(), (dir + "/out").c_str()),
              PDFBYTES_UNZIP_NOT_OPENED);
    EXPECT_EQ(unzipFile(dir.c_str(), (dir + "/out").c_str()),
              PDFBYTES_UNZIP_NOT_OPENED);  // a folder
    EXPECT_FALSE(fileExists(dir + "/out"));
    EXPECT_EQ(unzipFile((dir + "/in").c_str(), (dir + "/no/such/dir/out").c_str()),
              PDFBYTES_UNZIP_NOT_OPENED);
    EXPECT_EQ(unzipFile(nullptr, nullptr), PDFBYTES_UNZIP_NOT_OPENED);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(deleteSucceeds(dir + "/in"));
}

// The loop over bytes in memory is the one the file export runs.
TEST(InflateInChunks, GivesTheResultsOfTheFileExport) {
    auto data = compressibleBytes(200000, 8);
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> stream(size);
    ASSERT_EQ(compress(stream.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
    stream.resize(size);
    std::vector<uint8_t> out;
    auto collect = [&out](std::span<const uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return true;
    };
    EXPECT_EQ(compression::inflateInChunks(stream, collect), 1);
    EXPECT_EQ(out, data);
    out.clear();
    EXPECT_EQ(compression::inflateInChunks(std::span(stream).first(2048), collect), -42);
    EXPECT_TRUE(isPrefix(out, data));
    EXPECT_EQ(compression::inflateInChunks(stream, [](auto) { return false; }),
              PDFBYTES_UNZIP_FILE_FAILED);
}

}  // namespace
}  // namespace pdfbytes::testing
