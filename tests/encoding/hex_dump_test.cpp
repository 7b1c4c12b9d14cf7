/*
 * Checks HEXFile by its result and its output file. dumpFile writes the input, runs the export and
 * reads the dump back; the tests compare that with literal texts or with expectedDump, a second
 * and simpler way to the same text. The other tests make opening or writing fail and look at the
 * result, the files left behind and the open descriptors.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "support/file_handles.h"
#include "support/test_support.h"

namespace pdfbytes::testing {
namespace {

// The dump spelled out byte by byte with printf, the plain way.
std::string expectedDump(const std::vector<uint8_t>& data, int bytesPerLine) {
    std::string text;
    char digits[3];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02X", data[i]);
        text += digits;
        // The test for a positive count comes first: it keeps 0 out of the modulo and negative
        // counts out of the cast. A break follows each full line, even the last: 3 bytes at 3 per
        // line end in "\r\n".
        if (bytesPerLine > 0 && (i + 1) % static_cast<size_t>(bytesPerLine) == 0) {
            text += "\r\n";
        }
    }
    return text;
}

std::string dumpFile(const std::string& dir, const std::vector<uint8_t>& data, int bytesPerLine) {
    writeFile(dir + "/in", data);
    // EXPECT and not ASSERT, which needs a function that returns void.
    EXPECT_EQ(HEXFile((dir + "/in").c_str(), (dir + "/out").c_str(), bytesPerLine),
              PDFBYTES_HEX_DONE);
    return readText(dir + "/out");
}

TEST(HexDump, DocumentedExamples) {
    std::string dir = scratchDir();
    std::vector<uint8_t> three = {0x00, 0x7F, 0xFF};
    EXPECT_EQ(dumpFile(dir, three, 2), "007F\r\nFF");
    EXPECT_EQ(dumpFile(dir, three, 3), "007FFF\r\n");
    EXPECT_EQ(dumpFile(dir, three, 0), "007FFF");
    EXPECT_EQ(dumpFile(dir, three, -5), "007FFF");
    EXPECT_EQ(dumpFile(dir, {}, 16), "");
    std::vector<uint8_t> tenThousand(10000, 0xA5);
    // 10000 = 333 * 30 + 10, so 333 full lines are followed by 10 bytes, which is 20 digits,
    // without a break.
    std::string text = dumpFile(dir, tenThousand, 30);
    std::string line;
    for (int i = 0; i < 30; ++i) {
        line += "A5";
    }
    std::string expected;
    for (int i = 0; i < 333; ++i) {
        expected += line + "\r\n";
    }
    expected += line.substr(0, 20);
    EXPECT_EQ(text, expected);
}

// The count on a line runs on across the reads of the input.
TEST(HexDump, LinesStayWholeAcrossReadBoundaries) {
    std::string dir = scratchDir();
    std::mt19937 generator(3);
    // Among the sizes are one below, exactly and one above 4096 and 65536.
    for (size_t size : {1, 4095, 4096, 4097, 8193, 65535, 65536, 65537, 200003}) {
        std::vector<uint8_t> data(size);
        for (auto& byte : data) {
            byte = static_cast<uint8_t>(generator());
        }
        for (int bytesPerLine : {1, 2, 3, 30, 4096, 0, -5, INT_MAX, INT_MIN}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(bytesPerLine));
            EXPECT_EQ(dumpFile(dir, data, bytesPerLine), expectedDump(data, bytesPerLine));
        }
    }
}

TEST(HexDump, MissingInputOrUnwritableOutputGivesZeroAndClosesEverything) {
    std::string dir = scratchDir();
    writeFile(dir + "/in", std::string("abc"));
    writeFile(dir + "/out", std::string("old"));
    // Counted before the first call, so that a descriptor kept open by one of the calls below
    // shows at the end.
    size_t descriptors = openDescriptorCount();
    EXPECT_EQ(HEXFile((dir + "/missing").c_str(), (dir + "/new").c_str(), 2), PDFBYTES_HEX_FAILED);
    EXPECT_EQ(HEXFile(dir.c_str(), (dir + "/new").c_str(), 2), PDFBYTES_HEX_FAILED);  // a folder
    EXPECT_FALSE(fileExists(dir + "/new"));
    EXPECT_EQ(HEXFile((dir + "/in").c_str(), (dir + "/no/dir/out").c_str(), 2),
              PDFBYTES_HEX_FAILED);
    EXPECT_EQ(HEXFile(nullptr, nullptr, 2), PDFBYTES_HEX_FAILED);
    EXPECT_EQ(HEXFile((dir + "/in").c_str(), (dir + "/out").c_str(), 2), PDFBYTES_HEX_DONE);
    EXPECT_EQ(readText(dir + "/out"), "6162\r\n63");  // replaced
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(deleteSucceeds(dir + "/in"));
    EXPECT_TRUE(deleteSucceeds(dir + "/out"));
}

#ifndef _WIN32
TEST(HexDump, FailedWriteGivesZero) {
    if (!fileExists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    std::string dir = scratchDir();
    writeFile(dir + "/in", std::vector<uint8_t>(10000, 1));
    // 10000 bytes make 20000 digits and 625 line breaks, 21250 characters in all. /dev/full opens
    // like a file but refuses the data, so this reaches the write failure and not the open
    // failure.
    EXPECT_EQ(HEXFile((dir + "/in").c_str(), "/dev/full", 16), PDFBYTES_HEX_FAILED);
}
#endif

}  // namespace
}  // namespace pdfbytes::testing
