// wrap and trim measure with real fonts, whose widths differ between the
// platforms, so the checks are what must hold whatever the font: the lines
// of wrap cover the text and fit, trim keeps a prefix (and a suffix) of the
// text, and both exports measure a word alike.
#include <gtest/gtest.h>

#include <sstream>

#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

const std::string kFace = "DejaVu Sans";
// 80 bytes of plain ASCII, so byte positions and character positions are the same.
const std::string kParagraph =
    "The quick brown fox jumps over the lazy dog and keeps running far away from here";

// One line of the --positions output: byte positions in the whole text file, counted from 1 with
// last included, and the measured width.
struct Range {
    long first, last, width;
};

// Reads the height line first and then triples of numbers until one fails to parse. A wrong header
// is reported but does not stop the caller, which therefore checks the number of ranges itself.
std::vector<Range> wrappedRanges(const std::string& output) {
    std::istringstream lines(output);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("height ", 0), 0u) << header;
    std::vector<Range> ranges;
    Range range;
    while (lines >> range.first >> range.last >> range.width) {
        ranges.push_back(range);
    }
    return ranges;
}

// The line feed at the end of the output adds no extra entry, while an empty line in the middle
// stays as an empty string.
std::vector<std::string> outputLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

TEST(WrapCommand, LinesCoverEachParagraphInOrderAndFitTheWidth) {
    std::string dir = scratchDir();
    std::string second = "second paragraph";
    // The paragraph takes bytes 1 to 80, CR LF 81 and 82, the empty line's LF 83, and the second
    // paragraph's 16 bytes 84 to 99.
    writeFile(dir + "/text.txt", kParagraph + "\r\n\n" + second + "\n");
    size_t previousCount = 0;
    // The widths must go from wide to narrow, because each round expects more lines than the one
    // before.
    for (long width : {4000L, 1500L, 700L}) {
        SCOPED_TRACE(width);
        ToolRun run = runTool({"wrap", "--font", kFace, "--width", std::to_string(width),
                               "--positions", dir + "/text.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        std::vector<Range> ranges = wrappedRanges(run.standardOutput);
        ASSERT_FALSE(ranges.empty());
        // The first paragraph from byte 1, the second after its CR LF and the empty line.
        long expectedFirst = 1;
        for (const Range& range : ranges) {
            // Ranges follow each other without a gap except once, between the paragraphs, where 81
            // is expected and 84 found. A gap or overlap anywhere else fails one of these two
            // checks.
            if (range.first != expectedFirst) {
                EXPECT_EQ(expectedFirst, static_cast<long>(kParagraph.size()) + 1);
                EXPECT_EQ(range.first, static_cast<long>(kParagraph.size()) + 4);
            }
            EXPECT_GE(range.last, range.first);
            EXPECT_LE(range.width, width);
            expectedFirst = range.last + 1;
        }
        // 80 + 3 + 16 = 99, the last byte before the final line feed.
        EXPECT_EQ(ranges.back().last, static_cast<long>(kParagraph.size() + 3 + second.size()));
        EXPECT_GT(ranges.size(), previousCount);
        previousCount = ranges.size();

        ToolRun text =
            runTool({"wrap", "--font", kFace, "--width", std::to_string(width), dir + "/text.txt"});
        std::vector<std::string> lines = outputLines(text.standardOutput);
        // The empty line is printed in the text output but has no range, hence one line more than
        // ranges.
        ASSERT_EQ(lines.size(), ranges.size() + 1) << "the empty line stays";
        size_t firstParagraphLines = 0;
        // Counts the ranges that end within the first 80 bytes; that count is also the index of
        // the empty line in the text output.
        while (firstParagraphLines < ranges.size() &&
               ranges[firstParagraphLines].last <= static_cast<long>(kParagraph.size())) {
            ++firstParagraphLines;
        }
        std::string joined, joinedSecond;
        // Lines are joined without a separator, so the text comes back only if each keeps the
        // spaces at its break. The empty line lands in joinedSecond and adds nothing.
        for (size_t i = 0; i < lines.size(); ++i) {
            (i < firstParagraphLines ? joined : joinedSecond) += lines[i];
        }
        EXPECT_EQ(joined, kParagraph);
        EXPECT_EQ(lines[firstParagraphLines], "");
        EXPECT_EQ(joinedSecond, second);
    }
}

TEST(WrapCommand, Utf8LinesBreakBetweenWholeCharacters) {
    std::string dir = scratchDir();
    std::string text =
        "na\xC3\xAFve caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC "
        "\xD7\x90\xD7\x91\xD7\x92\xD7\x93\xD7\x94\xD7\x95\xD7\x96\xD7\x97";
    writeFile(dir + "/text.txt", text);
    // The text mixes characters of one, two, three and four bytes, so a break at a wrong byte is
    // likely to fall inside one.
    for (const char* width : {"300", "900", "2500"}) {
        SCOPED_TRACE(width);
        ToolRun run = runTool(
            {"wrap", "--font", kFace, "--code-page", "65001", "--width", width, dir + "/text.txt"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError;
        std::string joined;
        for (const std::string& line : outputLines(run.standardOutput)) {
            // Must stop the test here, because the next check reads the first byte.
            ASSERT_FALSE(line.empty());
            // UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 & 0xC0 is 0x80, while the lead
            // byte 0xC3 gives 0xC0.
            EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << "starts mid-character";
            joined += line;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(TrimCommand, KeepsAPrefixThatGrowsWithTheWidth) {
    std::string dir = scratchDir();
    writeFile(dir + "/text.txt", kParagraph + "\n");
    size_t previous = 0;
    // The widths must rise, since each prefix is compared with the previous one. They must also
    // stay too narrow for the paragraph, because the word and ellipsis checks below expect a cut.
    for (long width : {200L, 800L, 1600L, 3200L}) {
        SCOPED_TRACE(width);
        std::vector<std::string> common{"trim", "--font", kFace, "--width", std::to_string(width)};
        // Runs trim with the common options plus the given ones and returns its first output line.
        // With no output at all, at(0) throws and the test fails.
        auto run = [&](std::vector<std::string> extra) {
            std::vector<std::string> arguments = common;
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            arguments.push_back(dir + "/text.txt");
            ToolRun result = runTool(arguments);
            EXPECT_EQ(result.exitCode, 0) << result.standardError;
            return outputLines(result.standardOutput).at(0);
        };
        std::string byChar = run({"--mode", "char"});
        EXPECT_EQ(kParagraph.rfind(byChar, 0), 0u);
        EXPECT_GE(byChar.size(), previous);
        previous = byChar.size();
        // The count is in bytes, the same unit as size().
        EXPECT_EQ(run({"--mode", "char", "--counts"}), std::to_string(byChar.size()));

        std::string byWord = run({"--mode", "word"});
        EXPECT_EQ(kParagraph.rfind(byWord, 0), 0u);
        // A cut between words keeps the space after the last whole word; if not even the first
        // word fits, nothing is left.
        EXPECT_TRUE(byWord.empty() || byWord.back() == ' ') << byWord;
        EXPECT_LE(byWord.size(), byChar.size());

        std::string withEllipsis = run({"--mode", "end"});
        ASSERT_FALSE(withEllipsis.empty());
        // 0x85 is the ellipsis in Windows-1252, a single byte, so dropping one byte below leaves
        // just the kept text.
        EXPECT_EQ(withEllipsis.back(), '\x85');
        std::string kept = withEllipsis.substr(0, withEllipsis.size() - 1);
        EXPECT_EQ(kParagraph.rfind(kept, 0), 0u);
        EXPECT_LE(kept.size(), byChar.size()) << "the ellipsis takes room";
    }
    ToolRun wide = runTool(
        {"trim", "--font", kFace, "--mode", "char", "--width", "100000", dir + "/text.txt"});
    EXPECT_EQ(wide.standardOutput, kParagraph + "\n");
}

TEST(TrimCommand, MiddleKeepsTheHeadAndTailItCounts) {
    std::string dir = scratchDir();
    writeFile(dir + "/text.txt", kParagraph + "\nshort\n");
    std::vector<std::string> common{"trim", "--font", kFace, "--mode", "middle", "--width", "1500"};
    std::vector<std::string> withCounts = common;
    withCounts.insert(withCounts.end(), {"--counts", dir + "/text.txt"});
    std::vector<std::string> withText = common;
    withText.push_back(dir + "/text.txt");

    std::vector<std::string> counts = outputLines(runTool(withCounts).standardOutput);
    std::vector<std::string> text = outputLines(runTool(withText).standardOutput);
    ASSERT_EQ(counts.size(), 2u);
    ASSERT_EQ(text.size(), 2u);
    size_t head = 0, tail = 0;
    // A line that is not two numbers leaves a count at 0, which the asserts below catch.
    std::istringstream(counts[0]) >> head >> tail;
    ASSERT_GT(head, 0u);
    ASSERT_GT(tail, 0u);
    // With counts of 9 and 4, for example, the line must be "The quick", the ellipsis and "here".
    EXPECT_EQ(text[0],
              kParagraph.substr(0, head) + "\x85" + kParagraph.substr(kParagraph.size() - tail));
    // A line that fits is reported by this word instead of by two numbers.
    EXPECT_EQ(counts[1], "all");
    EXPECT_EQ(text[1], "short");
}

// Both exports measure with the same font: within one word, the first line
// that wrap makes ends where trim stops without an ellipsis.
TEST(TrimCommand, CutsAWordWhereWrapBreaksIt) {
    std::string dir = scratchDir();
    // A single word offers no space to break at, so wrap has to cut between letters.
    writeFile(dir + "/word.txt", std::string("Supercalifragilisticexpialidociousness\n"));
    for (const char* width : {"300", "700", "1200"}) {
        SCOPED_TRACE(width);
        ToolRun wrapped =
            runTool({"wrap", "--font", kFace, "--width", width, "--positions", dir + "/word.txt"});
        ToolRun trimmed = runTool({"trim", "--font", kFace, "--mode", "char", "--counts", "--width",
                                   width, dir + "/word.txt"});
        std::vector<Range> ranges = wrappedRanges(wrapped.standardOutput);
        // With only one line nothing would have been cut, and there would be no break to compare.
        ASSERT_GE(ranges.size(), 2u);
        // The first range starts at byte 1, so its last position is also the number of bytes trim
        // must keep.
        EXPECT_EQ(trimmed.standardOutput, std::to_string(ranges[0].last) + "\n");
    }
}

}  // namespace
}  // namespace pdfbytes::testing
