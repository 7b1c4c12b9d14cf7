// The compressor of the image stream data: input is collected in a 3000-byte
// staging area and every full area is compressed with a sync flush into a
// 5000-byte block, so the output bytes depend on exactly that rhythm.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "images/stream_encoder.h"
#include "util/zlib_stream.h"

namespace pdfbytes::images {

inline constexpr size_t kStagingSize = 3000;
inline constexpr size_t kOutputBlockSize = 5000;

class DeflateStager {
  public:
    DeflateStager(StreamEncoder& encoder, int level);

    bool ready() const { return stream_.ready(); }
    // Z_OK, or the result of the deflate call that failed. A failed write of
    // the compressed bytes gives Z_ERRNO (the encoder knows it failed), and
    // bytes past the encoder's work limit Z_BUF_ERROR (it knows that too).
    int stage(std::span<const uint8_t> bytes);
    // Compresses the staged rest and ends the stream: Z_STREAM_END or the
    // failing result.
    int finish();
    // Releases the compressor: deflateEnd's result.
    int end();

  private:
    int compress(std::span<const uint8_t> input, int flush);

    StreamEncoder& encoder_;
    util::DeflateStream stream_;
    std::array<uint8_t, kStagingSize> staging_{};
    size_t staged_ = 0;
    std::array<uint8_t, kOutputBlockSize> block_{};
};

}  // namespace pdfbytes::images
