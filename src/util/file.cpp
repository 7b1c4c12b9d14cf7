#include "util/file.h"

#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pdfbytes::util {

namespace {

// POSIX lets a folder be opened for reading as a stream that then fails every
// read, so a caller would take it for an empty file and report success where
// Windows refuses the open. A folder is never a file to read.
bool isFolder([[maybe_unused]] std::FILE* stream) {
#ifdef _WIN32
    return false;
#else
    struct stat status {};
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

#ifdef _WIN32
std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber,
                        uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}
#else
std::optional<FileIdentity> identityOfStatus(const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}
#endif

}  // namespace

std::optional<FileIdentity> identityOfPath(const char* path) {
    if (!path || !*path) {
        return std::nullopt;
    }
#ifdef _WIN32
    // No access asked for: only the file's information is read, and no
    // sharing mode of another opener is in the way.
    HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    auto identity = identityOfHandle(handle);
    CloseHandle(handle);
    return identity;
#else
    struct stat status {};
    if (stat(path, &status) != 0) {
        return std::nullopt;
    }
    return identityOfStatus(status);
#endif
}

File File::open(const char* path, const char* mode) {
    if (!path || !mode) {
        return File();
    }
    std::string binaryMode(mode);
    if (binaryMode.find('b') == std::string::npos) {
        binaryMode += 'b';
    }
    File file(std::fopen(path, binaryMode.c_str()));
    if (file && isFolder(file.stream_)) {
        return File();
    }
    return file;
}

File File::createNew(const char* path) {
    if (!path) {
        return File();
    }
#ifdef _WIN32
    // _O_EXCL creates with CREATE_NEW, which fails on any existing name.
    int fd =
        _open(path, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    std::FILE* stream = fd >= 0 ? _fdopen(fd, "w+b") : nullptr;
    if (fd >= 0 && !stream) {
        _close(fd);
    }
#else
    // O_EXCL also refuses a dangling link; O_NOFOLLOW says so twice.
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* stream = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (fd >= 0 && !stream) {
        ::close(fd);
    }
#endif
    return File(stream);
}

File File::openOutput(const char* path, std::initializer_list<std::optional<FileIdentity>> inputs,
                      const char* mode) {
    if (auto target = identityOfPath(path)) {
        for (const auto& input : inputs) {
            if (input && *input == *target) {
                return File();
            }
        }
    }
    return open(path, mode);
}

std::optional<FileIdentity> File::identity() const {
    if (!stream_) {
        return std::nullopt;
    }
#ifdef _WIN32
    return identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_))));
#else
    struct stat status {};
    if (fstat(fileno(stream_), &status) != 0) {
        return std::nullopt;
    }
    return identityOfStatus(status);
#endif
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        stream_ = other.stream_;
        other.stream_ = nullptr;
    }
    return *this;
}

bool File::close() {
    if (!stream_) {
        return true;
    }
    bool hadFailed = std::ferror(stream_) != 0;
    bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed && !hadFailed;
}

size_t File::read(std::span<uint8_t> out) {
    return out.empty() ? 0 : std::fread(out.data(), 1, out.size(), stream_);
}

bool File::write(std::span<const uint8_t> data) {
    return data.empty() || std::fwrite(data.data(), 1, data.size(), stream_) == data.size();
}

bool File::write(const std::string& text) {
    return write(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool File::seek(int64_t offset, int whence) {
#ifdef _WIN32
    return _fseeki64(stream_, offset, whence) == 0;
#else
    return fseeko(stream_, static_cast<off_t>(offset), whence) == 0;
#endif
}

int64_t File::tell() const {
#ifdef _WIN32
    return _ftelli64(stream_);
#else
    return static_cast<int64_t>(ftello(stream_));
#endif
}

std::optional<int64_t> File::size() {
    int64_t here = tell();
    if (here < 0 || !seek(0, SEEK_END)) {
        return std::nullopt;
    }
    int64_t end = tell();
    if (!seek(here, SEEK_SET) || end < 0) {
        return std::nullopt;
    }
    return end;
}

std::optional<std::vector<uint8_t>> readWholeFile(const char* path) {
    File file = File::open(path, "rb");
    if (!file) {
        return std::nullopt;
    }
    auto size = file.size();
    if (!size) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(*size));
    if (file.read(bytes) != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace pdfbytes::util
