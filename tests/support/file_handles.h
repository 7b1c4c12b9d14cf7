// Checks that an export left no file open. On Linux the process's open
// descriptors are counted; on Windows an open file cannot be deleted, so
// deleting what the export touched shows that it was closed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace pdfbytes::testing {

// The number of open descriptors of this process (0 where it cannot be told).
inline size_t openDescriptorCount() {
#ifdef _WIN32
    return 0;
#else
    size_t count = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ignored);
         it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
#endif
}

// True when the file is gone afterwards: it existed and could be deleted, or
// never existed.
inline bool deleteSucceeds(const std::string& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error && !std::filesystem::exists(path);
}

}  // namespace pdfbytes::testing
