/*
 * Counts the process's open descriptors from /proc/self/fd and redirects standard error at
 * descriptor level. The capture keeps a duplicate of the original descriptor, which restore() puts
 * back once, whether text() or the destructor comes first. text() restores before reading, so that
 * buffered messages have reached the file.
 */
#include "process_state.h"

#include <cstdio>
#include <filesystem>

#include "support/test_support.h"

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace pdfbytes::testing {

std::optional<int> openDescriptorCount() {
#ifdef _WIN32
    return std::nullopt;
#else
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        // Includes the descriptor that the listing itself holds; it is there in each count, so
        // differences between two counts stay right.
        ++count;
    }
    if (error) {
        return std::nullopt;
    }
    return count;
#endif
}

StandardErrorCapture::StandardErrorCapture(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(fileno(stderr));
    std::FILE* target = std::fopen(path.c_str(), "wb");
    if (target) {
        dup2(fileno(target), fileno(stderr));
        // Standard error keeps its own duplicate of the descriptor, so closing this stream does
        // not end the capture.
        std::fclose(target);
    }
}

StandardErrorCapture::~StandardErrorCapture() {
    restore();
}

void StandardErrorCapture::restore() {
    if (saved_ < 0) {
        return;
    }
    std::fflush(stderr);
    dup2(saved_, fileno(stderr));
    close(saved_);
    saved_ = -1;
}

std::string StandardErrorCapture::text() {
    restore();
    std::string raw = readText(path_);
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) {
            out += raw[i];
        }
    }
    return out;
}

}  // namespace pdfbytes::testing
