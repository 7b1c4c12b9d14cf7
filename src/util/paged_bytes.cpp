/*
 * Serves byte reads either from a vector or from a file through a small set of loaded windows. A
 * file read finds its window by offset / kWindowSize, loads it over the least recently used one on
 * a miss, and then takes its bytes from there. Even the const reads change the windows, the clock
 * and the file position, so threads cannot share one object without a lock.
 */
#include "util/paged_bytes.h"

#include <algorithm>

namespace pdfbytes::util {

PagedBytes::PagedBytes(std::vector<uint8_t> bytes) : memory_(std::move(bytes)) {
    // memory_ is measured, since the parameter has been moved from by now.
    size_ = memory_.size();
}

PagedBytes::PagedBytes(File file, size_t size)
    : file_(std::move(file)), inFile_(true), size_(size) {
    // The windows are the only buffer the reads need.
    if (file_) {
        std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    }
}

uint8_t PagedBytes::at(size_t offset) const {
    if (offset >= size_) {
        return 0;
    }
    if (!inFile_) {
        return memory_[offset];
    }
    const Window& window = windowFor(offset);
    size_t inWindow = offset - window.index * kWindowSize;
    return inWindow < window.bytes.size() ? window.bytes[inWindow] : 0;
}

std::vector<uint8_t> PagedBytes::copy(uint64_t offset, uint64_t length) const {
    std::vector<uint8_t> out;
    forEachPiece(offset, length, kWindowSize, [&](std::span<const uint8_t> piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
    return out;
}

void PagedBytes::copyOut(size_t offset, std::span<uint8_t> out) const {
    while (!out.empty()) {
        // The window is fetched anew on each turn because a range may cross windows: 10 bytes at
        // offset 65530 come as 6 from window 0 and 4 from window 1.
        const Window& window = windowFor(offset);
        size_t inWindow = offset - window.index * kWindowSize;
        size_t count = std::min(out.size(), window.bytes.size() - inWindow);
        std::copy_n(window.bytes.begin() + static_cast<ptrdiff_t>(inWindow), count, out.begin());
        out = out.subspan(count);
        offset += count;
    }
}

const PagedBytes::Window& PagedBytes::windowFor(size_t offset) const {
    size_t index = offset / kWindowSize;
    // The window used last is tried before the search. A window never loaded has lastUse 0 and an
    // index that no offset reaches, so it is filled before a loaded one is replaced.
    Window* chosen = &windows_[recent_];
    if (chosen->index != index) {
        auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [&](const Window& w) { return w.index == index; });
        if (found == windows_.end()) {
            found = std::min_element(
                windows_.begin(), windows_.end(),
                [](const Window& a, const Window& b) { return a.lastUse < b.lastUse; });
            load(*found, index);
        }
        chosen = &*found;
        recent_ = static_cast<size_t>(found - windows_.begin());
    }
    chosen->lastUse = ++clock_;
    return *chosen;
}

// Bytes of a window that the file does not give read as zeros, as past the
// end, and the failure is kept for the caller to report.
void PagedBytes::load(Window& window, size_t index) const {
    size_t start = index * kWindowSize;
    // The last window may be short: a size of 70000 leaves 4464 bytes for window 1.
    size_t length = std::min(kWindowSize, size_ - start);
    window.index = index;
    window.bytes.assign(length, 0);
    if (!file_ || !file_.seek(static_cast<int64_t>(start)) || file_.read(window.bytes) != length) {
        failed_ = true;
    }
}

}  // namespace pdfbytes::util
