// Scratch files of the targets that hand the library paths. They go to a
// RAM folder where the system has one: on a disk file system, rewriting a
// file and closing it starts writing it back (the file system guards
// truncated files that way), which costs more than the input's own work and
// makes the run wait for the disk. One name per process and purpose, so
// several fuzzing processes can share a machine.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace pdfbytes::fuzz {

inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::error_code error;
        return std::filesystem::is_directory("/dev/shm", error) ? std::string("/dev/shm/")
                                                                : std::string("/tmp/");
    }();
    return folder;
}

inline std::string scratchPath(const char* target, const char* name) {
    return scratchFolder() + target + "_" + std::to_string(getpid()) + "_" + name;
}

}  // namespace pdfbytes::fuzz
