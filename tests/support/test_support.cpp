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
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace pdfbytes::testing {

namespace {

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
    if (root && *root) {
        return root;
    }
    return "/tmp/pdfbytes-tests";
}

#ifdef _WIN32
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
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    return out + "\"";
}

HANDLE openRedirect(const std::string& path) {
    if (path.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

}  // namespace

std::string scratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? sanitize(std::string(info->test_suite_name()) + "." + info->name())
                            : std::string("no_test");
    fs::path dir = fs::path(scratchRoot()) / name;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    return dir.generic_string();
}

std::string fixturePath(const std::string& name) {
    return std::string(PDFBYTES_FIXTURES) + "/" + name;
}

std::string testScriptPath(const std::string& relative) {
    return std::string(PDFBYTES_TEST_SCRIPTS) + "/" + relative;
}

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

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

bool runningOnWindows() {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

#ifdef _WIN32

namespace {

std::string shellQuote(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

int runWindowsProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
                      const std::string& stderrPath);

// Wine starts a Linux program without a process handle that can be waited
// on, so the program runs under /bin/sh, which redirects its output and
// records its exit code in a file that is polled for.
int runLinuxProgramUnderWine(const std::vector<std::string>& argv, const std::string& stdoutPath,
                             const std::string& stderrPath) {
    static int counter = 0;
    std::string done = "/tmp/pdfbytes-run-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++counter);
    std::string script;
    if (!stdoutPath.empty()) {
        script += "exec >" + shellQuote(stdoutPath) + "; ";
    }
    if (!stderrPath.empty()) {
        script += "exec 2>" + shellQuote(stderrPath) + "; ";
    }
    for (const auto& arg : argv) {
        script += shellQuote(arg) + " ";
    }
    script += "; echo $? >" + shellQuote(done + ".tmp") + "; mv " + shellQuote(done + ".tmp") +
              " " + shellQuote(done);
    if (runWindowsProgram({"/bin/sh", "-c", script}, "", "") < 0) {
        return -1;
    }
    for (int waited = 0; waited < 600 * 100; ++waited) {
        std::ifstream in(done);
        int code = -1;
        if (in >> code) {
            in.close();
            std::error_code ignored;
            fs::remove(done, ignored);
            return code;
        }
        Sleep(10);
    }
    return -1;
}

}  // namespace

int runProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
               const std::string& stderrPath) {
    if (!argv.empty() && !argv[0].empty() && argv[0][0] == '/') {
        return runLinuxProgramUnderWine(argv, stdoutPath, stderrPath);
    }
    return runWindowsProgram(argv, stdoutPath, stderrPath);
}

namespace {

int runWindowsProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
                      const std::string& stderrPath) {
    std::string commandLine;
    for (const auto& arg : argv) {
        commandLine += (commandLine.empty() ? "" : " ") + quoteArgument(arg);
    }
    HANDLE out = openRedirect(stdoutPath);
    HANDLE err = openRedirect(stderrPath);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (out != INVALID_HANDLE_VALUE || err != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = out != INVALID_HANDLE_VALUE ? out : GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = err != INVALID_HANDLE_VALUE ? err : GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION process{};
    std::vector<char> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back('\0');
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
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE)
        CloseHandle(err);
    return code;
}

}  // namespace

std::string selfPath() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n);
}

void* exportedSymbol(const char* name) {
    static HMODULE module = LoadLibraryA("pdfbytes.dll");
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

#else

int runProgram(const std::vector<std::string>& argv, const std::string& stdoutPath,
               const std::string& stderrPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::string selfPath() {
    return fs::read_symlink("/proc/self/exe").string();
}

void* exportedSymbol(const char* name) {
    static void* library = dlopen(PDFBYTES_LIBRARY, RTLD_NOW);
    return library ? dlsym(library, name) : nullptr;
}

#endif

int runPython(const std::vector<std::string>& args, const std::string& stdoutPath,
              const std::string& stderrPath) {
    std::vector<std::string> argv{PDFBYTES_PYTHON};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, stdoutPath, stderrPath);
}

}  // namespace pdfbytes::testing
