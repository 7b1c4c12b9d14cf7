// Owns one of the library's content buffers: page content is assembled in
// it with the library's drawing operators and read back when the page is
// written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pdfbytes.h"

namespace report {

class ContentBuffer {
  public:
    ContentBuffer() : handle_(_zuFSO_setup(4096)) {
        if (handle_ == 0) {
            throw std::runtime_error("out of memory for a content buffer");
        }
    }
    ~ContentBuffer() { _zuFSO_Deallocate(handle_); }
    ContentBuffer(const ContentBuffer&) = delete;
    ContentBuffer& operator=(const ContentBuffer&) = delete;

    intptr_t handle() const { return handle_; }

    void append(std::string_view bytes) {
        if (bytes.empty()) {
            return;
        }
        check(_zuFSO_Append(handle_, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<int32_t>(bytes.size())));
    }

    // Numbers go through the library's formatter so that both binaries
    // write the same digits whatever the process locale.
    void number(const char* format, float a, float b = 0, float c = 0, float d = 0) {
        check(_zuFSO_FormatString4Float(handle_, format, a, b, c, d));
    }

    void clear() { _zuFSO_Assign(handle_, nullptr, 0); }

    std::string bytes() const {
        int32_t length = _zuFSO_GetLength(handle_);
        if (length <= 0) {
            return {};
        }
        auto* data = reinterpret_cast<const char*>(_zuFSO_GetMemoryPointer(handle_));
        return std::string(data, static_cast<size_t>(length));
    }

  private:
    static void check(int32_t appendResult) {
        if (appendResult < 0) {
            throw std::runtime_error("out of memory while assembling page content");
        }
    }

    intptr_t handle_;
};

// One formatted number as text, through the library's formatter.
inline std::string formatNumber(const char* format, float value) {
    ContentBuffer buffer;
    buffer.number(format, value);
    return buffer.bytes();
}

}  // namespace report
