/*
 * Gives a C stream a single owner and puts checks around opening, measuring and closing it.
 * Opening functions return an empty File on refusal or failure; callers test for that first,
 * because reading, writing and seeking need an open stream. Identity, exclusive creation and
 * positions come from the platform layer.
 */
#include "util/file.h"

namespace pdfbytes::util {

std::optional<FileIdentity> identityOfPath(const char* path) {
    if (!path || !*path) {
        return std::nullopt;
    }
    return platform::identityOfPath(path);
}

File File::open(const char* path, const char* mode) {
    if (!path || !mode) {
        return File();
    }
    std::string binaryMode(mode);
    // "r+" becomes "r+b", while "rb" stays as it is.
    if (binaryMode.find('b') == std::string::npos) {
        binaryMode += 'b';
    }
    File file(std::fopen(path, binaryMode.c_str()));
    // A folder is never a file to read: a caller would take the stream that
    // fails every read for an empty file and report success.
    if (file && platform::streamIsFolder(file.stream_)) {
        // Returning destroys `file`, which closes the folder's stream.
        return File();
    }
    return file;
}

File File::createNew(const char* path) {
    if (!path) {
        return File();
    }
    return File(platform::createNewFile(path));
}

File File::openOutput(const char* path, std::initializer_list<std::optional<FileIdentity>> inputs,
                      const char* mode) {
    // A target that does not exist yet has no identity, so it skips the comparison and is simply
    // opened.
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
    return platform::identityOfStream(stream_);
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The result is dropped here, so a written file whose completeness matters needs its own
        // close() beforehand.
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
    // Read before fclose, after which the stream may not be touched even if closing failed. A
    // second close() finds null and returns true.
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
    return platform::seekFile(stream_, offset, whence);
}

int64_t File::tell() const {
    return platform::tellFile(stream_);
}

std::optional<int64_t> File::size() {
    int64_t here = tell();
    if (here < 0 || !seek(0, SEEK_END)) {
        return std::nullopt;
    }
    int64_t end = tell();
    // Seeks back before testing `end`, so a failed tell still restores the position.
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
    // A short read, as when the file shrank after being measured, yields nothing instead of a
    // zero-padded tail. An empty file passes as 0 == 0 and gives an empty vector.
    if (file.read(bytes) != bytes.size()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace pdfbytes::util
