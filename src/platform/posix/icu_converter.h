// A thin owner of an ICU converter, used only to build our code page tables.
#pragma once

#include <unicode/ucnv.h>

#include <array>
#include <memory>
#include <optional>
#include <span>

namespace pdfbytes::platform::codepages {

class IcuConverter {
  public:
    // Empty when ICU has no converter of that name.
    static std::optional<IcuConverter> open(const char* name);

    // The one BMP unit that all of `bytes` stand for, or nothing when they
    // are not exactly one character of the code page.
    std::optional<char16_t> decodeOne(std::span<const char> bytes) const;

    // The bytes that start a two-byte character; false when ICU cannot say.
    bool leadBytes(std::array<bool, 256>& leads) const;

  private:
    struct Closer {
        void operator()(UConverter* converter) const { ucnv_close(converter); }
    };
    explicit IcuConverter(UConverter* converter) : converter_(converter) {}
    std::unique_ptr<UConverter, Closer> converter_;
};

}  // namespace pdfbytes::platform::codepages
