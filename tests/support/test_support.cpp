/*
 * Supplies what tests need around them: scratch folders, file and environment helpers, child
 * programs with redirected streams, a limit on address space and library functions looked up by
 * name. Scratch folders are named after the running GoogleTest test and emptied by removeTree
 * before they are handed out. runPython goes through runProgram, which has a Windows and a POSIX
 * body. The Windows body hands programs whose path starts with "/" to runLinuxProgram, and
 * removeTree uses that same route under Wine. Starting a program reports trouble as -1, while
 * writeFile fails the current test.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace pdfbytes::testing {

namespace {

// Makes a test name usable as a folder name: "Suite.Name/0" becomes "Suite_Name_0". The cast is
// needed because isalnum is undefined for negative char values.
std::string sanitize(std::string name) {
    for (char& c : name) {
        if (!isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

std::string scratchRoot() {
    const char* root = std::getenv("PDFBYTES_TEST_SCRATCH");
    // A variable that is set but empty counts as unset.
    if (root && *root) {
        return root;
    }
    return "/tmp/pdfbytes-tests";
}

#ifdef _WIN32
// Quotes one argument so that the usual Windows command line parsing gives it back unchanged. An
// empty argument has to become "" or it would vanish.
std::string quoteArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
        return arg;
    }
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes are special only in front of a quote: each is doubled there, and one
            // more escapes the quote itself. One backslash before a quote therefore becomes three.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Trailing backslashes end up in front of the closing quote, so they are doubled too;
    // otherwise the last one would escape it.
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

// Gives INVALID_HANDLE_VALUE for an empty path, which runProgram takes as "not redirected". The
// handle is made inheritable, as the child could not use it otherwise.
HANDLE openRedirect(const std::string& path) {
    if (path.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
HANDLE openInput(const std::string& path) {
    if (path.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Under Wine a Linux program started with CreateProcess runs detached: its
// process handle is signalled at once and its command line is split at every
// space. So a Linux program (a path starting with "/") is run by a shell
// script that records the exit code in a file, and the file is waited for.
std::string shellQuote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

int runLinuxProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
                    const std::string& stderrPath, const std::string& stdinPath) {
    static int runs = 0;
    // The process id and the counter keep the script and status names of separate runs apart.
    std::string base = scratchRoot() + "/linux-run-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++runs);
    std::string script;
    for (const auto& arg : argv) {
        script += shellQuote(arg) + " ";
    }
    // With no input file the program reads /dev/null, so it sees the end of input at once instead
    // of waiting.
    script += "<" + (stdinPath.empty() ? std::string("/dev/null") : shellQuote(stdinPath));
    script += stdoutPath.empty() ? "" : " >" + shellQuote(stdoutPath);
    script += stderrPath.empty() ? "" : " 2>" + shellQuote(stderrPath);
    // $? has to be read straight after the program. The code goes to a .tmp file that is then
    // renamed, so the loop below can't find a status file that is still empty.
    script += "\necho $? >" + shellQuote(base + ".tmp") + " && mv " + shellQuote(base + ".tmp") +
              " " + shellQuote(base + ".status") + "\n";
    fs::create_directories(scratchRoot());
    writeFile(base + ".sh", script);
    // The program's own arguments are all inside the script, so only the shell and the script path
    // are exposed to the splitting at spaces.
    std::string commandLine = "/bin/sh " + base + ".sh";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    if (!CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return -1;
    }
    // The handles say nothing about when the Linux program ends, so they are closed straight away.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::string statusPath = base + ".status";
    for (int waited = 0; !fileExists(statusPath); ++waited) {
        // Each pass sleeps for about a millisecond or longer, so 1,200,000 passes allow roughly
        // twenty minutes at least before the run is given up.
        if (waited > 20 * 60 * 1000) {
            return -1;
        }
        Sleep(1);
    }
    int code = std::atoi(readText(statusPath).c_str());
    std::error_code ignored;
    fs::remove(statusPath, ignored);
    fs::remove(base + ".sh", ignored);
    return code;
}

// Wine shows a Unix link to a file as the file itself and deletes the
// target through it, and does not list a dangling link at all, so under Wine
// the tree is removed by the Linux rm, which never follows a link.
bool runningUnderWine() {
    // Wine's ntdll exports this function and the one in Windows does not.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Returns an empty string when the path can't be translated, and removeTree then deletes nothing.
std::string unixPathUnderWine(const std::string& path) {
    if (path.starts_with('/')) {
        return path;
    }
    using ToUnix = char* (*)(const wchar_t*);
    auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    std::wstring wide = fs::path(path).wstring();
    char* unix = toUnix ? toUnix(wide.c_str()) : nullptr;
    std::string result = unix ? unix : "";
    if (unix) {
        // Wine allocates the returned name on the process heap and leaves freeing it to the
        // caller.
        HeapFree(GetProcessHeap(), 0, unix);
    }
    return result;
}

// On Windows a link is a reparse point: removed itself, never entered.
void removeTreeWithoutFollowing(const fs::path& dir) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((dir / L"*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // Following these two entries would recurse into the same folder again or climb out of
            // the tree.
            if (name == L"." || name == L"..") {
                continue;
            }
            fs::path child = dir / name;
            bool isDir = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            // Only a real directory is entered. A directory link skips both branches and reaches
            // RemoveDirectoryW, which removes the link and leaves its target alone.
            if (isDir && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                removeTreeWithoutFollowing(child);
            } else if (!isDir) {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
                continue;
            }
            RemoveDirectoryW(child.c_str());
        } while (FindNextFileW(find, &entry));
        // The search keeps the directory open, so it has to be closed before the directory itself
        // can be removed.
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

#endif

}  // namespace

// Errors are swallowed, so a caller that depends on the tree being gone has to check for itself.
void removeTree(const std::string& path) {
#ifdef _WIN32
    std::error_code ignored;
    if (!fs::exists(path, ignored)) {
        return;
    }
    if (runningUnderWine()) {
        std::string unixPath = unixPathUnderWine(path);
        if (!unixPath.empty()) {
            runLinuxProgram({"/bin/rm", "-rf", "--", unixPath}, "", "", "");
        }
        return;
    }
    removeTreeWithoutFollowing(fs::path(path));
#else
    // remove_all looks at each entry's own status: a link is unlinked, not entered.
    std::error_code ignored;
    fs::remove_all(path, ignored);
#endif
}

namespace {

std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name is null outside a running test, and such callers share the folder "no_test".
    return info ? sanitize(std::string(info->test_suite_name()) + "." + info->name())
                : std::string("no_test");
}

std::string freshFolder(const std::string& name) {
    fs::path dir = fs::path(scratchRoot()) / name;
    removeTree(dir.generic_string());
    fs::create_directories(dir);
    return dir.generic_string();
}

}  // namespace

// Empties the folder on every call, so a second call in the same test deletes what was written
// after the first. Call it once and keep the path.
std::string scratchDir() {
    return freshFolder(currentTestName());
}

// A test's own folder has no dot in its name (sanitize), so this is never one.
std::string sharedScratchDir(const std::string& purpose) {
    return freshFolder(currentTestName() + "." + purpose);
}

std::string fixturePath(const std::string& name) {
    return std::string(PDFBYTES_FIXTURES) + "/" + name;
}

std::string testScriptPath(const std::string& relative) {
    return std::string(PDFBYTES_TEST_SCRIPTS) + "/" + relative;
}

// A file that can't be opened gives an empty vector, just like an empty file; use fileExists to
// tell them apart.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fixture that could not be written fails the test that lays it out,
// rather than leaving it to test something else.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so a full disk may show only now. Testing the stream before
    // this would miss it.
    out.close();
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
    }
}

void writeFile(const std::string& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

void setEnvironment(const char* name, const std::string& value) {
#ifdef _WIN32
    // An empty value removes the variable on Windows, while setenv below keeps it with an empty
    // value.
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

void clearEnvironment(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

bool runningOnWindows() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

// Sanitizers and Valgrind take large amounts of address space for themselves, so limits and
// measurements mean little under them. The sanitizer case is settled at compile time, the Valgrind
// case at run time.
bool memoryFiguresAreNative() {
#if defined(PDFBYTES_SANITIZED)
    return false;
#elif defined(RUNNING_ON_VALGRIND)
    return !RUNNING_ON_VALGRIND;
#else
    return true;
#endif
}

#ifdef _WIN32

// There is no cap on Windows; the class exists there so that tests compile unchanged.
AddressSpaceCap::AddressSpaceCap(uint64_t) {}
AddressSpaceCap::~AddressSpaceCap() = default;

#else

namespace {

// The address space in use now, from /proc/self/statm (pages).
uint64_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    // The first field is the total size in pages: 25000 pages of 4096 bytes are 102400000 bytes.
    // If it can't be read, the result is 0.
    statm >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// Allows headroom bytes beyond what is in use now. When the figures aren't native or the limit
// can't be read, no limit is set.
AddressSpaceCap::AddressSpaceCap(uint64_t headroom) {
    rlimit limit{};
    if (!memoryFiguresAreNative() || getrlimit(RLIMIT_AS, &limit) != 0) {
        return;
    }
    saved_ = limit.rlim_cur;
    // Only the soft limit is lowered. The hard limit stays, because an ordinary process could not
    // raise it again in the destructor.
    limit.rlim_cur = addressSpaceInUse() + headroom;
    applied_ = setrlimit(RLIMIT_AS, &limit) == 0;
}

AddressSpaceCap::~AddressSpaceCap() {
    rlimit limit{};
    // Restores the soft limit only if the constructor changed it, and takes the hard limit as it
    // stands now.
    if (applied_ && getrlimit(RLIMIT_AS, &limit) == 0) {
        limit.rlim_cur = saved_;
        setrlimit(RLIMIT_AS, &limit);
    }
}

#endif

#ifdef _WIN32

int runProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
               const std::string& stderrPath, const std::string& stdinPath) {
    if (!argv.empty() && argv[0].starts_with('/')) {
        return runLinuxProgram(argv, stdoutPath, stderrPath, stdinPath);
    }
    std::string commandLine;
    for (const auto& arg : argv) {
        commandLine += (commandLine.empty() ? "" : " ") + quoteArgument(arg);
    }
    HANDLE out = openRedirect(stdoutPath);
    HANDLE err = openRedirect(stderrPath);
    HANDLE in = openInput(stdinPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The flag replaces all three streams at once, so those without a file are given this
    // process's own handles.
    if (out != INVALID_HANDLE_VALUE || err != INVALID_HANDLE_VALUE || in != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in != INVALID_HANDLE_VALUE ? in : GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out != INVALID_HANDLE_VALUE ? out : GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = err != INVALID_HANDLE_VALUE ? err : GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    // CreateProcessA takes a non-const command line, so it gets a writable copy with its own
    // terminating zero.
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
    // The TRUE lets the child inherit the redirect handles; without it the redirection would not
    // work.
    BOOL started = CreateProcessA(nullptr, mutableLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process);
    int code = -1;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        code = static_cast<int>(exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // The child has its own copies, so closing these releases the files for the test to read or
    // delete.
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE)
        CloseHandle(err);
    if (in != INVALID_HANDLE_VALUE)
        CloseHandle(in);
    return code;
}

std::string selfPath() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

void* exportedSymbol(const char* name) {
    // Loaded on first use and never unloaded, so the pointers handed out stay valid until the
    // program ends.
    static HMODULE module = LoadLibraryA("pdfbytes.dll");
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

#else

int runProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
               const std::string& stderrPath, const std::string& stdinPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A stream without a path gets no action, and the child simply shares this process's stream.
    if (!stdinPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 0, stdinPath.c_str(), O_RDONLY, 0);
    }
    if (!stdoutPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (!stderrPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    std::vector<char*> args;
    for (const auto& arg : argv) {
        // posix_spawnp wants char* but does not change the strings. The pointers lead into argv,
        // which outlives the call.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid;
    // Searches PATH when the name has no slash, and returns the error number itself instead of
    // setting errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    // A program killed by a signal has no exit status, so a crash also comes back as -1.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string selfPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

void* exportedSymbol(const char* name) {
    // RTLD_NOW resolves every function when loading, so an unresolved one makes the load fail
    // here, not later in the middle of a test.
    static void* library = dlopen(PDFBYTES_LIBRARY, RTLD_NOW);
    return library ? dlsym(library, name) : nullptr;
}

#endif

int runPython(const std::vector<std::string>& args, const std::string& stdoutPath,
              const std::string& stderrPath) {
    // The interpreter has to be the first element, since runProgram starts argv[0].
    std::vector<std::string> argv{PDFBYTES_PYTHON};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, stdoutPath, stderrPath);
}

}  // namespace pdfbytes::testing
