/*
 * Keeps one folder text for the whole process in a fixed buffer, which set overwrites and get
 * views without copying.
 */
#include "frame/log_folder.h"

#include <algorithm>

namespace pdfbytes::frame {

LogFolder& LogFolder::shared() {
    static LogFolder folder;
    return folder;
}

void LogFolder::set(std::string_view folder) {
    size_t kept = std::min(folder.size(), kCapacity - 1);
    std::copy_n(folder.data(), kept, text_.data());
    // Zeroing the whole tail removes a longer earlier text and leaves the terminator that get
    // relies on.
    std::fill(text_.begin() + static_cast<std::ptrdiff_t>(kept), text_.end(), '\0');
}

std::string_view LogFolder::get() const {
    return std::string_view(text_.data());
}

}  // namespace pdfbytes::frame
