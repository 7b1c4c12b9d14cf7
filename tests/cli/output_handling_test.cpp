// What every subcommand does with its files: a failed run leaves an existing
// OUTPUT as it was and no file behind, "-" and an omitted OUTPUT are standard
// output, and the temporary files behind "-" go on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
// Runs many subcommands to check how the tool treats its files, whatever the command computes.
// Most tests follow one pattern: set up a scratch folder, run the tool, then look at the exit code
// and at what lies in the folder afterwards, with filesIn showing leftovers by name. Tests about
// temporary files first point the tool's temporary folder at an empty one of their own, so that a
// file found there must come from the run. Pipes, signals and file modes are tested on POSIX
// systems, where posix_spawn is handed this environment; Windows has a test of its null device
// instead.
extern char** environ;
#endif

#include "cli_fixtures.h"
#include "support/test_support.h"
#include "tool_runner.h"

namespace pdfbytes::testing {
namespace {

// The order in which a directory is iterated is unspecified, so the names are sorted to compare
// equal to a fixed list. Names of subfolders are included, and a folder that does not exist raises
// an exception.
std::vector<std::string> filesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Failing runs, each with INPUT set up in in/ and OUTPUT in out/.
struct FailingRun {
    // The option text KEY is a placeholder: the scratch folder is not known when the table is
    // built, so the test puts the real path of the key file in its place.
    std::string command;
    std::string input;
    std::vector<std::string> options;
};

// Inputs that their commands must reject. In "QUJD*" the first four characters are valid base64
// for "ABC" and the fifth is outside the alphabet, so the error comes after data that decodes.
std::vector<FailingRun> failingRuns() {
    return {
        {"unzip", "this is no zlib stream", {}},
        {"unbase64", "QUJD*", {}},
        {"info", "no picture", {}},
        {"extract-bmp", "BM and not much more", {}},
        {"encrypt-stream", "no stream line", {"--object", "1", "--key-file", "KEY"}},
    };
}

TEST(OutputHandling, AFailedRunLeavesAnExistingOutputAsItWasAndNoFileBehind) {
    std::string dir = scratchDir();
    std::filesystem::create_directories(dir + "/out");
    writeFile(dir + "/key", "0102030405");
    for (const auto& failing : failingRuns()) {
        SCOPED_TRACE(failing.command);
        // Both files are written anew for each command, so that damage done by one run cannot show
        // up as a failure of the next.
        writeFile(dir + "/input", failing.input);
        writeFile(dir + "/out/result", "earlier result");
        std::vector<std::string> arguments{failing.command};
        for (const auto& option : failing.options) {
            arguments.push_back(option == "KEY" ? dir + "/key" : option);
        }
        arguments.insert(arguments.end(), {dir + "/input", dir + "/out/result"});
        ToolRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.standardError;
        EXPECT_EQ(readText(dir + "/out/result"), "earlier result");
        // The output has a folder to itself, which makes a staged file left beside it visible as a
        // second name.
        EXPECT_EQ(filesIn(dir + "/out"), std::vector<std::string>{"result"});
    }
}

TEST(OutputHandling, ASuccessfulRunReplacesTheOutputAndDashIsStandardOutput) {
    std::string dir = scratchDir();
    writeFile(dir + "/data.bin", mixedBytes(300));
    // The old content is longer than the 618 characters that replace it, so a write that did not
    // cut the file off would leave some of the x's at its end.
    writeFile(dir + "/data.hex", std::string(5000, 'x'));
    ToolRun toFile = runTool({"hex", dir + "/data.bin", dir + "/data.hex"});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.standardError;
    ToolRun toDash = runTool({"hex", dir + "/data.bin", "-"});
    ToolRun omitted = runTool({"hex", dir + "/data.bin"});
    EXPECT_EQ(readText(dir + "/data.hex"), toDash.standardOutput);
    EXPECT_EQ(omitted.standardOutput, toDash.standardOutput);
    // Two digits a byte and a two-character line break after each full 32 bytes: 600 + 9 * 2 =
    // 618. The last 12 bytes end without a break.
    EXPECT_EQ(toDash.standardOutput.size(), 300u * 2 + 300 / 32 * 2);
    // Writing over its own input works, as the output is staged beside it.
    ToolRun inPlace = runTool({"base64", dir + "/data.bin", dir + "/data.bin"});
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.standardError;
    // data.bin now holds the base64 text, so decoding it must give back the bytes that the run in
    // place read before it replaced them.
    ToolRun back = runTool({"unbase64", dir + "/data.bin"});
    EXPECT_EQ(back.standardOutput, asText(mixedBytes(300)));
}

TEST(OutputHandling, TemporaryFilesAreGoneAfterSuccessAndAfterFailure) {
    std::string dir = scratchDir();
    std::string temp = dir + "/temp";
    std::filesystem::create_directories(temp);
    ToolTempFolder redirected(temp);
    writeFile(dir + "/data.bin", mixedBytes(100));
    writeFile(dir + "/bad.zz", "no zlib");
    // Two runs that succeed and two that fail, with standard input as INPUT in all four. The
    // folder is checked once at the end, so a leftover from any of them fails the test.
    EXPECT_EQ(runTool({"md5", "-"}, dir + "/data.bin").exitCode, 0);
    EXPECT_EQ(runTool({"base64", "-", "-"}, dir + "/data.bin").exitCode, 0);
    EXPECT_EQ(runTool({"unzip", "-"}, dir + "/bad.zz").exitCode, 1);
    EXPECT_EQ(runTool({"unbase64", "-"}, dir + "/data.bin").exitCode, 1);
    EXPECT_EQ(filesIn(temp), std::vector<std::string>{});
}

#ifndef _WIN32
// A run stopped while it copies standard input removes its copy on the way
// out: the tool is terminated half-way through a stream that never ends.
TEST(OutputHandling, ATerminatedRunLeavesNoTemporaryFile) {
    std::string dir = scratchDir();
    std::string temp = dir + "/temp";
    std::filesystem::create_directories(temp);
    ToolTempFolder redirected(temp);
    std::string fifo = dir + "/endless";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // On Linux, opening a FIFO for reading and writing returns at once, where opening it just for
    // writing would wait for a reader. As a write end stays open, the tool does not see an end of
    // file.
    int writer = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writer, 0);
    std::string tool = toolPath();
    std::string command = "md5", dash = "-";
    // posix_spawn takes pointers to writable characters and a closing null pointer, hence the
    // named strings that outlive the call.
    char* argv[] = {tool.data(), command.data(), dash.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string chunk(4096, 'x');
    // Feeds the pipe until the copy shows up in the temporary folder, so that the signal arrives
    // while the tool is still reading. With a pause of at least 1 ms a turn, 5000 turns give it
    // five seconds or more.
    for (int tries = 0; filesIn(temp).empty() && tries < 5000; ++tries) {
        ASSERT_EQ(write(writer, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
        usleep(1000);
    }
    EXPECT_EQ(filesIn(temp).size(), 1u) << "the copy of standard input was never made";
    kill(pid, SIGTERM);
    int status = 0;
    // Waiting has to come before the folder is checked, since the tool may still be removing its
    // file when kill returns.
    waitpid(pid, &status, 0);
    close(writer);
    // Cleaning up must not hide the signal: the parent has to see a process ended by SIGTERM, not
    // one that exited with a code.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(filesIn(temp), std::vector<std::string>{});
}

// A device or pipe named as OUTPUT is written into, not replaced by a file.
TEST(OutputHandling, APipeNamedAsOutputIsWrittenIntoAndStaysAPipe) {
    std::string dir = scratchDir();
    std::string fifo = dir + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Holding both ends lets the tool open the pipe without waiting for a reader and keeps the
    // written bytes there after it exits. O_NONBLOCK makes the read below fail at once, not hang,
    // if nothing was written.
    int end = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(end, 0);
    writeFile(dir + "/data.bin", std::string("abc"));
    ToolRun run = runTool({"hex", dir + "/data.bin", fifo});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    char buffer[16] = {};
    // Three bytes give six hex digits. The buffer starts zeroed and is larger than that, so the
    // text is terminated.
    EXPECT_EQ(read(end, buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer), "616263");
    close(end);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}
// A shell's <(...) is a pipe that can be read only once, while the picture
// probe opens its input twice.
TEST(OutputHandling, APipeAsInputIsReadOnceIntoATemporaryFile) {
    std::string dir = scratchDir();
    pythonOutput("import sys\nfrom PIL import Image\nImage.new('L', (7, 5)).save(sys.argv[1])\n",
                 {dir + "/grey.png"});
    std::string out = dir + "/out";
    // Bash takes the arguments after the command string as $0 and $1, here the tool and the
    // picture, so their paths need no quoting inside the script.
    int code =
        runProgram({"/bin/bash", "-c", "\"$0\" info <(cat \"$1\")", toolPath(), dir + "/grey.png"},
                   out, dir + "/err");
    EXPECT_EQ(code, 0) << readText(dir + "/err");
    EXPECT_NE(readText(out).find("width: 7\nheight: 5\n"), std::string::npos) << readText(out);
}

// The staged file is private to its owner; the finished output is not.
TEST(OutputHandling, AnOutputGetsTheModeOfTheFileItReplacesOrOfANewFile) {
    std::string dir = scratchDir();
    writeFile(dir + "/data.bin", std::string("abc"));
    // The tool inherits this mask, which makes the expected mode of a new file 0666 without 022,
    // or 0644. The old file gets 0640 so that the two cases can be told apart. The mask is put
    // back before the first check, so a failed ASSERT cannot leave it changed for later tests.
    mode_t mask = umask(022);
    ToolRun fresh = runTool({"hex", dir + "/data.bin", dir + "/new.hex"});
    writeFile(dir + "/old.hex", std::string("old"));
    chmod((dir + "/old.hex").c_str(), 0640);
    ToolRun replaced = runTool({"hex", dir + "/data.bin", dir + "/old.hex"});
    umask(mask);
    EXPECT_EQ(fresh.exitCode, 0);
    EXPECT_EQ(replaced.exitCode, 0);
    struct stat status;
    ASSERT_EQ(stat((dir + "/new.hex").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    ASSERT_EQ(stat((dir + "/old.hex").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}
#else
TEST(OutputHandling, TheNullDeviceNamedAsOutputIsWrittenInto) {
    std::string dir = scratchDir();
    writeFile(dir + "/data.bin", std::string("abc"));
    ToolRun run = runTool({"hex", dir + "/data.bin", "NUL"});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    // Nothing can be read back from the null device, so the exit code and an empty standard error
    // are the evidence.
    EXPECT_EQ(run.standardError, "");
}
#endif

TEST(OutputHandling, FilesThatCannotBeUsedAreOneLineEach) {
    std::string dir = scratchDir();
    writeFile(dir + "/data.bin", "abc");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"hex", dir}, "pdfbytes hex: '" + dir + "' is a folder\n"},
        {{"hex", dir + "/data.bin", dir}, "pdfbytes hex: '" + dir + "' is a folder\n"},
        {{"base64", dir + "/absent"}, "pdfbytes base64: cannot open '" + dir + "/absent'"},
        {{"base64", dir + "/data.bin", dir + "/no/such/folder/out"},
         "pdfbytes base64: cannot write '" + dir + "/no/such/folder/out': "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError.rfind(c.message, 0), 0u) << run.standardError;
        // The first line break is also the last character, so the message is exactly one line,
        // including the part after the compared prefix.
        EXPECT_EQ(run.standardError.find('\n'), run.standardError.size() - 1);
    }
}

}  // namespace
}  // namespace pdfbytes::testing
