// unzipFile: the whole input is one zlib stream, read in 1024-byte chunks
// until a read meets its end.
#include <vector>

#include "compression/flate_file.h"
#include "compression/inflate_loop.h"
#include "compression/output_file.h"

namespace pdfbytes::compression {

namespace {

int32_t inflateFile(util::File& in, OutputFile& out) {
    InflateLoop loop([&out](std::span<const uint8_t> bytes) { return out.write(bytes); });
    if (!loop.ready()) {
        return kCompressorSetupFailed;
    }
    std::vector<uint8_t> chunk(kInflateChunkSize);
    size_t length;
    do {
        length = in.read(chunk);
        if (std::ferror(in.get())) {
            return kFileAccessFailed;
        }
        auto step = loop.feed(std::span<const uint8_t>(chunk).first(length));
        if (step == InflateLoop::Step::InflateFailed) {
            return kInflateFailed;
        }
        if (step == InflateLoop::Step::SinkFailed) {
            return kFileAccessFailed;
        }
    } while (length == kInflateChunkSize);
    if (!loop.flush()) {
        return kFileAccessFailed;
    }
    // An input that ends inside the stream is damaged whatever its size.
    return loop.streamEnded() ? kDone : kInflateFailed;
}

}  // namespace

int32_t unzipStreamFile(const char* inputPath, const char* outputPath) {
    util::File in = openInput(inputPath);
    if (!in) {
        return kFileNotOpened;
    }
    OutputFile out(outputPath, in);
    if (!out) {
        return kFileNotOpened;
    }
    int32_t result = inflateFile(in, out);
    // The output is closed on every way out; a failed close only matters when
    // everything else went well.
    bool closed = out.finish();
    return result == kDone && !closed ? kFileAccessFailed : result;
}

}  // namespace pdfbytes::compression
