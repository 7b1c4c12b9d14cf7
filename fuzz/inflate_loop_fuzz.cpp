// unzipFile's inflate loop over any bytes in memory, in its 1024-byte chunks.
// A stream that it reports complete must agree with one inflate over the
// whole input.
//
// The work one input can ask for is bounded: output past a cap is refused,
// and the loop stages one area at a time so that the refusal comes after at
// most one area more. A few bytes can ask zlib for a megabyte, which would
// otherwise hold each run for milliseconds.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "compression/flate_file.h"
#include "compression/inflate_loop.h"

namespace {

constexpr size_t kOutputCap = 256 * 1024;
constexpr size_t kStagingSize = pdfbytes::compression::kInflateAreaSize;

// zlib in one call over the whole input, as far as the stream goes.
bool inflateAtOnce(std::span<const uint8_t> input, std::vector<uint8_t>& out) {
    pdfbytes::util::InflateStream stream;
    if (!stream.ready()) {
        return false;
    }
    stream.setInput(input);
    std::vector<uint8_t> area(1 << 16);
    int result;
    do {
        stream.setOutput(area);
        result = stream.run(Z_NO_FLUSH);
        out.insert(out.end(), area.begin(), area.begin() + (area.size() - stream.outputLeft()));
        if (out.size() > kOutputCap) {
            return false;
        }
    } while (result == Z_OK && (stream.outputLeft() == 0 || stream.inputLeft() != 0));
    return result == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    std::vector<uint8_t> chunked;
    auto sink = [&chunked](std::span<const uint8_t> bytes) {
        if (bytes.size() > kStagingSize) {
            std::abort();
        }
        chunked.insert(chunked.end(), bytes.begin(), bytes.end());
        return chunked.size() <= kOutputCap;  // the rest is not worth the time
    };
    int32_t result = pdfbytes::compression::inflateInChunks(input, sink, kStagingSize);
    if (result == PDFBYTES_UNZIP_DONE) {
        std::vector<uint8_t> whole;
        if (!inflateAtOnce(input, whole) || whole != chunked) {
            std::abort();
        }
    } else if (result != PDFBYTES_UNZIP_DAMAGED && result != PDFBYTES_UNZIP_FILE_FAILED) {
        std::abort();
    }
    return 0;
}
