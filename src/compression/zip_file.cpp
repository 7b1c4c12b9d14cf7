// zipFile: the dictionary lines are copied unchanged, then the data is
// compressed in 4096-byte chunks, each closed with a sync flush but the last,
// which finishes the stream. The chunking decides the bytes of the output.
#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "compression/flate_file.h"
#include "compression/output_file.h"
#include "compression/stream_input.h"
#include "util/zlib_stream.h"

namespace pdfbytes::compression {

namespace {

constexpr size_t kLineLimit = 4095;
constexpr size_t kDataChunk = 4096;
constexpr std::string_view kStreamLine = "stream\r\n";
constexpr std::string_view kDictionaryStart = "<<";

std::span<const uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool isStreamLine(std::span<const uint8_t> line) {
    return std::string_view(reinterpret_cast<const char*>(line.data()), line.size()) == kStreamLine;
}

enum class Header { DataFollows, NoData, Failed };

// Writes the header. Without a stream line after "<<" the whole input is
// header and no data follows.
Header copyHeader(StreamInput& in, OutputFile& out) {
    auto start = in.peek(kDictionaryStart.size());
    if (!std::ranges::equal(start, asBytes(kDictionaryStart))) {
        return out.write(asBytes(kStreamLine)) ? Header::DataFollows : Header::Failed;
    }
    std::vector<uint8_t> line(kLineLimit);
    size_t length = in.read(std::span<uint8_t>(line).first(kDictionaryStart.size()));
    do {
        if (!out.write(std::span<const uint8_t>(line).first(length))) {
            return Header::Failed;
        }
        if (isStreamLine(std::span<const uint8_t>(line).first(length))) {
            return Header::DataFollows;
        }
        length = in.readLine(line);
    } while (length != 0);
    return in.failed() ? Header::Failed : Header::NoData;
}

int32_t copyData(StreamInput& in, OutputFile& out) {
    std::vector<uint8_t> chunk(kDataChunk);
    size_t length;
    do {
        length = in.read(chunk);
        if (!out.write(std::span<const uint8_t>(chunk).first(length))) {
            return PDFBYTES_ZIP_FILE_FAILED;
        }
    } while (length == kDataChunk);
    return in.failed() ? PDFBYTES_ZIP_FILE_FAILED : PDFBYTES_ZIP_DONE;
}

// One chunk: deflate into a fresh 4096-byte area for as long as zlib fills
// the whole area.
int32_t deflateChunk(util::DeflateStream& zlib, std::span<const uint8_t> chunk, int flush,
                     std::span<uint8_t> area, OutputFile& out) {
    zlib.setInput(chunk);
    do {
        zlib.setOutput(area);
        int result = zlib.run(flush);
        if (flush == Z_SYNC_FLUSH && result != Z_OK) {
            return result;
        }
        if (flush == Z_FINISH && result != Z_OK && result != Z_STREAM_END) {
            return PDFBYTES_ZIP_FINISH_FAILED;
        }
        if (!out.write(area.first(area.size() - zlib.outputLeft()))) {
            return PDFBYTES_ZIP_FILE_FAILED;
        }
    } while (zlib.outputLeft() == 0);
    return PDFBYTES_ZIP_DONE;
}

// The chunk after which no input remains is fed with Z_FINISH. When the data
// ends on a chunk boundary, the read after it finds nothing and that empty
// chunk is fed with Z_FINISH once more (zlib answers it with no output).
int32_t deflateData(StreamInput& in, OutputFile& out) {
    util::DeflateStream zlib(Z_DEFAULT_COMPRESSION);
    if (!zlib.ready()) {
        return PDFBYTES_ZIP_SETUP_FAILED;
    }
    std::vector<uint8_t> chunk(kDataChunk);
    std::vector<uint8_t> area(kDataChunk);
    size_t length;
    do {
        length = in.read(chunk);
        int flush = in.atEnd() ? Z_FINISH : Z_SYNC_FLUSH;
        if (in.failed()) {
            return PDFBYTES_ZIP_FILE_FAILED;
        }
        int32_t result =
            deflateChunk(zlib, std::span<const uint8_t>(chunk).first(length), flush, area, out);
        if (result != PDFBYTES_ZIP_DONE) {
            return result;
        }
    } while (length == kDataChunk);
    return PDFBYTES_ZIP_DONE;
}

int32_t writeData(StreamInput& in, OutputFile& out, std::string_view filterName) {
    if (filterName.empty()) {
        return copyData(in, out);
    }
    if (filterName == "FlateDecode") {
        return deflateData(in, out);
    }
    return PDFBYTES_ZIP_DONE;
}

}  // namespace

int32_t zipStreamFile(const char* inputPath, const char* outputPath, std::string_view filterName,
                      int32_t* dataLength) {
    util::File inputFile = openInput(inputPath);
    if (!inputFile) {
        return PDFBYTES_ZIP_NOT_OPENED;
    }
    OutputFile out(outputPath, inputFile);
    if (!out) {
        return PDFBYTES_ZIP_NOT_OPENED;
    }
    StreamInput in(inputFile);
    Header header = copyHeader(in, out);
    if (header == Header::Failed) {
        return PDFBYTES_ZIP_FILE_FAILED;
    }
    int64_t dataStart = out.written();
    if (header == Header::DataFollows) {
        int32_t result = writeData(in, out, filterName);
        if (result != PDFBYTES_ZIP_DONE) {
            return result;
        }
    }
    int64_t length = out.written() - dataStart;
    if (!out.finish()) {
        return PDFBYTES_ZIP_FILE_FAILED;
    }
    if (length > std::numeric_limits<int32_t>::max()) {
        return PDFBYTES_ZIP_TOO_LONG;
    }
    if (dataLength) {
        *dataLength = static_cast<int32_t>(length);
    }
    return PDFBYTES_ZIP_DONE;
}

}  // namespace pdfbytes::compression
