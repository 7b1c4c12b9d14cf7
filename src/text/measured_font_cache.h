// The fonts word wrap and trim measured with lately, kept for the process
// and lent to one call at a time: a face is resolved and its characters
// measured once per face, size, style and code page rather than once per
// call. A kept font holds what was measured, never a platform object. A
// font is never used by two calls at once, and none belongs to a thread, so
// nothing waits for a thread to end to be released.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "text/fitted_text.h"
#include "text/measured_font.h"

namespace pdfbytes::text {

// The request as the logical font sees it: the face name is cut where
// buildLogFont cuts it, the size where tenTimesSize does.
struct FontKey {
    std::array<char, 32> face{};
    int16_t tenTimes = 0;
    uint16_t italic = 0;
    uint16_t bold = 0;
    uint16_t codePage = 0;

    FontKey() = default;
    explicit FontKey(const FontRequest& request);
    bool operator==(const FontKey&) const = default;
    // Whether the request makes this key, without making the key.
    bool matches(const FontRequest& request) const;
};

// A place in the pool where one font is kept.
struct FontSlot;

// A measured font for one call: on leaving, the platform objects the call
// made are released and the font goes back to its place in the pool (or is
// destroyed, when it was made for this call only).
class FontLease {
  public:
    FontLease() = default;
    FontLease(MeasuredFont* font, FontSlot* slot) : font_(font), slot_(slot) {}
    ~FontLease();
    FontLease(const FontLease&) = delete;
    FontLease& operator=(const FontLease&) = delete;

    explicit operator bool() const { return font_ != nullptr; }
    MeasuredFont& operator*() const { return *font_; }

  private:
    MeasuredFont* font_ = nullptr;
    FontSlot* slot_ = nullptr;  // null: the lease owns the font
};

// A measured font for the request, the caller's alone until the lease ends;
// empty when none can be had.
FontLease measuredFont(const FontRequest& request);

}  // namespace pdfbytes::text
