// The fonts word wrap and trim measured with lately, kept for the process
// and lent to one call at a time: a face is resolved and its characters
// measured once per face, size, style and code page rather than once per
// call. A font is never used by two threads at once, and none belongs to a
// thread, so nothing waits for a thread to end to be released.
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

    explicit FontKey(const FontRequest& request);
    bool operator==(const FontKey&) const = default;
};

// Puts the font back among the idle ones when the call is done with it (or
// destroys it, when it was made for one call only).
struct FontReturn {
    FontKey key;
    bool keep = true;
    void operator()(MeasuredFont* font) const;
};
using FontLease = std::unique_ptr<MeasuredFont, FontReturn>;

// A measured font for the request, the caller's alone until the lease ends;
// null when none can be had.
FontLease measuredFont(const FontRequest& request);

}  // namespace pdfbytes::text
