#include "util/zlib_stream.h"

namespace pdfbytes::util {

namespace {

// zlib's counts are 32-bit; every caller hands areas far smaller than that.
uInt areaSize(size_t size) {
    return static_cast<uInt>(size);
}

}  // namespace

DeflateStream::DeflateStream(int level)
    : setupResult_(
          deflateInit_(&stream_, level, kZlibVersionText, static_cast<int>(sizeof(z_stream)))) {}

DeflateStream::~DeflateStream() {
    if (ready() && !ended_) {
        deflateEnd(&stream_);
    }
}

int DeflateStream::end() {
    if (!ready() || ended_) {
        return Z_STREAM_ERROR;
    }
    ended_ = true;
    return deflateEnd(&stream_);
}

void DeflateStream::setInput(std::span<const uint8_t> input) {
    // zlib does not write through next_in; its type merely lacks the const.
    stream_.next_in = const_cast<Bytef*>(input.data());
    stream_.avail_in = areaSize(input.size());
}

void DeflateStream::setOutput(std::span<uint8_t> output) {
    stream_.next_out = output.data();
    stream_.avail_out = areaSize(output.size());
}

InflateStream::InflateStream()
    : setupResult_(inflateInit_(&stream_, kZlibVersionText, static_cast<int>(sizeof(z_stream)))) {}

InflateStream::~InflateStream() {
    // Harmless when the set-up failed: zlib then reports a bad stream and
    // frees nothing twice.
    inflateEnd(&stream_);
}

void InflateStream::setInput(std::span<const uint8_t> input) {
    stream_.next_in = const_cast<Bytef*>(input.data());
    stream_.avail_in = areaSize(input.size());
}

void InflateStream::setOutput(std::span<uint8_t> output) {
    stream_.next_out = output.data();
    stream_.avail_out = areaSize(output.size());
}

}  // namespace pdfbytes::util
