// A C stream with one owner: closed on every way out of the code that opened
// it. Positions are 64-bit so files of 2 GiB and more work on both targets;
// what the OS alone can tell (identity, exclusive creation, those positions)
// comes from platform/file_system.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace pdfbytes::util {

// Which file a stream or a path names (platform/file_system.h).
using platform::FileIdentity;

class File {
  public:
    File() = default;
    // Raw bytes always: the mode gets "b" if the caller did not give it. A
    // folder is not opened, on any platform.
    static File open(const char* path, const char* mode);
    // Opens an output (mode "wb" unless told) that is none of the inputs
    // already open: a path naming the same file as one of them is refused
    // before anything is truncated, so an export never destroys its input
    // while reading it. Inputs without an identity are not compared.
    static File openOutput(const char* path,
                           std::initializer_list<std::optional<FileIdentity>> inputs,
                           const char* mode = "wb");
    // A new file, open for reading and writing: refused when anything, a
    // link included, already has that name, so nothing is ever overwritten
    // and no link is followed. Readable and writable by the owner only.
    static File createNew(const char* path);
    ~File() { close(); }
    File(File&& other) noexcept : stream_(other.stream_) { other.stream_ = nullptr; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    explicit operator bool() const { return stream_ != nullptr; }
    std::FILE* get() const { return stream_; }

    // Closes now; false when the final flush or the close failed, or an
    // earlier read or write had failed. A file that was written is only
    // complete once this has returned true.
    bool close();
    std::optional<FileIdentity> identity() const;

    size_t read(std::span<uint8_t> out);
    // True once a read or write has failed (not merely reached the end).
    bool failed() const { return stream_ && std::ferror(stream_) != 0; }
    bool write(std::span<const uint8_t> data);
    bool write(const std::string& text);
    bool seek(int64_t offset, int whence = SEEK_SET);
    int64_t tell() const;
    // The size by seeking to the end; the position is put back.
    std::optional<int64_t> size();

  private:
    explicit File(std::FILE* stream) : stream_(stream) {}
    std::FILE* stream_ = nullptr;
};

// The identity of the file a path names; nothing when it names no regular
// file (missing, a folder, a device).
std::optional<FileIdentity> identityOfPath(const char* path);

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readWholeFile(const char* path);

}  // namespace pdfbytes::util
