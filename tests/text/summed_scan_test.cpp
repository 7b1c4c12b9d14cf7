// Word wrap and trim read from a table of byte extents against the scans
// they stand in for, run with the same extents summed run by run: every
// record and count must be the same, on random report-like texts (runs of
// spaces, carriage returns, words wider than the line), every mode and
// widths at, around and beyond the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_advances.h"
#include "text/summed_trim.h"
#include "text/summed_wrap.h"
#include "text/text_characters.h"
#include "text/trim_to_width.h"
#include "text/word_wrap.h"

namespace {

using namespace pdfbytes::text;

// Uneven widths, with a carriage return and a space that are not zero wide
// and, as some fonts have them, that are.
std::vector<ByteAdvances> unevenAdvances() {
    ByteAdvances advances;
    for (unsigned byte = 1; byte < 256; ++byte) {
        advances.cx[byte] = static_cast<int32_t>(3 + (byte * 37) % 23);
        advances.largest = std::max(advances.largest, advances.cx[byte]);
    }
    ByteAdvances zeroWide = advances;
    zeroWide.cx[' '] = 0;
    zeroWide.cx['\r'] = 0;
    return {advances, zeroWide};
}

struct RunsSummed {
    const ByteAdvances& advances;
    bool operator()(std::string_view run, int32_t& cx) const {
        int64_t sum = 0;
        for (char c : run) {
            sum += advances.cx[static_cast<uint8_t>(c)];
        }
        cx = static_cast<int32_t>(sum);
        return true;
    }
};

std::vector<std::string> randomTexts() {
    std::mt19937 random(20270103);
    const std::string pieces[] = {"a",  "W",   "i",    "\xe9", "m",
                                  "1",  ",",   " ",    " ",    " ",
                                  " ",  "   ", "\r\n", "\r",   "Supercalifragilistic",
                                  "\n", "."};
    std::vector<std::string> texts = {"",     " ",       "\r",        "  \r  x", "x\r\r y",
                                      "Wide", "ab   cd", "ab \r  cd", "ab  c  d"};
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<size_t> length(1, 160);
    for (int k = 0; k < 150; ++k) {
        std::string text;
        for (size_t n = length(random); n > 0; --n) {
            text += pieces[piece(random)];
        }
        texts.push_back(text);
    }
    return texts;
}

const float kWidths[] = {
    -5.0f,  0.0f,   3.0f, 9.5f,          40.0f,
    123.4f, 500.0f, 1e9f, std::nanf(""), std::numeric_limits<float>::infinity()};

std::vector<int32_t> recordsOf(const std::vector<int32_t>& room, const LineRecords& records) {
    return std::vector<int32_t>(room.begin(), room.begin() + 3 * records.count());
}

TEST(SummedScans, WrapGivesTheRecordsOfTheScanOverRunningSums) {
    for (const ByteAdvances& advances : unevenAdvances()) {
        for (const std::string& text : randomTexts()) {
            for (float width : kWidths) {
                for (int32_t pixelsPerInch : {96, 100}) {
                    for (bool rescan : {false, true}) {
                        const WrapOptions options{width, rescan, pixelsPerInch};
                        std::vector<int32_t> expected(LineRecords::roomFor(text.size()));
                        LineRecords expectedRecords(expected);
                        ASSERT_TRUE(wrapLines(TextCharacters<char>(text, 1252), options,
                                              RunsSummed{advances}, expectedRecords));
                        std::vector<int32_t> got(LineRecords::roomFor(text.size()));
                        LineRecords gotRecords(got);
                        const int64_t fitting =
                            largestFitting([&](int32_t cx) { return wrapWidth(cx, pixelsPerInch); },
                                           width, pixelsPerInch);
                        wrapSummed(text, advances, options, fitting, gotRecords);
                        EXPECT_EQ(recordsOf(got, gotRecords), recordsOf(expected, expectedRecords))
                            << '"' << text << "\" width " << width << " dpi " << pixelsPerInch
                            << (rescan ? " rescan" : "") << " space " << advances.cx[' '];
                    }
                }
            }
        }
    }
}

TEST(SummedScans, TrimGivesTheCountsOfTheScanOverRunningSums) {
    for (const ByteAdvances& advances : unevenAdvances()) {
        for (const std::string& text : randomTexts()) {
            for (float width : kWidths) {
                for (int16_t mode : {0, 1, 2, 3, 4, 5, 6}) {
                    for (float ellipsis : {0.0f, 12.5f}) {
                        const TrimOptions options{mode, width, ellipsis, 96};
                        const auto expected = trimToWidth(TextCharacters<char>(text, 1252), options,
                                                          RunsSummed{advances});
                        const int64_t atMost =
                            largestFitting([](int32_t cx) { return trimWidth(cx, 96); },
                                           trim_detail::endLimit(options), 96);
                        EXPECT_EQ(trimSummed(text.c_str(), advances, options, atMost), expected)
                            << '"' << text << "\" width " << width << " mode " << mode
                            << " ellipsis " << ellipsis << " space " << advances.cx[' '];
                    }
                }
            }
        }
    }
}

// Where the running sums could leave 32 bits the platform would measure the
// runs whole, so the table gives no answer and the scan is left to decide.
TEST(SummedScans, TrimLeavesSumsBeyond32BitsToTheScan) {
    ByteAdvances advances;
    advances.cx['a'] = 1 << 22;
    advances.largest = 1 << 22;
    const std::string line(600, 'a');
    ASSERT_FALSE(advances.sumsFit(line.size()));
    const auto wholeWidth = [](int32_t cx) { return trimWidth(cx, 96); };
    for (int16_t mode : {0, 3, 4, 5}) {
        const TrimOptions wide{mode, 1e30f, 0, 96};
        EXPECT_EQ(trimSummed(line.c_str(), advances, wide, largestFitting(wholeWidth, 1e30f, 96)),
                  std::nullopt)
            << "mode " << mode;
    }
    // A cut well before the sums grow that far is answered.
    const TrimOptions narrow{3, 1000, 0, 96};
    EXPECT_EQ(trimSummed(line.c_str(), advances, narrow, largestFitting(wholeWidth, 1000, 96)), 0);
}

}  // namespace
