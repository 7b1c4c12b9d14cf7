/*
 * Writes the PDF to a ".partial" file in one forward pass. reserve() hands out object numbers, so
 * objects can refer to each other before they are written and may be written in any order. Every
 * byte goes through write(), which keeps offset_ equal to the file position; beginObject() records
 * it for the cross-reference table that finish() writes. finish() then renames the file over the
 * output, and until that succeeds the destructor deletes the partial file.
 */
#include "pdf_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace report {

namespace {

std::runtime_error writeError(const std::string& path) {
    return std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
}

// The stream file's first bytes with the value of /Length (not /Length1)
// replaced: "/Length 123" or "/Length 12 0 R" before the "stream" line.
std::string withLength(std::string_view bytes, int64_t dataLength, const std::string& path) {
    // Bounds the search to the dictionary, so bytes in the data that look like /Length are not
    // touched. The whole dictionary and the stream line must therefore lie in the bytes passed in,
    // the first chunk of the file.
    size_t end = bytes.find("stream\r\n");
    size_t at = std::string_view::npos;
    for (size_t from = 0; end != std::string_view::npos; from = at + 1) {
        at = bytes.find("/Length", from);
        if (at == std::string_view::npos || at > end) {
            at = std::string_view::npos;
            break;
        }
        // The character after the name tells /Length from longer names: in "/Length1 50 /Length
        // 123" the first match is followed by "1" and the search goes on.
        char next = at + 7 < bytes.size() ? bytes[at + 7] : '\0';
        if (next == ' ' || next == '\n' || next == '\r') {
            break;
        }
    }
    if (at == std::string_view::npos) {
        throw std::runtime_error("the work file " + path + " has no /Length before its data");
    }
    size_t value = bytes.find_first_not_of(" \r\n", at + 7);
    size_t stop =
        value == std::string_view::npos ? value : bytes.find_first_not_of("0123456789", value);
    if (stop == std::string_view::npos || stop == value) {
        throw std::runtime_error("the work file " + path + " has no /Length value");
    }
    // A reference: "12 0 R", whatever white space is between its parts.
    size_t generation = bytes.find_first_not_of(" \r\n", stop);
    // For "12 0 R" stop moves from behind "12" to behind "R", so the whole reference is replaced.
    // For "123 /Filter" no digits follow the space, and stop stays behind "123".
    if (generation != std::string_view::npos && generation > stop) {
        size_t after = bytes.find_first_not_of("0123456789", generation);
        size_t r = after == generation ? after : bytes.find_first_not_of(" \r\n", after);
        if (r != std::string_view::npos && r > after && bytes[r] == 'R' &&
            (r + 1 >= bytes.size() ||
             std::string_view(" \r\n/>").find(bytes[r + 1]) != std::string_view::npos)) {
            stop = r + 1;
        }
    }
    return std::string(bytes.substr(0, at)) + "/Length " + std::to_string(dataLength) +
           std::string(bytes.substr(stop));
}

}  // namespace

std::string hexString(std::string_view bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "<";
    for (char c : bytes) {
        // A plain char may be negative, which would give a negative index into digits; as uint8_t
        // the byte E2 gives "E" and "2".
        auto b = static_cast<uint8_t>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out + ">";
}

PdfFile::PdfFile(const std::string& outputPath, const std::string& pdfVersion)
    : outputPath_(outputPath), partialPath_(outputPath + ".partial") {
    std::error_code error;
    // Checked at the start, since otherwise a folder at the output path would show up only at the
    // rename, after all the work.
    if (std::filesystem::is_directory(outputPath, error)) {
        throw std::runtime_error("cannot write " + outputPath + ": it is a folder");
    }
    file_ = std::fopen(partialPath_.c_str(), "wb");
    if (file_ == nullptr) {
        throw std::runtime_error("cannot write " + outputPath + ": " + std::strerror(errno));
    }
    // The binary comment line tells transfer programs that the file is binary.
    write("%PDF-" + pdfVersion + "\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    if (!finished_) {
        std::remove(partialPath_.c_str());
    }
}

int32_t PdfFile::reserve() {
    // Zero can mark an object not yet written because the header comes first: with a version such
    // as "1.4" it takes 15 bytes, so no object starts at 0. Numbers begin at 1, as object 0 is
    // reserved in PDF.
    offsets_.push_back(0);
    return static_cast<int32_t>(offsets_.size());
}

void PdfFile::write(std::string_view bytes) {
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        throw writeError(outputPath_);
    }
    offset_ += bytes.size();
}

void PdfFile::beginObject(int32_t number) {
    if (number < 1 || static_cast<size_t>(number) > offsets_.size() || offsets_[number - 1] != 0) {
        throw std::logic_error("object " + std::to_string(number) + " written twice or unknown");
    }
    offsets_[number - 1] = offset_;
    write(std::to_string(number) + " 0 obj\n");
}

void PdfFile::writeObject(int32_t number, std::string_view body) {
    beginObject(number);
    write(body);
    write("\nendobj\n");
}

void PdfFile::writeStreamFileObject(int32_t number, const std::string& streamFilePath,
                                    int64_t dataLength) {
    // Opened before beginObject(), so an unreadable work file fails before the object is marked as
    // written.
    std::FILE* in = std::fopen(streamFilePath.c_str(), "rb");
    if (in == nullptr) {
        throw std::runtime_error("cannot read the work file " + streamFilePath);
    }
    beginObject(number);
    std::array<char, 65536> chunk;
    size_t got;
    bool failed = false;
    bool first = true;
    try {
        while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) {
            std::string_view bytes(chunk.data(), got);
            // Only the first chunk holds the dictionary; later chunks are data and are copied
            // unchanged.
            if (first && dataLength >= 0) {
                write(withLength(bytes, dataLength, streamFilePath));
            } else {
                write(bytes);
            }
            first = false;
        }
        // fread returns 0 both at the end and on an error, so ferror has to tell them apart.
        failed = std::ferror(in) != 0;
    } catch (...) {
        std::fclose(in);
        throw;
    }
    std::fclose(in);
    if (failed) {
        throw std::runtime_error("cannot read the work file " + streamFilePath);
    }
    write("\nendstream\nendobj\n");
}

void PdfFile::finish(const Trailer& trailer) {
    // A reserved number without an object would otherwise get an entry pointing at offset 0.
    for (size_t i = 0; i < offsets_.size(); ++i) {
        if (offsets_[i] == 0) {
            throw std::logic_error("object " + std::to_string(i + 1) + " was never written");
        }
    }
    uint64_t xrefOffset = offset_;
    std::string xref = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n";
    xref += "0000000000 65535 f \n";
    for (uint64_t objectOffset : offsets_) {
        char entry[32];
        // Entries must be exactly 20 bytes, as readers find them by multiplying the object number;
        // the space before the newline makes up the length. Offset 15 becomes "0000000015 00000
        // n".
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(objectOffset));
        xref += entry;
    }
    write(xref);
    std::string id = hexString(trailer.id);
    std::string text = "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
                       std::to_string(trailer.root) + " 0 R /Info " + std::to_string(trailer.info) +
                       " 0 R";
    if (trailer.encrypt != 0) {
        text += " /Encrypt " + std::to_string(trailer.encrypt) + " 0 R";
    }
    text +=
        " /ID [" + id + " " + id + "] >>\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
    write(text);
    std::FILE* file = file_;
    // Cleared before closing, so the destructor does not close the file a second time if an error
    // is thrown below.
    file_ = nullptr;
    bool flushed = std::fflush(file) == 0;
    // Buffered bytes may fail to reach the disk only now, so both results are checked before the
    // old output is replaced.
    if (std::fclose(file) != 0 || !flushed) {
        throw writeError(outputPath_);
    }
    std::error_code error;
    std::filesystem::rename(partialPath_, outputPath_, error);
    if (error) {
        throw std::runtime_error("cannot replace " + outputPath_ + ": " + error.message());
    }
    finished_ = true;
}

}  // namespace report
