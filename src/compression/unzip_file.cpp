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
        return PDFBYTES_UNZIP_SETUP_FAILED;
    }
    std::vector<uint8_t> chunk(kInflateChunkSize);
    size_t length;
    do {
        length = in.read(chunk);
        if (std::ferror(in.get())) {
            return PDFBYTES_UNZIP_FILE_FAILED;
        }
        auto step = loop.feed(std::span<const uint8_t>(chunk).first(length));
        if (step == InflateLoop::Step::InflateFailed) {
            return PDFBYTES_UNZIP_DAMAGED;
        }
        if (step == InflateLoop::Step::SinkFailed) {
            return PDFBYTES_UNZIP_FILE_FAILED;
        }
    } while (length == kInflateChunkSize);
    if (!loop.flush()) {
        return PDFBYTES_UNZIP_FILE_FAILED;
    }
    // An input that ends inside the stream is damaged whatever its size.
    return loop.streamEnded() ? PDFBYTES_UNZIP_DONE : PDFBYTES_UNZIP_DAMAGED;
}

}  // namespace

int32_t unzipStreamFile(const char* inputPath, const char* outputPath) {
    util::File in = openInput(inputPath);
    if (!in) {
        return PDFBYTES_UNZIP_NOT_OPENED;
    }
    OutputFile out(outputPath, in);
    if (!out) {
        return PDFBYTES_UNZIP_NOT_OPENED;
    }
    int32_t result = inflateFile(in, out);
    // The output is closed on every way out; a failed close only matters when
    // everything else went well.
    bool closed = out.finish();
    return result == PDFBYTES_UNZIP_DONE && !closed ? PDFBYTES_UNZIP_FILE_FAILED : result;
}

}  // namespace pdfbytes::compression
