#include "security/file_encryption.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "security/rc4.h"
#include "util/file.h"

namespace pdfbytes::security {

namespace {

// Header lines are taken in pieces of at most this many bytes; each piece
// counts as a line when looking for the keyword line.
constexpr size_t kMaxLinePiece = 1999;
constexpr std::string_view kStreamLine = "stream\r\n";
// The key stream is one continuous sequence, so the chunk size changes no
// output byte; a large one keeps the read and write calls few.
constexpr size_t kChunkSize = 1 << 16;

// Buffered reading of the input that hands out header lines first and then
// whatever it had buffered beyond them.
class InputBuffer {
  public:
    explicit InputBuffer(util::File& file) : file_(file), bytes_(kChunkSize) {}

    // The next line piece, line feed included; empty at the end of the input.
    std::span<uint8_t> nextLine() {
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

    // The bytes read ahead of the last line, handed out once.
    std::span<uint8_t> takeBuffered() {
        std::span<uint8_t> rest(bytes_.data() + begin_, end_ - begin_);
        begin_ = end_;
        return rest;
    }

    // Fills the whole buffer with the following bytes of the input.
    std::span<uint8_t> nextChunk() {
        begin_ = 0;
        end_ = atEnd_ ? 0 : readInto(bytes_);
        std::span<uint8_t> chunk(bytes_.data(), end_);
        begin_ = end_;
        return chunk;
    }

    bool failed() const { return std::ferror(file_.get()) != 0; }

  private:
    void refill() {
        if (atEnd_) {
            return;
        }
        std::memmove(bytes_.data(), bytes_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        end_ += readInto(std::span(bytes_).subspan(end_));
    }

    // A short read means the end of the input or an error; both end it.
    size_t readInto(std::span<uint8_t> area) {
        size_t got = file_.read(area);
        if (got < area.size()) {
            atEnd_ = true;
        }
        return got;
    }

    util::File& file_;
    std::vector<uint8_t> bytes_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
};

bool isStreamLine(std::span<const uint8_t> line) {
    return std::string_view(reinterpret_cast<const char*>(line.data()), line.size()) == kStreamLine;
}

// Copies lines up to and including "stream\r\n"; false when a write failed.
bool copyHeader(InputBuffer& input, util::File& output) {
    for (;;) {
        auto line = input.nextLine();
        if (line.empty()) {
            return true;
        }
        if (!output.write(line)) {
            return false;
        }
        if (isStreamLine(line)) {
            return true;
        }
    }
}

bool encryptRest(InputBuffer& input, util::File& output, const ObjectKey& key) {
    Rc4State rc4;
    rc4Init(rc4, key.key());
    auto encryptAndWrite = [&](std::span<uint8_t> chunk) {
        rc4CryptInPlace(rc4, chunk);
        return output.write(chunk);
    };
    if (!encryptAndWrite(input.takeBuffered())) {
        return false;
    }
    for (auto chunk = input.nextChunk(); !chunk.empty(); chunk = input.nextChunk()) {
        if (!encryptAndWrite(chunk)) {
            return false;
        }
    }
    return true;
}

}  // namespace

FileEncryptionResult encryptFile(const char* inputPath, const char* outputPath,
                                 const ObjectKey& key) {
    util::File in = util::File::open(inputPath, "rb");
    if (!in) {
        return FileEncryptionResult::inputNotOpened;
    }
    util::File out = util::File::openOutput(outputPath, {in.identity()});
    if (!out) {
        return FileEncryptionResult::outputNotOpened;
    }
    InputBuffer input(in);
    bool written = copyHeader(input, out) && encryptRest(input, out, key);
    if (!out.close() || !written) {
        return FileEncryptionResult::writeFailed;
    }
    return input.failed() ? FileEncryptionResult::readFailed : FileEncryptionResult::done;
}

}  // namespace pdfbytes::security
