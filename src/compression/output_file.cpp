/*
 * Opens both sides of an export with enlarged stdio buffers and tracks how much was written and
 * whether a write failed.
 */
#include "compression/output_file.h"

#include <cstdio>

namespace pdfbytes::compression {

namespace {

constexpr size_t kStdioBuffer = 256 * 1024;

void enlargeBuffer(util::File& file) {
    if (file) {
        // setvbuf has to come before any read or write on the stream.
        std::setvbuf(file.get(), nullptr, _IOFBF, kStdioBuffer);
    }
}

}  // namespace

OutputFile::OutputFile(const char* path, const util::File& input)
    : file_(util::File::openOutput(path, {input.identity()})) {
    enlargeBuffer(file_);
}

bool OutputFile::write(std::span<const uint8_t> bytes) {
    if (!file_.write(bytes)) {
        failed_ = true;
        return false;
    }
    written_ += static_cast<int64_t>(bytes.size());
    return true;
}

bool OutputFile::finish() {
    // Closing comes first so that it happens even after a failed write.
    bool closed = file_.close();
    return closed && !failed_;
}

util::File openInput(const char* path) {
    util::File file = util::File::open(path, "rb");
    enlargeBuffer(file);
    return file;
}

}  // namespace pdfbytes::compression
