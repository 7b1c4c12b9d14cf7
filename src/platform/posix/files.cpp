/*
 * POSIX file primitives that report failure by return value: false, null, an empty optional or -1.
 * Both identity lookups end in one helper, so a stream and a path can be compared by device and
 * inode.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"
#include "util/file_system.h"

namespace pdfbytes::platform {

namespace {

std::optional<FileIdentity> identityOfStatus(const struct stat& status) {
    // Folders, pipes and devices yield the same empty result as a failed status call.
    if (!S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

bool deleteFile(const char* path) {
    return path && unlink(path) == 0;
}

std::optional<FileIdentity> identityOfStream(std::FILE* stream) {
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0) {
        return std::nullopt;
    }
    return identityOfStatus(status);
}

std::optional<FileIdentity> identityOfPath(const char* path) {
    struct stat status {};
    // stat follows symbolic links, so a link and its target give the same identity.
    if (stat(path, &status) != 0) {
        return std::nullopt;
    }
    return identityOfStatus(status);
}

bool streamIsFolder(std::FILE* stream) {
    struct stat status {};
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

std::FILE* createNewFile(const char* path) {
    // O_EXCL also refuses a dangling link; O_NOFOLLOW says so twice.
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* stream = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    // fdopen owns the descriptor only on success; after a failure it would leak unless closed
    // here.
    if (fd >= 0 && !stream) {
        ::close(fd);
    }
    return stream;
}

bool seekFile(std::FILE* stream, int64_t offset, int whence) {
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

int64_t tellFile(std::FILE* stream) {
    // A failed ftello passes through as -1.
    return static_cast<int64_t>(ftello(stream));
}

}  // namespace pdfbytes::platform
