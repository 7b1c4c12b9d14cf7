// The one value that outlives a call without belonging to a handle. Nothing
// in the library reads it back; hosts set it and expect it to be kept.
#pragma once

#include <array>
#include <string_view>

namespace pdfbytes::frame {

class LogFolder {
  public:
    static constexpr size_t kCapacity = 272;  // bytes, terminator included

    static LogFolder& shared();

    // Longer text is cut to kCapacity - 1 characters.
    void set(std::string_view folder);
    std::string_view get() const;

  private:
    std::array<char, kCapacity> text_{};
};

}  // namespace pdfbytes::frame
