/*
 * Opens a path for binary reading, then checks the open stream itself, so a folder comes back as
 * an empty File.
 */
#include "util/input_file.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace pdfbytes::util {

namespace {

bool isFolder([[maybe_unused]] const File& file) {
#ifdef _WIN32
    return false;  // the open itself fails for a folder
#else
    struct stat status {};
    // If fstat fails, the file counts as no folder and is handed on.
    return fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

}  // namespace

File openInputFile(const char* path) {
    File file = File::open(path, "rb");
    if (file && isFolder(file)) {
        return File();
    }
    return file;
}

}  // namespace pdfbytes::util
