/*
 * Sets up what text measurement needs: a display context in pixel units, a logical font made from
 * the host's arguments, and host text converted to UTF-16. MeasureSession::open runs the steps in
 * a fixed order, context, font, then selection, because each depends on the one before.
 * toWideString stands apart from the session and can be called without one.
 */
#include "text/measure_context.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pdfbytes::text {

namespace {

constexpr uint32_t kCodePageSymbol = 42;
constexpr uint32_t kCodePageUtf8 = 65001;
constexpr uint32_t kCodePageUtf16Le = 1200;
constexpr uint32_t kCodePageUtf16Be = 1201;
constexpr uint32_t kCodePageAnsi = 0;

constexpr int32_t kWeightBold = 700;
constexpr int32_t kWeightThin = 100;

struct CodePageCharSet {
    uint16_t codePage;
    uint8_t charSet;
};

constexpr CodePageCharSet kCharSets[] = {
    {42, 2},     {874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
    {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162}, {1255, 177},
    {1256, 178}, {1257, 186}, {1258, 163}, {1361, 130},
};

constexpr uint8_t kDefaultCharSet = 1;

// Counts 16-bit units up to a zero unit. The memcpy allows text at an odd address, where reading
// through a uint16_t pointer would be undefined.
size_t countUnits(const char* text) {
    size_t n = 0;
    for (;; ++n) {
        uint16_t unit;
        std::memcpy(&unit, text + 2 * n, 2);
        if (unit == 0) {
            return n;
        }
    }
}

// Units are put together from single bytes: 41 00 gives 0x0041 unswapped, and 00 41 gives the same
// value with swapBytes.
std::u16string copyUtf16(const char* text, bool swapBytes) {
    size_t n = countUnits(text);
    std::u16string out(n, u'\0');
    for (size_t i = 0; i < n; ++i) {
        auto lo = static_cast<unsigned char>(text[2 * i]);
        auto hi = static_cast<unsigned char>(text[2 * i + 1]);
        out[i] =
            swapBytes ? static_cast<char16_t>(lo << 8 | hi) : static_cast<char16_t>(hi << 8 | lo);
    }
    return out;
}

// The Win32 conversion rejects the precomposed flag for the symbol and UTF-8 code pages, so they
// get no flags.
uint32_t conversionFlags(uint32_t codePage) {
    return codePage == kCodePageSymbol || codePage == kCodePageUtf8 ? 0 : platform::kPrecomposed;
}

}  // namespace

std::unique_ptr<platform::DisplayContext> openMeasureDC() {
    auto dc = platform::DisplayContext::open();
    if (dc) {
        dc->setMapModeText();
    }
    return dc;
}

uint8_t charSetForCodePage(uint16_t codePage) {
    for (const auto& entry : kCharSets) {
        if (entry.codePage == codePage) {
            return entry.charSet;
        }
    }
    // Code pages outside the table, 65001 and 1200 among them, end up here.
    return kDefaultCharSet;
}

void buildLogFont(const platform::DisplayContext& dc, platform::LogFont& logFont,
                  const char* faceName, int16_t size, uint16_t italic, uint16_t bold,
                  uint16_t codePage) {
    // The factor 10 / 720 is one inch per 72 points, multiplied out first to limit rounding: size
    // 120 at 96 pixels per inch gives 115200 / 720 = 160.
    int32_t pixels = dc.deviceCaps(platform::DeviceCap::LogPixelsY) * size * 10 / 720;
    platform::Point top = dc.deviceToLogical({0, pixels});
    platform::Point origin = dc.deviceToLogical({0, 0});
    // Taking the difference of two converted points cancels any origin offset. A negative height
    // asks GDI for the character height instead of the cell height.
    logFont.height = -std::abs(top.y - origin.y);
    logFont.weight = bold ? kWeightBold : kWeightThin;
    logFont.italic = static_cast<uint8_t>(italic & 0xff);
    logFont.charSet = charSetForCodePage(codePage);
    // One byte is held back for the terminator, so longer names are cut; a null name becomes an
    // empty one.
    size_t length = faceName ? strnlen(faceName, sizeof logFont.faceName - 1) : 0;
    std::memcpy(logFont.faceName, faceName ? faceName : "", length);
    logFont.faceName[length] = '\0';
}

std::optional<std::u16string> toWideString(const char* text, uint32_t codePage) {
    if (!text) {
        return std::nullopt;
    }
    // Must come before strlen, which would stop at the zero byte inside a unit such as 0x0041.
    if (codePage == kCodePageUtf16Le || codePage == kCodePageUtf16Be) {
        return copyUtf16(text, codePage == kCodePageUtf16Be);
    }
    std::span<const char> bytes(text, std::strlen(text));
    if (bytes.empty()) {
        return std::nullopt;
    }
    // One unit per byte is enough room: even a four-byte UTF-8 sequence becomes only two units.
    std::u16string out(bytes.size(), u'\0');
    int count = platform::multiByteToWideChar(codePage, conversionFlags(codePage), bytes, out);
    if (count <= 0) {
        count = platform::multiByteToWideChar(kCodePageAnsi, platform::kPrecomposed, bytes, out);
    }
    if (count <= 0) {
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(count));
    return out;
}

std::unique_ptr<MeasureSession> MeasureSession::open(const char* faceName, int16_t size,
                                                     uint16_t italic, uint16_t bold,
                                                     uint16_t codePage) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<MeasureSession> session(new MeasureSession());
    session->dc_ = openMeasureDC();
    if (!session->dc_) {
        return nullptr;
    }
    platform::LogFont logFont;
    buildLogFont(*session->dc_, logFont, faceName, size, italic, bold, codePage);
    session->font_ = platform::Font::create(logFont);
    if (!session->font_) {
        return nullptr;
    }
    // Selected last, since it needs both the context and the font. Both live on the heap behind
    // the session, so the references given here stay valid when the session pointer moves.
    session->selection_.emplace(*session->dc_, *session->font_);
    return session;
}

}  // namespace pdfbytes::text
