/*
 * Points descriptor 2 at a temporary file from construction until finish() or the destructor,
 * whichever comes first, then puts the saved descriptor back.
 */
#include "stderr_capture.h"

#include <fcntl.h>
#include <cstdio>

#include "command.h"
#include "files.h"

#ifdef _WIN32
#include <io.h>
#define dupDescriptor _dup
#define dupDescriptorTo _dup2
#define closeDescriptor _close
#define openDescriptor _open
constexpr int kWriteFlags = _O_WRONLY | _O_BINARY;
#else
#include <unistd.h>
#define dupDescriptor dup
#define dupDescriptorTo dup2
#define closeDescriptor close
#define openDescriptor open
constexpr int kWriteFlags = O_WRONLY;
#endif

namespace pdfbytes::cli {

StderrCapture::StderrCapture() {
    // Text buffered earlier still belongs to the real standard error.
    std::fflush(stderr);
    int sink = openDescriptor(sink_.path().c_str(), kWriteFlags);
    saved_ = sink < 0 ? -1 : dupDescriptor(2);
    // The destructor does not run when a constructor throws, so both descriptors are closed here.
    if (saved_ < 0 || dupDescriptorTo(sink, 2) < 0) {
        if (sink >= 0) {
            closeDescriptor(sink);
        }
        if (saved_ >= 0) {
            closeDescriptor(saved_);
        }
        throw Failure("cannot catch the library's messages");
    }
    closeDescriptor(sink);
}

StderrCapture::~StderrCapture() {
    restore();
}

void StderrCapture::restore() {
    if (saved_ >= 0) {
        // Flushed before the switch, so buffered messages reach the temporary file.
        std::fflush(stderr);
        dupDescriptorTo(saved_, 2);
        closeDescriptor(saved_);
        // Makes the destructor's restore() after finish() do nothing.
        saved_ = -1;
    }
}

std::string StderrCapture::finish() {
    restore();
    auto bytes = readWhole(sink_.path());
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace pdfbytes::cli
