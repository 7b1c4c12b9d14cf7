// A file read through one large buffer, by lines (for the dictionary text in
// front of a stream) and by fixed chunks (for the data after it), with a look
// ahead that tells whether any byte remains.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/file.h"

namespace pdfbytes::compression {

class StreamInput {
  public:
    explicit StreamInput(util::File& file);

    // The next bytes without consuming them: n of them unless the input
    // ends first (n must be small next to the buffer).
    std::span<const uint8_t> peek(size_t n);
    // Up to and including the next line feed, at most out.size() bytes; 0 at
    // the end of the input.
    size_t readLine(std::span<uint8_t> out);
    // out.size() bytes unless the input ends first.
    size_t read(std::span<uint8_t> out);
    // True when no byte remains (reads ahead when the buffer is used up).
    bool atEnd();
    // A read of the file failed (as opposed to reaching its end).
    bool failed() const { return failed_; }

  private:
    bool refill();
    void readMore();
    std::span<const uint8_t> buffered() const;

    util::File& file_;
    std::vector<uint8_t> buffer_;
    size_t position_ = 0;
    size_t filled_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace pdfbytes::compression
