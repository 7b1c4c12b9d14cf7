// Writes a PDF file object by object and finishes it with its
// cross-reference table and trailer. The bytes go to a file beside the
// output, which replaces the output only when everything was written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace report {

class PdfFile {
  public:
    // pdfVersion is "1.4" or "1.7".
    PdfFile(const std::string& outputPath, const std::string& pdfVersion);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // A new object number; the object must be written before finish().
    int32_t reserve();

    void writeObject(int32_t number, std::string_view body);
    // A stream object whose dictionary and data come from a stream file
    // ("<< ... >>", a "stream\r\n" line, the data), as the library's file
    // exports write them. A dataLength of 0 or more replaces the value of
    // the dictionary's /Length (a number or a reference) with that number.
    void writeStreamFileObject(int32_t number, const std::string& streamFilePath,
                               int64_t dataLength = -1);

    struct Trailer {
        int32_t root = 0;
        int32_t info = 0;
        int32_t encrypt = 0;  // 0: not encrypted
        std::string id;       // 16 bytes
    };
    // Writes the cross-reference table and trailer, closes the file and
    // moves it to the output path.
    void finish(const Trailer& trailer);

  private:
    void beginObject(int32_t number);
    void write(std::string_view bytes);

    std::string outputPath_;
    std::string partialPath_;
    std::FILE* file_ = nullptr;
    uint64_t offset_ = 0;
    std::vector<uint64_t> offsets_;  // by object number - 1; 0 not yet written
    bool finished_ = false;
};

std::string hexString(std::string_view bytes);

}  // namespace report
