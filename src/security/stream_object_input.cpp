#include "security/stream_object_input.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pdfbytes::security {

namespace {

// Header lines are taken in pieces of at most this many bytes; each piece
// counts as a line when looking for the keyword line.
constexpr size_t kMaxLinePiece = 1999;
constexpr std::string_view kStreamLine = "stream\r\n";

bool isStreamLine(std::span<const uint8_t> line) {
    return std::string_view(reinterpret_cast<const char*>(line.data()), line.size()) == kStreamLine;
}

}  // namespace

std::span<uint8_t> StreamObjectInput::nextLine() {
    if (end_ - begin_ < kMaxLinePiece) {
        refill();
    }
    size_t window = std::min(end_ - begin_, kMaxLinePiece);
    uint8_t* start = bytes_.data() + begin_;
    auto* lineFeed = static_cast<uint8_t*>(std::memchr(start, '\n', window));
    size_t length = lineFeed ? static_cast<size_t>(lineFeed - start) + 1 : window;
    begin_ += length;
    return {start, length};
}

std::span<uint8_t> StreamObjectInput::takeBuffered() {
    std::span<uint8_t> rest(bytes_.data() + begin_, end_ - begin_);
    begin_ = end_;
    return rest;
}

std::span<uint8_t> StreamObjectInput::nextChunk() {
    begin_ = 0;
    end_ = atEnd_ ? 0 : readInto(bytes_);
    std::span<uint8_t> chunk(bytes_.data(), end_);
    begin_ = end_;
    return chunk;
}

void StreamObjectInput::refill() {
    if (atEnd_) {
        return;
    }
    std::memmove(bytes_.data(), bytes_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    end_ += readInto(std::span(bytes_).subspan(end_));
}

// A short read means the end of the input or an error; both end it.
size_t StreamObjectInput::readInto(std::span<uint8_t> area) {
    size_t got = file_.read(area);
    if (got < area.size()) {
        atEnd_ = true;
    }
    return got;
}

HeaderCopy copyStreamHeader(StreamObjectInput& input, util::File& output) {
    for (;;) {
        auto line = input.nextLine();
        if (line.empty()) {
            return HeaderCopy::noStreamLine;
        }
        if (!output.write(line)) {
            return HeaderCopy::writeFailed;
        }
        if (isStreamLine(line)) {
            return HeaderCopy::streamLineFound;
        }
    }
}

}  // namespace pdfbytes::security
