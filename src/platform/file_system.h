// What the library takes from the OS for its files, beyond the C streams:
// which file a stream or a path names, creating a file that nothing else
// has the name of, and positions past 2 GiB. No other header is included, so
// util/ builds its File on this without an arrow back from here to util/.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace pdfbytes::platform {

// Which file a stream or a path names, whatever the spelling of the path or
// the links that lead to it: device and inode, or volume serial and file
// index. Only regular files have one.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOfStream(std::FILE* stream);
// Nothing when the path names no regular file (missing, a folder, a device).
std::optional<FileIdentity> identityOfPath(const char* path);

// True when the stream is open on a folder: POSIX lets a folder be opened
// for reading as a stream that then fails every read, where Windows refuses
// the open.
bool streamIsFolder(std::FILE* stream);

// A new file, open for reading and writing ("w+b"), readable and writable by
// the owner only; null when anything, a link included, already has the name.
std::FILE* createNewFile(const char* path);

bool seekFile(std::FILE* stream, int64_t offset, int whence);
int64_t tellFile(std::FILE* stream);

}  // namespace pdfbytes::platform
