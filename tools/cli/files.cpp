#include "files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "command.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace pdfbytes::cli {

namespace {

// Drops the result of fclose, which is fine for reading. Code that writes releases the pointer and
// calls fclose itself to see the result.
struct CloseFile {
    void operator()(std::FILE* f) const {
        if (f) {
            std::fclose(f);
        }
    }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

FilePtr openFile(const std::string& path, const char* mode) {
    return FilePtr(std::fopen(path.c_str(), mode));
}

// Copies all of from to to; false when a read or a write failed.
bool copyStream(std::FILE* from, std::FILE* to) {
    std::vector<char> buffer(1 << 16);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), from)) > 0) {
        if (std::fwrite(buffer.data(), 1, n, to) != n) {
            return false;
        }
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    return !std::ferror(from);
}

bool seekTo(std::FILE* file, int64_t offset) {
#ifdef _WIN32
    // long has 32 bits on Windows, so plain fseek could not reach past 2 GiB.
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// "out/a.bin" gives "out"; a bare "a.bin" has no parent and gives ".", the current folder.
std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool isFolder(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

// An existing OUTPUT that is no plain file (/dev/null, NUL, a named pipe).
bool isDeviceOrPipe(const std::string& path) {
#ifdef _WIN32
    // Access 0 asks only for the right to query the handle, and OPEN_EXISTING makes sure that the
    // test creates nothing.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD type = GetFileType(handle);
    CloseHandle(handle);
    return type != FILE_TYPE_DISK;
#else
    std::error_code ignored;
    // A missing OUTPUT is no device, as it will be created as a plain file. A folder would count
    // as one here, so both constructors turn folders away first.
    return fs::exists(path, ignored) && !fs::is_regular_file(path, ignored);
#endif
}

}  // namespace

void useBinaryStandardStreams() {
#ifdef _WIN32
    // In text mode Windows would write each LF as CR LF and so damage binary data.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

std::string systemErrorText() {
#ifdef _WIN32
    // Read before anything else, since later calls could change it.
    DWORD code = GetLastError();
    char text[256] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, sizeof text, nullptr);
    std::string message(text, n);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
        message.pop_back();
    }
    if (!message.empty()) {
        return message;
    }
#endif
    return std::strerror(errno);
}

InputFile::InputFile(const std::string& argument) : name_(argument) {
    if (argument == "-") {
        copyIn(stdin, "standard input");
        return;
    }
    if (isFolder(argument)) {
        throw Failure("'" + argument + "' is a folder");
    }
    errno = 0;
    // Opening shows at once whether the file can be read. For a plain file only the path is kept,
    // and this handle closes on return.
    FilePtr in = openFile(argument, "rb");
    if (!in) {
        throw Failure("cannot open '" + argument + "': " + std::strerror(errno));
    }
    // A pipe (a shell's <(...)) or a device is read once, here: the exports
    // seek and may open their input twice.
    if (isDeviceOrPipe(argument)) {
        copyIn(in.get(), "'" + argument + "'");
        return;
    }
    path_ = argument;
}

void InputFile::copyIn(std::FILE* from, const std::string& what) {
    copy_ = std::make_unique<TempFile>();
    FilePtr out = openFile(copy_->path(), "wb");
    // fclose flushes the last buffered bytes, so a full disk may show only there. release() comes
    // first so that the deleter does not close the file again.
    if (!out || !copyStream(from, out.get()) || std::fclose(out.release()) != 0) {
        throw Failure("cannot copy " + what + " to a temporary file");
    }
    path_ = copy_->path();
}

int64_t InputFile::size() const {
    return fileSize(path_);
}

int64_t fileSize(const std::string& path) {
    std::error_code error;
    auto bytes = fs::file_size(path, error);
    // -1 cannot be mistaken for an empty file, whose size is 0.
    return error ? -1 : static_cast<int64_t>(bytes);
}

OutputFile::OutputFile(const std::string& argument)
    : target_(argument == "-" ? "" : argument), name_(argument) {
    if (target_.empty()) {
        staging_ = std::make_unique<TempFile>();
        return;
    }
    if (isFolder(target_)) {
        throw Failure("'" + target_ + "' is a folder");
    }
    special_ = isDeviceOrPipe(target_);
    if (special_) {
        staging_ = std::make_unique<TempFile>();
        return;
    }
    // Staged in the output's own folder, so that moving it into place
    // cannot fail half-way.
    try {
        staging_ = std::make_unique<TempFile>(folderOf(target_));
    } catch (const Failure&) {
        // Replaces the staging file's own message with one that names the OUTPUT the user gave.
        throw Failure("cannot write '" + target_ + "': " + systemErrorText());
    }
}

void OutputFile::commit() {
    if (!target_.empty() && !special_) {
        staging_->moveTo(target_);
        return;
    }
    FilePtr in = openFile(staging_->path(), "rb");
    if (target_.empty()) {
        // Without the flush, an error on the last buffered bytes would go unseen.
        if (!in || !copyStream(in.get(), stdout) || std::fflush(stdout) != 0) {
            throw Failure("cannot write to standard output");
        }
        return;
    }
    FilePtr out = openFile(target_, "wb");
    if (!in || !out || !copyStream(in.get(), out.get()) || std::fclose(out.release()) != 0) {
        throw Failure("cannot write '" + target_ + "'");
    }
}

// Copies the tail into a second file beside the first and moves it over the original. For 1000
// bytes and a count of 940 it seeks to 60. count must lie from 0 to the file's size. The inner
// block closes both files before the move, because Windows does not normally replace a file that
// is open.
void keepLastBytes(const std::string& path, int64_t count) {
    TempFile tail(folderOf(path));
    {
        FilePtr in = openFile(path, "rb");
        FilePtr out = openFile(tail.path(), "wb");
        if (!in || !out || !seekTo(in.get(), fileSize(path) - count) ||
            !copyStream(in.get(), out.get()) || std::fclose(out.release()) != 0) {
            throw Failure("cannot cut '" + path + "' to its data");
        }
    }
    tail.moveTo(path);
}

void writeOutput(OutputFile& output, const std::string& text) {
    // writeWhole has closed the file by the time commit moves or reopens it.
    writeWhole(output.path(), std::vector<uint8_t>(text.begin(), text.end()));
    output.commit();
}

std::vector<uint8_t> readWhole(const std::string& path) {
    FilePtr in = openFile(path, "rb");
    if (!in) {
        throw Failure("cannot open '" + path + "': " + std::strerror(errno));
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(1 << 16);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(n));
    }
    if (std::ferror(in.get())) {
        throw Failure("cannot read '" + path + "'");
    }
    return bytes;
}

void writeWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    FilePtr out = openFile(path, "wb");
    // An empty vector may hold no buffer, which fwrite must not be handed.
    bool written = out && (bytes.empty() ||
                           std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size());
    if (!written || std::fclose(out.release()) != 0) {
        throw Failure("cannot write '" + path + "'");
    }
}

}  // namespace pdfbytes::cli
