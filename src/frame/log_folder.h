// The one value that outlives a call without belonging to a handle. Nothing
// in the library reads it back; hosts set it and expect it to be kept. Any
// thread may set it while others do: the last set wins, whole.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>

namespace pdfbytes::frame {

class LogFolder {
  public:
    static constexpr size_t kCapacity = 272;  // bytes, terminator included

    static LogFolder& shared();

    // Longer text is cut to kCapacity - 1 characters.
    void set(std::string_view folder);
    std::string get() const;

  private:
    mutable std::mutex mutex_;
    std::array<char, kCapacity> text_{};
};

}  // namespace pdfbytes::frame
