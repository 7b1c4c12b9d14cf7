// One font as word wrap and trim measure with it: what the font reports
// once, and the extent of each character remembered the first time it is
// asked for, so that a run costs a table look-up per character instead of a
// call to the platform. The platform's display context and font are made
// within a call only when something not yet known must be measured, and
// given back when the call ends, so that none is held between calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "text/byte_advances.h"
#include "text/measure_context.h"

namespace pdfbytes::text {

struct FontRequest;

// What a font is kept for.
enum class FontUse {
    OneCallWhole,  // this call only, every run measured whole by the platform
    OneCall,       // this call only, summed where the extents add up
    Kept,          // many calls: summed, and byte tables built for the scans
};

class MeasuredFont {
  public:
    // Null when no context or no font can be had.
    static std::unique_ptr<MeasuredFont> open(const FontRequest& request, FontUse use);

    int32_t pixelsPerInchX() const { return pixelsPerInchX_; }
    int32_t pixelsPerInchY() const { return pixelsPerInchY_; }
    bool textMetrics(platform::TextMetrics& out);
    bool ellipsisExtent(int32_t& cx);
    // The ellipsis's extent as trim counts it.
    bool ellipsisWidth(float& width);

    // Whether a run's extent is the sum of its parts: bytes one by one, or
    // UTF-16 characters (a surrogate pair is one) one by one.
    bool sumsBytes() const { return sumsBytes_; }
    bool sumsUnits() const { return sumsUnits_; }

    bool byteExtent(uint8_t byte, int32_t& cx) {
        int32_t& known = byteExtents_[byte];
        if (known == kUnknown &&
            !runExtent(std::span<const char>(reinterpret_cast<const char*>(&byte), 1), known)) {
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

    // A run as the platform measures it whole.
    bool runExtent(std::span<const char> run, int32_t& cx);
    bool runExtent(std::span<const char16_t> run, int32_t& cx);

    // The extent of every byte where byte text in the font's code page is
    // the sum of its bytes; null where it is not, or the font is not kept.
    const ByteAdvances* byteAdvances();
    // The same for text converted to UTF-16 from the font's code page, where
    // that converts each byte to one unit of its own: the extent of the unit
    // each byte becomes.
    const ByteAdvances* convertedByteAdvances();

    // The largest extent whose width is at most `limit` in word wrap's (or
    // trim's) rounding, remembered for the last limit: a host asks for the
    // same widths call after call.
    int64_t wrapFitting(float limit);
    int64_t trimFitting(float limit);

    // The call is done: the platform's objects it made go.
    void endCall() { session_.reset(); }
    bool holdsPlatformObjects() const { return session_ != nullptr; }

  private:
    static constexpr int32_t kUnknown = INT32_MIN;
    using Page = std::array<int32_t, 256>;

    // A byte table not yet built, built, or shown not to hold.
    struct Table {
        bool tried = false;
        std::optional<ByteAdvances> advances;
    };

    struct Fitting {
        bool known = false;
        uint32_t limitBits = 0;
        int64_t cx = 0;
    };

    MeasuredFont() = default;
    template <class Width>
    static int64_t remembered(Fitting& fitting, float limit, int32_t pixelsPerInch, Width&& width);
    bool openSession();
    bool measureUnit(char16_t unit, int32_t& cx);
    template <class Char>
    bool addsUp(std::basic_string_view<Char> sample);
    std::optional<ByteAdvances> measureBytes();
    std::optional<ByteAdvances> measureConvertedBytes();

    std::array<char, 32> faceName_{};
    int16_t tenTimes_ = 0;
    uint16_t italic_ = 0;
    uint16_t bold_ = 0;
    uint16_t codePage_ = 0;
    bool tables_ = false;
    std::unique_ptr<MeasureSession> session_;

    int32_t pixelsPerInchX_ = 0;
    int32_t pixelsPerInchY_ = 0;
    std::optional<platform::TextMetrics> metrics_;
    std::optional<int32_t> ellipsis_;
    std::optional<float> ellipsisWidth_;
    bool sumsBytes_ = false;
    bool sumsUnits_ = false;
    std::array<int32_t, 256> byteExtents_;
    std::array<std::unique_ptr<Page>, 256> unitPages_;
    std::unordered_map<uint32_t, int32_t> pairExtents_;
    Fitting wrapFitting_;
    Fitting trimFitting_;
    Table bytes_;
    Table convertedBytes_;
};

}  // namespace pdfbytes::text
