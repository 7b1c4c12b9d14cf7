// A fixed text area on the stack, the size of the one the drawing operators
// format into. Writing past its end is refused and remembered, never done.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace pdfbytes::content {

inline constexpr size_t kTextAreaSize = 400;  // at most 399 characters and a terminator

class TextArea {
  public:
    static constexpr size_t kLimit = kTextAreaSize - 1;

    std::string_view view() const { return {bytes_, size_}; }
    size_t size() const { return size_; }
    bool overflowed() const { return overflowed_; }

    void append(std::string_view text) {
        if (text.size() > kLimit - size_) {
            overflowed_ = true;
            return;
        }
        text.copy(bytes_ + size_, text.size());
        size_ += text.size();
    }
    void append(size_t count, char c) {
        if (count > kLimit - size_) {
            overflowed_ = true;
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            bytes_[size_++] = c;
        }
    }

    // Marks the area as unable to take a text (one known to be too long).
    void refuse() { overflowed_ = true; }

  private:
    char bytes_[kTextAreaSize];
    size_t size_ = 0;
    bool overflowed_ = false;
};

}  // namespace pdfbytes::content
