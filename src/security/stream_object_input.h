// Reading a stream object file: header lines up to "stream\r\n", then the
// stream data in large chunks, through one buffer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "util/file.h"

namespace pdfbytes::security {

class StreamObjectInput {
  public:
    // The chunk size changes no output byte; a large one keeps the read and
    // write calls few. It is a whole number of cipher blocks.
    static constexpr size_t kChunkSize = size_t{1} << 16;

    explicit StreamObjectInput(util::File& file) : file_(file), bytes_(kChunkSize) {}

    // The next line piece (at most 1999 bytes), line feed included; empty at
    // the end of the input.
    std::span<uint8_t> nextLine();
    // The bytes read ahead of the last line, handed out once.
    std::span<uint8_t> takeBuffered();
    // Fills the whole buffer with the following bytes of the input; shorter
    // only at the end.
    std::span<uint8_t> nextChunk();

    bool failed() const { return file_.failed(); }

  private:
    void refill();
    size_t readInto(std::span<uint8_t> area);

    util::File& file_;
    std::vector<uint8_t> bytes_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
};

enum class HeaderCopy { streamLineFound, noStreamLine, writeFailed };

// Copies the line pieces up to and including the first that is exactly
// "stream\r\n" (or the whole input when there is none).
HeaderCopy copyStreamHeader(StreamObjectInput& input, util::File& output);

}  // namespace pdfbytes::security
