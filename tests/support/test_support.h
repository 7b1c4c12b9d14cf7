// Shared pieces of the test programs: scratch folders, files, fixtures and
// running the independent oracles (Linux programs, reached from the Windows
// build under Wine too).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pdfbytes::testing {

// A fresh, empty folder for the running test, named after it. Paths are Unix
// paths; the Windows build under Wine opens them unchanged through drive Z:.
std::string scratchDir();

// A fresh, empty folder for what a test program makes once and then shares
// between the tests of that run (pictures or fonts written by a script),
// named after `purpose` and the test that first asks for it: ctest runs each
// test in a process of its own and many at once, and no two of them write
// the same folder. Not emptied by scratchDir().
std::string sharedScratchDir(const std::string& purpose);

// Removes a folder and everything in it. A link inside is removed itself and
// never followed, so what it points to outside the folder is left alone (on
// both binaries: under Wine too, where the Windows calls would follow it).
void removeTree(const std::string& path);

std::string fixturePath(const std::string& name);
std::string testScriptPath(const std::string& relative);

std::vector<uint8_t> readFile(const std::string& path);
std::string readText(const std::string& path);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// Runs a program to completion and returns its exit code (-1 when it could
// not be started). Standard output and error go to the given files when
// their paths are not empty, and standard input comes from stdinPath.
int runProgram(const std::vector<std::string>& argv, const std::string& stdoutPath = "",
               const std::string& stderrPath = "", const std::string& stdinPath = "");

// Debian's python3, which has the oracle modules (PIL, fontTools) installed.
int runPython(const std::vector<std::string>& args, const std::string& stdoutPath = "",
              const std::string& stderrPath = "");

// The path of the running test program, for tests that re-run themselves in
// a child process (to capture what the library writes to standard error).
std::string selfPath();

// An export looked up by its exported name, as a host binds to it.
void* exportedSymbol(const char* name);

bool runningOnWindows();

// False under the sanitizers and valgrind, which keep their own memory: an
// address-space cap is not kept there and peak figures include their shadow.
bool memoryFiguresAreNative();

// Lowers the soft address-space limit to what is in use now plus `headroom`
// for its lifetime (Linux; applied() is false elsewhere and where the
// sanitizers or valgrind keep their own memory).
class AddressSpaceCap {
  public:
    explicit AddressSpaceCap(uint64_t headroom);
    ~AddressSpaceCap();
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;
    bool applied() const { return applied_; }

  private:
    uint64_t saved_ = 0;
    bool applied_ = false;
};

// Sets or removes a variable of this process's environment, which the child
// processes started afterwards inherit.
void setEnvironment(const char* name, const std::string& value);
void clearEnvironment(const char* name);

}  // namespace pdfbytes::testing
