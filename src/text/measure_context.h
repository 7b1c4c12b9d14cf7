// Measuring text against the screen: the display context, the logical font
// built from what the host passed, and the conversion of host text to UTF-16.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace pdfbytes::text {

// A display context in MM_TEXT, or null when the platform has none.
std::unique_ptr<platform::DisplayContext> openMeasureDC();

// The character set that GDI associates with a code page (1: default).
uint8_t charSetForCodePage(uint16_t codePage);

// Fills the five fields that the library sets; the rest of `logFont` is left
// as the caller zeroed it. `size` is in points.
void buildLogFont(const platform::DisplayContext& dc, platform::LogFont& logFont,
                  const char* faceName, int16_t size, uint16_t italic, uint16_t bold,
                  uint16_t codePage);

// Host text as UTF-16 units (without the terminator), or nothing when the
// text is empty or cannot be converted even with the ANSI code page. For code
// pages 1200 and 1201 `text` holds zero-terminated 16-bit units.
std::optional<std::u16string> toWideString(const char* text, uint32_t codePage);

// The measurement protocol as one owner: context, font and selection are
// released in that reverse order whichever way the caller leaves.
class MeasureSession {
  public:
    // Null when no context or no font can be had.
    static std::unique_ptr<MeasureSession> open(const char* faceName, int16_t size, uint16_t italic,
                                                uint16_t bold, uint16_t codePage);

    platform::DisplayContext& context() { return *dc_; }
    const platform::FontSelection& font() const { return *selection_; }

  private:
    MeasureSession() = default;

    std::unique_ptr<platform::DisplayContext> dc_;
    std::unique_ptr<platform::Font> font_;
    std::optional<platform::FontSelection> selection_;
};

}  // namespace pdfbytes::text
