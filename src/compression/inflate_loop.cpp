/*
 * Drives zlib's inflate one input chunk at a time and gathers the output in a staging buffer that
 * goes to a sink. The in-memory driver feeds chunks until a short one, flushes what is left, then
 * judges the result by whether the stream end was seen.
 */
#include "compression/inflate_loop.h"

#include <algorithm>
#include <utility>

#include "compression/flate_file.h"

namespace pdfbytes::compression {

InflateLoop::InflateLoop(InflatedSink sink, size_t stagingSize)
    : sink_(std::move(sink)), staging_(std::max(stagingSize, kInflateAreaSize)) {}

bool InflateLoop::flush() {
    // The count is reset before the sink runs, so a refused run is not offered again.
    size_t staged = std::exchange(staged_, 0);
    return staged == 0 || sink_(std::span<const uint8_t>(staging_).first(staged));
}

InflateLoop::Step InflateLoop::feed(std::span<const uint8_t> chunk) {
    stream_.setInput(chunk);
    bool firstCall = true;
    do {
        // Each inflate call needs a whole free area: with 975001 of 1040000 bytes staged, 64999
        // remain and the buffer is flushed first.
        if (staging_.size() - staged_ < kInflateAreaSize && !flush()) {
            return Step::SinkFailed;
        }
        stream_.setOutput(std::span<uint8_t>(staging_).subspan(staged_, kInflateAreaSize));
        int result = stream_.run(Z_NO_FLUSH);
        staged_ += kInflateAreaSize - stream_.outputLeft();
        if (result == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (result == Z_BUF_ERROR && !firstCall) {
            // The previous call filled its area exactly and nothing was left.
            break;
        } else if (result != Z_OK) {
            // Staged bytes go out before the failure is reported; a refusing sink takes
            // precedence.
            return flush() ? Step::InflateFailed : Step::SinkFailed;
        }
        firstCall = false;
    } while (stream_.outputLeft() == 0);
    return Step::Fed;
}

int32_t inflateInChunks(std::span<const uint8_t> input, const InflatedSink& sink,
                        size_t stagingSize) {
    InflateLoop loop(sink, stagingSize);
    if (!loop.ready()) {
        return PDFBYTES_UNZIP_SETUP_FAILED;
    }
    size_t offset = 0;
    size_t taken;
    // An input of 2048 bytes is fed as 1024, 1024 and 0.
    do {
        taken = std::min(kInflateChunkSize, input.size() - offset);
        auto step = loop.feed(input.subspan(offset, taken));
        if (step == InflateLoop::Step::InflateFailed) {
            return PDFBYTES_UNZIP_DAMAGED;
        }
        if (step == InflateLoop::Step::SinkFailed) {
            return PDFBYTES_UNZIP_FILE_FAILED;
        }
        offset += taken;
    } while (taken == kInflateChunkSize);
    if (!loop.flush()) {
        return PDFBYTES_UNZIP_FILE_FAILED;
    }
    return loop.streamEnded() ? PDFBYTES_UNZIP_DONE : PDFBYTES_UNZIP_DAMAGED;
}

}  // namespace pdfbytes::compression
