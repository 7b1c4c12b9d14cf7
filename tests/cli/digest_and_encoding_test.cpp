// md5, base64, unbase64 and hex checked against the standard tools that do
// the same job: md5sum, base64 and xxd.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "cli_fixtures.h"
#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// Sends both output streams of the reference program to files in dir and returns its standard
// output as a string. Each call uses the same two file names, so a test that needs two results
// joins the returned strings and never goes back to the file. A nonzero exit is recorded as a
// failure with the program's own message, but the test goes on.
std::string oracleOutput(const std::vector<std::string>& argv, const std::string& dir) {
    std::string out = dir + "/oracle.out";
    EXPECT_EQ(runProgram(argv, out, dir + "/oracle.err"), 0) << readText(dir + "/oracle.err");
    return readText(out);
}

TEST(Md5Command, PrintsWhatMd5sumPrintsForAFileAndForStandardInput) {
    std::string dir = scratchDir();
    // The space shows that the path travels as one argument, both to the tool and through the
    // shell command below.
    std::string input = dir + "/two words.bin";
    // MD5 works on blocks of 64 bytes: 4001 is 62 blocks and 33 bytes over, so the digest also
    // depends on how a partial last block is handled.
    writeFile(input, mixedBytes(4001));

    ToolRun file = runTool({"md5", input});
    EXPECT_EQ(file.exitCode, 0) << file.standardError;
    EXPECT_EQ(file.standardOutput, oracleOutput({"/usr/bin/md5sum", input}, dir));

    ToolRun piped = runTool({"md5", "-"}, input);
    EXPECT_EQ(piped.exitCode, 0) << piped.standardError;
    // The word after the script becomes $0 for sh -c, and the quotes keep the space in it from
    // splitting the path. With the redirection md5sum sees no file name, so its line carries "-"
    // as the tool's must.
    EXPECT_EQ(piped.standardOutput, oracleOutput({"/bin/sh", "-c", "md5sum < \"$0\"", input}, dir));
}

// Every file argument is an input: "md5 a b" once replaced b with a's digest.
TEST(Md5Command, HashesEveryFileAsMd5sumDoesAndWritesNone) {
    std::string dir = scratchDir();
    std::string first = dir + "/first.bin", second = dir + "/second.bin";
    writeFile(first, mixedBytes(3000));
    writeFile(second, std::string("second file\n"));
    std::string secondBefore = readText(second);

    // The second file is given twice, once by name and once as standard input through "-", so its
    // digest must come out on two lines with different names.
    ToolRun run = runTool({"md5", first, second, "-"}, second);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(readText(second), secondBefore);
    std::string expected = oracleOutput({"/usr/bin/md5sum", first, second}, dir) +
                           oracleOutput({"/bin/sh", "-c", "md5sum < \"$0\"", second}, dir);
    EXPECT_EQ(run.standardOutput, expected);

    // The lines of the files (not of standard input) are what md5sum -c reads.
    ToolRun files = runTool({"md5", first, second});
    // A line for "-" would make md5sum -c read its own standard input, so the sums come from a run
    // with the named files only.
    writeFile(dir + "/sums.md5", files.standardOutput);
    EXPECT_EQ(runProgram({"/usr/bin/md5sum", "-c", "--status", dir + "/sums.md5"},
                         dir + "/check.out", dir + "/check.err"),
              0)
        << readText(dir + "/check.err");
}

TEST(Md5Command, AFileThatCannotBeReadIsNamedAndTheOthersAreStillHashed) {
    std::string dir = scratchDir();
    std::string present = dir + "/present.bin";
    writeFile(present, std::string("here"));
    // The absent file comes first, so the digest of the other one proves that the run went on
    // after the failure.
    ToolRun run = runTool({"md5", dir + "/absent", present});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, oracleOutput({"/usr/bin/md5sum", present}, dir));
    // rfind with position 0 can match only at the very start, which makes this a prefix test; the
    // system's reason may follow in any wording.
    EXPECT_EQ(run.standardError.rfind("pdfbytes md5: cannot open '" + dir + "/absent'", 0), 0u)
        << run.standardError;
    // The first line break is also the last character, so the message is exactly one line. An
    // empty text would pass as well, since npos equals 0 - 1 in size_t, but the prefix check above
    // already fails for it.
    EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1);
}

// md5sum escapes a backslash in a name and marks the line; a Windows path
// cannot hold one as part of a name.
TEST(Md5Command, EscapesANameAsMd5sumDoes) {
    if (runningOnWindows()) {
        GTEST_SKIP() << "a backslash separates folders on Windows";
    }
    std::string dir = scratchDir();
    std::string input = dir + "/back\\slash.bin";
    writeFile(input, std::string("abc"));
    ToolRun run = runTool({"md5", input});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, oracleOutput({"/usr/bin/md5sum", input}, dir));
    EXPECT_EQ(run.standardOutput.front(), '\\');
}

TEST(Md5Command, AMissingFileIsOneLineOnStandardErrorAndNothingElse) {
    std::string dir = scratchDir();
    ToolRun run = runTool({"md5", dir + "/absent"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError.rfind("pdfbytes md5: cannot open '" + dir + "/absent'", 0), 0u)
        << run.standardError;
    EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1);
}

TEST(Base64Command, EncodesInto72CharacterLinesThatBase64Decodes) {
    std::string dir = scratchDir();
    std::string input = dir + "/data.bin";
    auto data = mixedBytes(1000);
    writeFile(input, data);
    ToolRun run = runTool({"base64", input, dir + "/data.b64"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");

    std::string text = readText(dir + "/data.b64");
    std::istringstream lines(text);
    std::string line;
    size_t full = 0;
    // getline removes only the LF, so a full line is 72 characters and the CR, 73 in all. The
    // first line of another length ends the count.
    while (std::getline(lines, line) && line.size() == 73) {
        EXPECT_EQ(line.back(), '\r');
        ++full;
    }
    // In whole numbers 4000 / 3 is 1333 and 1333 / 72 is 18. The real text has 1336 characters
    // with its padding, which is also 18 full lines, and 40 characters remain.
    EXPECT_EQ(full, 1000 * 4 / 3 / 72);
    // The -i option makes base64 skip the CR characters, which are not in its alphabet.
    EXPECT_EQ(oracleOutput({"/usr/bin/base64", "-d", "-i", dir + "/data.b64"}, dir), asText(data));
}

TEST(Base64Command, Unbase64RestoresWhatBase64EncodedFromStandardInput) {
    std::string dir = scratchDir();
    // 777 is a multiple of 3, so the text needs no padding; its lines of 50 characters cut through
    // groups of four, since 50 is no multiple of 4.
    auto data = mixedBytes(777);
    writeFile(dir + "/data.bin", data);
    // Another encoder's line length: line ends anywhere are ignored.
    writeFile(dir + "/data.b64",
              oracleOutput({"/usr/bin/base64", "-w", "50", dir + "/data.bin"}, dir));
    ToolRun run = runTool({"unbase64", "-"}, dir + "/data.b64");
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, asText(data));
}

TEST(Base64Command, Unbase64ReportsTheLibrarysMessageAsOneLine) {
    std::string dir = scratchDir();
    // The first text holds a whole valid group, "QUJD" for ABC, before the bad character, so
    // decoded bytes exist that must not be written. The second stops two characters short of a
    // full group.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"QUJD\r\nRE*F\r\n", "pdfbytes unbase64: '-': Illegal character '*' in input file.\n"},
        {"QUJDRE", "pdfbytes unbase64: '-': Input file incomplete.\n"},
    };
    for (const auto& c : cases) {
        writeFile(dir + "/bad.b64", c.text);
        ToolRun run = runTool({"unbase64", "-"}, dir + "/bad.b64");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError, c.message);
        EXPECT_EQ(run.standardOutput, "") << "bytes decoded before the error are not written";
    }
}

// xxd -p's lines, in capitals, with CR LF after every full line only.
std::string expectedDump(const std::string& xxdOutput, size_t width) {
    std::istringstream lines(xxdOutput);
    std::string line, out;
    while (std::getline(lines, line)) {
        for (char& c : line) {
            // toupper is undefined for negative values other than EOF, hence the step through
            // unsigned char.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        out += line;
        // Each byte is two digits. The 100 bytes at width 32 give three lines of 64 digits with CR
        // LF and then 8 digits without.
        if (width > 0 && line.size() == width * 2) {
            out += "\r\n";
        }
    }
    return out;
}

TEST(HexCommand, DumpsAsXxdDoesInCapitalsWithCrLfAfterFullLines) {
    std::string dir = scratchDir();
    std::string input = dir + "/data.bin";
    writeFile(input, mixedBytes(100));
    struct Case {
        std::vector<std::string> options;
        // Width 7 leaves a last line of 2 bytes, while 25 divides 100 evenly, so there even the
        // last line ends with CR LF. A width of 0 means no line breaks.
        size_t width;
    } cases[] = {{{}, 32}, {{"--width", "7"}, 7}, {{"--width=25"}, 25}, {{"--width", "0"}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<std::string> arguments{"hex"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(input);
        ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        // For width 0 the reference dump must be a single line too: 256 columns hold all 100
        // bytes.
        std::string columns = std::to_string(c.width ? c.width : 256);
        EXPECT_EQ(
            run.standardOutput,
            expectedDump(oracleOutput({"/usr/bin/xxd", "-p", "-c", columns, input}, dir), c.width));
    }
}

}  // namespace
}  // namespace pdfbytes::testing
