/*
 * Serves lines, fixed-size reads and look-ahead from one buffer, where the unread bytes lie
 * between position_ and filled_. Reads drain that range and refill it through atEnd, while peek
 * extends it without consuming. A file read that yields nothing sets ended_ for good, and failed_
 * tells an error from the true end.
 */
#include "compression/stream_input.h"

#include <algorithm>
#include <cstring>

namespace pdfbytes::compression {

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}

StreamInput::StreamInput(util::File& file) : file_(file), buffer_(kBufferSize) {}

std::span<const uint8_t> StreamInput::buffered() const {
    return std::span<const uint8_t>(buffer_).subspan(position_, filled_ - position_);
}

bool StreamInput::refill() {
    if (ended_) {
        return false;
    }
    // Overwrites the buffer from its start, so this may run only when no unread byte is left.
    position_ = 0;
    filled_ = file_.read(buffer_);
    if (filled_ == 0) {
        ended_ = true;
        failed_ = std::ferror(file_.get()) != 0;
    }
    return filled_ != 0;
}

void StreamInput::readMore() {
    // Unread bytes slide to the front to make room behind them; spans handed out earlier no longer
    // match.
    std::memmove(buffer_.data(), buffer_.data() + position_, filled_ - position_);
    filled_ -= position_;
    position_ = 0;
    size_t added = file_.read(std::span<uint8_t>(buffer_).subspan(filled_));
    if (added == 0) {
        ended_ = true;
        failed_ = std::ferror(file_.get()) != 0;
    }
    filled_ += added;
}

std::span<const uint8_t> StreamInput::peek(size_t n) {
    while (filled_ - position_ < n && !ended_) {
        readMore();
    }
    return buffered().first(std::min(n, filled_ - position_));
}

bool StreamInput::atEnd() {
    return position_ == filled_ && !refill();
}

size_t StreamInput::readLine(std::span<uint8_t> out) {
    size_t count = 0;
    while (count < out.size() && !atEnd()) {
        auto available = buffered();
        // The search stops at the space left in out: with 4095 bytes of room, a 5000-byte line
        // comes back as 4095 and then 905.
        size_t take = std::min(available.size(), out.size() - count);
        const void* lineFeed = std::memchr(available.data(), '\n', take);
        if (lineFeed) {
            take =
                static_cast<size_t>(static_cast<const uint8_t*>(lineFeed) - available.data()) + 1;
        }
        std::memcpy(out.data() + count, available.data(), take);
        position_ += take;
        count += take;
        if (lineFeed) {
            break;
        }
    }
    return count;
}

size_t StreamInput::read(std::span<uint8_t> out) {
    size_t count = 0;
    while (count < out.size() && !atEnd()) {
        auto available = buffered();
        size_t take = std::min(available.size(), out.size() - count);
        std::memcpy(out.data() + count, available.data(), take);
        position_ += take;
        count += take;
    }
    return count;
}

}  // namespace pdfbytes::compression
