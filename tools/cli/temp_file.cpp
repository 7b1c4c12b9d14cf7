/*
 * Creates temporary files and keeps their paths in a fixed table as well as in their TempFile
 * objects, because a signal handler cannot reach the objects. The constructor enters a path, and
 * the destructor or moveTo() takes it out once the file is gone from that path. An interrupt
 * deletes whatever the table still lists and then lets the process end in the default way.
 */
#include "temp_file.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command.h"
#include "files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pdfbytes::cli {

namespace {

// Fixed storage that a signal handler may read: no allocation, no locks.
constexpr size_t kMaxLive = 16;
constexpr size_t kMaxPath = 4096;
std::array<std::array<char, kMaxPath>, kMaxLive> livePaths{};
std::array<volatile std::sig_atomic_t, kMaxLive> liveSlots{};

// A path of kMaxPath bytes or more, or a file created while all 16 slots are taken, is not
// entered; the destructor alone then removes it.
void track(const std::string& path) {
    for (size_t i = 0; i < kMaxLive; ++i) {
        if (!liveSlots[i] && path.size() < kMaxPath) {
            std::memcpy(livePaths[i].data(), path.c_str(), path.size() + 1);
            // Set after the copy, since a marked slot tells the handler that its path is complete.
            liveSlots[i] = 1;
            return;
        }
    }
}

void untrack(const std::string& path) {
    for (size_t i = 0; i < kMaxLive; ++i) {
        if (liveSlots[i] && path == livePaths[i].data()) {
            liveSlots[i] = 0;
            return;
        }
    }
}

void removeLive() {
    for (size_t i = 0; i < kMaxLive; ++i) {
        if (liveSlots[i]) {
#ifdef _WIN32
            DeleteFileA(livePaths[i].data());
#else
            unlink(livePaths[i].data());
#endif
            liveSlots[i] = 0;
        }
    }
}

#ifdef _WIN32

BOOL WINAPI onConsoleEvent(DWORD) {
    removeLive();
    return FALSE;  // the default handler ends the process
}

std::string systemTempFolder() {
    char buffer[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    // For a buffer that is too small, GetTempPathA returns the size it needs, so a large result is
    // a failure too.
    if (n == 0 || n > MAX_PATH) {
        return ".";
    }
    return std::string(buffer, n);
}

std::string createUnique(const std::string& folder) {
    char name[MAX_PATH];
    // With 0 as its number, the call picks an unused name and also creates the file.
    if (GetTempFileNameA(folder.c_str(), "pdb", 0, name) == 0) {
        throw Failure("cannot create a temporary file in '" + folder + "'");
    }
    return name;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void givePermissions(const std::string&, const std::string&) {}

#else

void onSignal(int signal) {
    removeLive();
    // With the default action back in place, raising the signal again ends the process by that
    // signal, which its parent can see.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string systemTempFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

std::string createUnique(const std::string& folder) {
    std::string pattern = folder + "/.pdfbytes-XXXXXX";
    // mkstemp replaces the X's in pattern itself and creates the file, so the descriptor can be
    // closed and the name returned.
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        throw Failure("cannot create a temporary file in '" + folder +
                      "': " + std::strerror(errno));
    }
    close(fd);
    return pattern;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// A temporary file is private (0600); the finished output gets the mode of
// the file it replaces, or what the user's umask gives a new file.
void givePermissions(const std::string& path, const std::string& target) {
    struct stat existing;
    mode_t mode;
    if (stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so it is put back at once. A mask of 022 gives the
        // mode 0644.
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    chmod(path.c_str(), mode);
}

#endif

}  // namespace

TempFile::TempFile(const std::string& folder)
    : path_(createUnique(folder.empty() ? systemTempFolder() : folder)) {
    track(path_);
}

TempFile::~TempFile() {
    if (owned_) {
        // Removed before it is untracked: an interrupt in between merely tries the deletion again,
        // while the other order could leave the file behind.
        std::remove(path_.c_str());
        untrack(path_);
    }
}

// Both platform calls rename without copying, so the file has to be on the same file system as
// newPath. After a failure it is still owned and tracked, and the destructor removes it.
void TempFile::moveTo(const std::string& newPath) {
    // Done before the rename, so the output does not appear under its final name with the private
    // mode.
    givePermissions(path_, newPath);
    if (!replaceFile(path_, newPath)) {
        throw Failure("cannot write '" + newPath + "': " + systemErrorText());
    }
    untrack(path_);
    owned_ = false;
}

void removeTempFilesOnInterrupt() {
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        std::signal(signal, onSignal);
    }
#endif
}

}  // namespace pdfbytes::cli
