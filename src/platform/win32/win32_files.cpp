// File identity, exclusive creation and 64-bit positions through KERNEL32 and
// the C runtime's descriptors.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/file_system.h"

namespace pdfbytes::platform {

namespace {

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

}  // namespace

std::optional<FileIdentity> identityOfStream(std::FILE* stream) {
    return identityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

std::optional<FileIdentity> identityOfPath(const char* path) {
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
}

bool streamIsFolder(std::FILE*) {
    return false;  // the C runtime refuses to open a folder as a stream
}

std::FILE* createNewFile(const char* path) {
    // _O_EXCL creates with CREATE_NEW, which fails on any existing name.
    int fd =
        _open(path, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    std::FILE* stream = fd >= 0 ? _fdopen(fd, "w+b") : nullptr;
    if (fd >= 0 && !stream) {
        _close(fd);
    }
    return stream;
}

bool seekFile(std::FILE* stream, int64_t offset, int whence) {
    return _fseeki64(stream, offset, whence) == 0;
}

int64_t tellFile(std::FILE* stream) {
    return _ftelli64(stream);
}

}  // namespace pdfbytes::platform
