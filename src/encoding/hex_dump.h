// Bytes as hexadecimal text (two capital digits per byte), with "\r\n" after
// every bytesPerLine bytes; 0 or less gives one line. Streaming: the count on
// the current line runs on across pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdfbytes::encoding {

class HexDumper {
  public:
    explicit HexDumper(int32_t bytesPerLine) : bytesPerLine_(bytesPerLine) {}

    // The most that dump() writes for this many bytes (one byte per line).
    static size_t maxDumpSize(size_t byteCount) { return 4 * byteCount; }
    size_t dump(std::span<const uint8_t> bytes, std::span<uint8_t> out);

  private:
    int64_t bytesPerLine_;
    int64_t onLine_ = 0;
};

// 1 when both files were opened and the dump written; 0 when either could
// not be opened or writing the dump failed.
int32_t hexDumpFile(const char* inputPath, const char* outputPath, int32_t bytesPerLine);

}  // namespace pdfbytes::encoding
