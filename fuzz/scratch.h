// Scratch files of the targets that hand the library paths. They go to a
// RAM folder where the system has one: on a disk file system, rewriting a
// file and closing it starts writing it back (the file system guards
// truncated files that way), which costs more than the input's own work and
// makes the run wait for the disk. One name per process and purpose, so
// several fuzzing processes can share a machine; removed when the process
// exits, as the workers of a long run are many short processes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace pdfbytes::fuzz {

class ScratchNames {
  public:
    ScratchNames() = default;
    ScratchNames(const ScratchNames&) = delete;
    ScratchNames& operator=(const ScratchNames&) = delete;
    ~ScratchNames() {
        std::error_code ignored;
        for (const std::string& path : paths_) {
            std::filesystem::remove_all(path, ignored);
        }
    }
    void add(std::string path) { paths_.push_back(std::move(path)); }

  private:
    std::vector<std::string> paths_;
};

inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::error_code error;
        return std::filesystem::is_directory("/dev/shm", error) ? std::string("/dev/shm/")
                                                                : std::string("/tmp/");
    }();
    return folder;
}

inline std::string scratchPath(const char* target, const char* name) {
    static ScratchNames names;
    std::string path = scratchFolder() + target + "_" + std::to_string(getpid()) + "_" + name;
    // A folder's name ends in '/': what is removed is the folder.
    std::string removed = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    names.add(std::move(removed));
    return path;
}

}  // namespace pdfbytes::fuzz
