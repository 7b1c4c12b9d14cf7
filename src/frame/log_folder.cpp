/*
 * Keeps one folder text for the whole process behind a mutex, cut to a fixed array on the way in
 * and copied on the way out.
 */
#include "frame/log_folder.h"

#include <algorithm>

namespace pdfbytes::frame {

LogFolder& LogFolder::shared() {
    static LogFolder folder;
    return folder;
}

void LogFolder::set(std::string_view folder) {
    std::lock_guard lock(mutex_);
    size_t kept = std::min(folder.size(), kCapacity - 1);
    std::copy_n(folder.data(), kept, text_.data());
    // Clears the old tail and leaves at least one zero, which get needs to find the end.
    std::fill(text_.begin() + static_cast<std::ptrdiff_t>(kept), text_.end(), '\0');
}

std::string LogFolder::get() const {
    std::lock_guard lock(mutex_);
    return std::string(text_.data());
}

}  // namespace pdfbytes::frame
