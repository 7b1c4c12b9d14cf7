// A C stream with one owner: closed on every way out of the code that opened
// it. Positions are 64-bit so files of 2 GiB and more work on both targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pdfbytes::util {

class File {
  public:
    File() = default;
    // Raw bytes always: the mode gets "b" if the caller did not give it. A
    // folder is not opened, on any platform.
    static File open(const char* path, const char* mode);
    ~File() { close(); }
    File(File&& other) noexcept : stream_(other.stream_) { other.stream_ = nullptr; }
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    explicit operator bool() const { return stream_ != nullptr; }
    std::FILE* get() const { return stream_; }

    // Closes now; false when the final flush failed.
    bool close();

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

// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readWholeFile(const char* path);

}  // namespace pdfbytes::util
