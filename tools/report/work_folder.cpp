/*
 * Creates a randomly named folder under the system's temporary directory, hands out paths inside
 * it, and deletes the whole tree when the object is destroyed.
 */
#include "work_folder.h"

#include <random>
#include <stdexcept>
#include <system_error>

namespace report {

WorkFolder::WorkFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        throw std::runtime_error("no folder for temporary files: " + error.message());
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("pdfbytes-report-" + std::to_string(random()));
        // The result is also false when the name already exists, so another random number is
        // tried.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::string WorkFolder::file(const std::string& name) const {
    return (path_ / name).string();
}

}  // namespace report
