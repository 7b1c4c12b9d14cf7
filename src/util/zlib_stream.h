// One owner per zlib stream record, so a compressor or decompressor that was
// set up is released on every way out of the code that set it up. The record
// is never moved: zlib keeps its address inside the stream's state.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <span>

namespace pdfbytes::util {

// The version text our callers hand to the set-up calls. zlib compares only
// its first character with its own, so every 1.x library accepts it.
inline constexpr const char* kZlibVersionText = "1.2.11";

// A compressor made by deflateInit_ with zeroed allocator fields.
class DeflateStream {
  public:
    explicit DeflateStream(int level);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // The result of deflateInit_; Z_OK when the compressor is ready.
    int setupResult() const { return setupResult_; }
    bool ready() const { return setupResult_ == Z_OK; }

    void setInput(std::span<const uint8_t> input);
    void setOutput(std::span<uint8_t> output);
    // One deflate call with the input and output set before.
    int run(int flush) { return deflate(&stream_, flush); }
    size_t outputLeft() const { return stream_.avail_out; }
    size_t inputLeft() const { return stream_.avail_in; }
    z_stream& record() { return stream_; }
    // Ends the stream now and gives deflateEnd's code (Z_DATA_ERROR when
    // data was left unfinished); the destructor then has nothing to do.
    int end();

  private:
    z_stream stream_{};
    int setupResult_;
    bool ended_ = false;
};

// A decompressor made by inflateInit_ with zeroed allocator fields and no
// input. Released whenever the set-up was attempted, as zlib allows.
class InflateStream {
  public:
    InflateStream();
    ~InflateStream();
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    int setupResult() const { return setupResult_; }
    bool ready() const { return setupResult_ == Z_OK; }

    void setInput(std::span<const uint8_t> input);
    void setOutput(std::span<uint8_t> output);
    int run(int flush) { return inflate(&stream_, flush); }
    size_t outputLeft() const { return stream_.avail_out; }
    size_t inputLeft() const { return stream_.avail_in; }
    z_stream& record() { return stream_; }

  private:
    z_stream stream_{};
    int setupResult_;
};

}  // namespace pdfbytes::util
