// The output of a Flate file export: opened for raw bytes with a large
// stdio buffer, counting what is written and remembering a failed write.
#pragma once

#include <cstdint>
#include <span>

#include "util/file.h"

namespace pdfbytes::compression {

class OutputFile {
  public:
    // Refused (false) when the path names the input's own file.
    OutputFile(const char* path, const util::File& input);

    explicit operator bool() const { return static_cast<bool>(file_); }
    bool write(std::span<const uint8_t> bytes);
    int64_t written() const { return written_; }
    // Closes now; false when any write or the final flush failed.
    bool finish();

  private:
    util::File file_;
    int64_t written_ = 0;
    bool failed_ = false;
};

// The input side: a raw-byte file with a large stdio buffer.
util::File openInput(const char* path);

}  // namespace pdfbytes::compression
