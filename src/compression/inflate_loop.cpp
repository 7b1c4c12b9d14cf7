#include "compression/inflate_loop.h"

#include <algorithm>

#include "compression/flate_file.h"

namespace pdfbytes::compression {

InflateLoop::InflateLoop(InflatedSink sink) : sink_(std::move(sink)), area_(kInflateAreaSize) {}

InflateLoop::Step InflateLoop::feed(std::span<const uint8_t> chunk) {
    stream_.setInput(chunk);
    bool firstCall = true;
    do {
        stream_.setOutput(area_);
        int result = stream_.run(Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            streamEnded_ = true;
        } else if (result == Z_BUF_ERROR && !firstCall) {
            // The previous call filled the area exactly and nothing was left.
            break;
        } else if (result != Z_OK) {
            return Step::InflateFailed;
        }
        size_t produced = area_.size() - stream_.outputLeft();
        if (produced != 0 && !sink_(std::span<const uint8_t>(area_).first(produced))) {
            return Step::SinkFailed;
        }
        firstCall = false;
    } while (stream_.outputLeft() == 0);
    return Step::Fed;
}

int32_t inflateInChunks(std::span<const uint8_t> input, const InflatedSink& sink) {
    InflateLoop loop(sink);
    if (!loop.ready()) {
        return kCompressorSetupFailed;
    }
    size_t offset = 0;
    size_t taken;
    do {
        taken = std::min(kInflateChunkSize, input.size() - offset);
        auto step = loop.feed(input.subspan(offset, taken));
        if (step == InflateLoop::Step::InflateFailed) {
            return kInflateFailed;
        }
        if (step == InflateLoop::Step::SinkFailed) {
            return kFileAccessFailed;
        }
        offset += taken;
    } while (taken == kInflateChunkSize);
    return loop.streamEnded() ? kDone : kInflateFailed;
}

}  // namespace pdfbytes::compression
