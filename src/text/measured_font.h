// One font as word wrap and trim measure with it: the measurement session
// kept open, what the font reports once, and the extent of each character
// remembered the first time it is asked for, so that a run costs a table
// look-up per character instead of a call to the platform.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "text/measure_context.h"

namespace pdfbytes::text {

struct FontRequest;

class MeasuredFont {
  public:
    // Null when no context or no font can be had. A `summing` font adds the
    // extents of characters where the platform's extents are shown to add
    // up; otherwise every run goes to the platform whole.
    static std::unique_ptr<MeasuredFont> open(const FontRequest& request, bool summing);

    const platform::FontSelection& font() const { return session_->font(); }
    int32_t pixelsPerInchX() const { return pixelsPerInchX_; }
    int32_t pixelsPerInchY() const { return pixelsPerInchY_; }
    bool textMetrics(platform::TextMetrics& out);
    bool ellipsisExtent(int32_t& cx);

    // Whether a run's extent is the sum of its parts: bytes one by one, or
    // UTF-16 characters (a surrogate pair is one) one by one.
    bool sumsBytes() const { return sumsBytes_; }
    bool sumsUnits() const { return sumsUnits_; }

    bool byteExtent(uint8_t byte, int32_t& cx) {
        int32_t& known = byteExtents_[byte];
        if (known == kUnknown &&
            !measure(std::string_view(reinterpret_cast<const char*>(&byte), 1), known)) {
            return false;
        }
        cx = known;
        return true;
    }

    bool unitExtent(char16_t unit, int32_t& cx) {
        auto& page = unitPages_[unit >> 8];
        if (page && (*page)[unit & 0xFF] != kUnknown) {
            cx = (*page)[unit & 0xFF];
            return true;
        }
        return measureUnit(unit, cx);
    }

    bool pairExtent(char16_t high, char16_t low, int32_t& cx);

  private:
    static constexpr int32_t kUnknown = INT32_MIN;
    using Page = std::array<int32_t, 256>;

    MeasuredFont() = default;
    bool measure(std::string_view run, int32_t& cx) const;
    bool measure(std::u16string_view run, int32_t& cx) const;
    bool measureUnit(char16_t unit, int32_t& cx);
    template <class Char>
    bool addsUp(std::basic_string_view<Char> sample) const;

    std::unique_ptr<MeasureSession> session_;
    int32_t pixelsPerInchX_ = 0;
    int32_t pixelsPerInchY_ = 0;
    std::optional<platform::TextMetrics> metrics_;
    std::optional<int32_t> ellipsis_;
    bool sumsBytes_ = false;
    bool sumsUnits_ = false;
    std::array<int32_t, 256> byteExtents_;
    std::array<std::unique_ptr<Page>, 256> unitPages_;
    std::unordered_map<uint32_t, int32_t> pairExtents_;
};

}  // namespace pdfbytes::text
