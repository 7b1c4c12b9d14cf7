/*
 * Copies a table from a file, standard input or a sample held in memory into a work file of
 * checked UTF-8, which can then be opened and read repeatedly. The constructor does all the
 * copying: Source delivers pieces, wholeLines cuts them where a code page can be converted, and
 * SpoolWriter checks and writes the result. Afterwards open() reads the file from its start, and
 * digest() hashes it with a suffix added for the time of the call.
 */
#include "csv_spool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

#include "csv_input.h"
#include "csv_reader.h"
#include "pdfbytes.h"

namespace report {

namespace {

constexpr int32_t kUtf8 = 65001;
// Read, converted and checked this many bytes at a time; a code page is
// converted in pieces ending at a line feed, never inside a character.
constexpr size_t kPiece = 1 << 20;

struct FileCloser {
    // The result of fclose is dropped here. Where written data must have arrived, the file is
    // released and closed by hand so that the result can be tested.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Created exclusively, readable by its owner alone.
File createExclusively(const std::string& path) {
#if defined(_WIN32)
    int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
#else
    // O_EXCL makes the call fail if the name already exists, so a file that is there is neither
    // emptied nor written to.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
#endif
    std::FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
    if (file == nullptr) {
        // fdopen takes over the descriptor only when it succeeds; otherwise it has to be closed
        // here.
        if (fd >= 0) {
#if defined(_WIN32)
            _close(fd);
#else
            ::close(fd);
#endif
        }
        throw std::runtime_error("cannot create the work file " + path + ": " +
                                 std::strerror(errno));
    }
    return File(file);
}

// Where the table's bytes come from, a piece at a time.
class Source {
  public:
    // The path selects the source: "-" is standard input, an empty path the sample, anything else
    // a file. The sample is not copied and must outlive this object.
    Source(const std::string& path, std::string_view sample) : path_(path), sample_(sample) {
        if (path_ == "-") {
#if defined(_WIN32)
            _setmode(_fileno(stdin), _O_BINARY);
#endif
            return;
        }
        if (path_.empty()) {
            return;
        }
        std::error_code error;
        if (std::filesystem::is_directory(path_, error)) {
            throw std::runtime_error("cannot read " + path_ + ": it is a folder");
        }
        file_.open(path_, std::ios::binary);
        if (!file_) {
            throw std::runtime_error("cannot read " + path_);
        }
    }

    // Appends up to count bytes; false at the end.
    bool read(std::string& out, size_t count) {
        if (path_.empty()) {
            std::string_view piece = sample_.substr(0, count);
            sample_.remove_prefix(piece.size());
            out.append(piece);
            return !piece.empty();
        }
        std::istream& in = path_ == "-" ? std::cin : static_cast<std::istream&>(file_);
        size_t had = out.size();
        // Grown by the full count to be read into directly, then cut to what arrived; bytes
        // already in out stay in front.
        out.resize(had + count);
        in.read(out.data() + had, static_cast<std::streamsize>(count));
        out.resize(had + static_cast<size_t>(in.gcount()));
        // Reaching the end sets the stream's eof and fail bits but not bad, so a short last piece
        // still returns true, and the call after it returns false.
        if (in.bad()) {
            throw std::runtime_error(path_ == "-" ? "cannot read standard input"
                                                  : "cannot read " + path_);
        }
        return out.size() > had;
    }

  private:
    std::string path_;
    std::string_view sample_;
    std::ifstream file_;
};

// finish() must be called once, after the last write(); without it, a sequence cut short at the
// end and a failing close would go unnoticed.
class SpoolWriter {
  public:
    explicit SpoolWriter(const std::string& path) : path_(path), file_(createExclusively(path)) {}

    void write(std::string_view utf8) {
        check_.add(utf8);
        if (!utf8.empty() && std::fwrite(utf8.data(), 1, utf8.size(), file_.get()) != utf8.size()) {
            throw std::runtime_error("cannot write the work file " + path_);
        }
        size_ += utf8.size();
    }

    uint64_t finish() {
        check_.finish();
        // Closing writes out what is still buffered, so a full disk may show only here. The
        // pointer is released first because fclose ends the stream even when it fails.
        if (std::fclose(file_.release()) != 0) {
            throw std::runtime_error("cannot write the work file " + path_);
        }
        return size_;
    }

  private:
    std::string path_;
    File file_;
    Utf8Check check_;
    uint64_t size_ = 0;
};

// The bytes that end at the last line feed of text (all of it at the end),
// taken out of text.
std::string wholeLines(std::string& text, bool atEnd) {
    // From "a\nbc" this takes "a\n" and leaves "bc", which goes out at the end. For empty text at
    // the end, size() - 1 wraps round to npos and nothing is taken.
    size_t feed = atEnd ? text.size() - 1 : text.rfind('\n');
    if (feed == std::string::npos) {
        return "";
    }
    std::string lines = text.substr(0, feed + 1);
    text.erase(0, feed + 1);
    return lines;
}

}  // namespace

CsvSpool::CsvSpool(const std::string& path, int32_t codePage, std::string_view sample)
    : path_(work_.file("table.csv")) {
    Source source(path, sample);
    SpoolWriter spool(path_);
    // The sample is taken as UTF-8 whatever code page was given.
    int32_t from = path.empty() ? kUtf8 : codePage;
    std::string pending;
    for (;;) {
        // Tops pending up to one piece. When a line longer than that has filled it, another full
        // piece is asked for, since a count of zero would read nothing and look like the end.
        bool more =
            source.read(pending, pending.size() < kPiece ? kPiece - pending.size() : kPiece);
        if (from == kUtf8) {
            // No cut at a line feed is needed here: Utf8Check holds back a character split between
            // pieces.
            spool.write(pending);
            pending.clear();
        } else if (!pending.empty()) {
            std::string lines = wholeLines(pending, !more);
            if (!lines.empty()) {
                spool.write(toUtf8(lines, from));
            }
        }
        // Tested after writing, so that a last line without a line feed is still converted and
        // stored.
        if (!more) {
            break;
        }
    }
    size_ = spool.finish();
}

// Each call gives an independent reader at the start of the file, in binary so that line ends
// arrive as stored.
std::unique_ptr<std::streambuf> CsvSpool::open() const {
    auto text = std::make_unique<std::filebuf>();
    if (text->open(path_, std::ios::in | std::ios::binary) == nullptr) {
        throw std::runtime_error("cannot read the work file " + path_);
    }
    return text;
}

// The suffix stands in the file from the append until the cut back to size_, so nothing may be
// reading the table through open() during the call.
std::string CsvSpool::digest(const std::string& suffix) const {
    {
        // The block ends with the file closed, so the suffix is on file before MD5File opens it by
        // name.
        File file(std::fopen(path_.c_str(), "ab"));
        if (!file || std::fwrite(suffix.data(), 1, suffix.size(), file.get()) != suffix.size() ||
            std::fclose(file.release()) != 0) {
            throw std::runtime_error("cannot write the work file " + path_);
        }
    }
    // An MD5 digest is 16 raw bytes, returned as they are and not as hex text.
    std::string digest(16, '\0');
    int32_t done = MD5File(path_.c_str(), reinterpret_cast<uint8_t*>(digest.data()));
    std::error_code error;
    // Done before the hash result is looked at, so a failed hash also leaves the table at its own
    // length.
    std::filesystem::resize_file(path_, size_, error);
    if (done != PDFBYTES_MD5FILE_DONE || error) {
        throw std::runtime_error("cannot read the work file " + path_);
    }
    return digest;
}

}  // namespace report
