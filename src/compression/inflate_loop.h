// The decompression loop of unzipFile, apart from the files so that it can
// run over bytes in memory (fuzzing, tests) exactly as it runs over a file:
// input in chunks of 1024 bytes, each inflated into a 65000-byte area for as
// long as zlib fills the whole area. The areas are laid side by side in one
// staging buffer that is handed on when full, which changes no zlib call but
// spares a copy and most writes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "util/zlib_stream.h"

namespace pdfbytes::compression {

inline constexpr size_t kInflateChunkSize = 1024;
inline constexpr size_t kInflateAreaSize = 65000;
inline constexpr size_t kInflateStagingSize = 16 * kInflateAreaSize;

// Takes each run of inflated bytes (at most the staging size); false stops
// the loop (a failed write).
using InflatedSink = std::function<bool(std::span<const uint8_t>)>;

class InflateLoop {
  public:
    enum class Step { Fed, InflateFailed, SinkFailed };

    // The staging size (at least one area) changes only how often the sink is
    // called, never a zlib call: a smaller one lets a caller that caps the
    // output stop sooner.
    explicit InflateLoop(InflatedSink sink, size_t stagingSize = kInflateStagingSize);

    bool ready() const { return stream_.ready(); }
    // One chunk as it was read; the empty chunk of a read at the very end
    // too. Bytes after the end of the zlib stream are taken and ignored.
    // When inflate fails, everything it produced up to the damage has been
    // handed to the sink.
    Step feed(std::span<const uint8_t> chunk);
    // Hands on what is staged; to be called once the input is used up.
    bool flush();
    // zlib has reported the end of the stream (its checksum included).
    bool streamEnded() const { return streamEnded_; }

  private:
    util::InflateStream stream_;
    InflatedSink sink_;
    std::vector<uint8_t> staging_;
    size_t staged_ = 0;
    bool streamEnded_ = false;
};

// The whole loop over bytes in memory, with the results of unzipFile: PDFBYTES_UNZIP_DONE,
// PDFBYTES_UNZIP_SETUP_FAILED, PDFBYTES_UNZIP_DAMAGED (also for a stream that the input
// ends inside), PDFBYTES_UNZIP_FILE_FAILED when the sink refuses.
int32_t inflateInChunks(std::span<const uint8_t> input, const InflatedSink& sink,
                        size_t stagingSize = kInflateStagingSize);

}  // namespace pdfbytes::compression
