#include "images/deflate_stager.h"

#include <algorithm>
#include <cstring>

namespace pdfbytes::images {

DeflateStager::DeflateStager(StreamEncoder& encoder, int level)
    : encoder_(encoder), stream_(level) {}

int DeflateStager::stage(std::span<const uint8_t> bytes) {
    if (!encoder_.takeWork(bytes.size())) {
        return Z_BUF_ERROR;
    }
    while (!bytes.empty()) {
        size_t take = std::min(bytes.size(), kStagingSize - staged_);
        std::memcpy(staging_.data() + staged_, bytes.data(), take);
        staged_ += take;
        bytes = bytes.subspan(take);
        if (staged_ == kStagingSize) {
            staged_ = 0;
            int result = compress(staging_, Z_SYNC_FLUSH);
            if (result != Z_OK) {
                return result;
            }
        }
    }
    return Z_OK;
}

int DeflateStager::finish() {
    size_t rest = staged_;
    staged_ = 0;
    return compress(std::span<const uint8_t>(staging_).first(rest), Z_FINISH);
}

// The stream's owner ends it again on its way out, which zlib refuses harmlessly.
int DeflateStager::end() {
    return deflateEnd(&stream_.record());
}

// One call fits the block for any 3000 bytes; should zlib still fill it, the
// call is repeated with a fresh block as zlib asks, so no output is lost.
int DeflateStager::compress(std::span<const uint8_t> input, int flush) {
    stream_.setInput(input);
    bool repeat = false;
    while (true) {
        stream_.setOutput(block_);
        int result = stream_.run(flush);
        if (repeat && result == Z_BUF_ERROR) {
            return flush == Z_FINISH ? result : Z_OK;
        }
        size_t produced = block_.size() - stream_.outputLeft();
        if (!encoder_.writeData(std::span<const uint8_t>(block_).first(produced))) {
            return Z_ERRNO;
        }
        if (result != Z_OK || stream_.outputLeft() != 0) {
            return result;
        }
        repeat = true;
    }
}

}  // namespace pdfbytes::images
