/*
 * Measures host text with a real font, either to wrap it into lines or to trim it to a width. Each
 * of the four entry points opens a session through withSession, brings the text into byte or
 * UTF-16 form and passes it to wrapMeasured or trimMeasured. Those read the resolution from the
 * session's context and give the scan a FontExtent that asks the selected font for widths. A
 * failure at any of these stages comes back as kNoMeasurement.
 */
#include "text/fitted_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/measure_context.h"
#include "text/trim_to_width.h"
#include "text/word_wrap.h"

namespace pdfbytes::text {

namespace {

constexpr char kEllipsisByte = '\x85';

// Runs `measure` with the font selected; the whole protocol is undone
// before the result goes back.
template <class Measure>
int32_t withSession(const FontRequest& font, Measure&& measure) {
    // The session ends when this function returns, so measure may hand back only a plain number,
    // nothing that refers to the font or context.
    auto session = MeasureSession::open(font.faceName, tenTimesSize(font.size), font.italic,
                                        font.bold, font.codePage);
    return session ? measure(*session) : kNoMeasurement;
}

// The selected font's extent of a run, in pixels.
struct FontExtent {
    // Borrowed from the session, so a FontExtent must not outlive it.
    const platform::FontSelection& font;

    template <class Char>
    bool operator()(std::basic_string_view<Char> run, int32_t& cx) const {
        return font.textExtent(std::span<const Char>(run.data(), run.size()), cx);
    }
};

template <class Char>
int32_t wrapMeasured(MeasureSession& session, const TextCharacters<Char>& characters,
                     float maxWidth, bool rescan, int32_t* out) {
    const int32_t pixelsPerInchX = session.context().deviceCaps(platform::DeviceCap::LogPixelsX);
    const int32_t pixelsPerInchY = session.context().deviceCaps(platform::DeviceCap::LogPixelsY);
    platform::TextMetrics metrics;
    // Both resolutions are divisors further on, so zero must be turned away here; out is still
    // untouched at this point.
    if (pixelsPerInchX <= 0 || pixelsPerInchY <= 0 || !session.font().textMetrics(metrics)) {
        return kNoMeasurement;
    }
    // The font is ten times the requested size, so hundredths of an inch here are thousandths at
    // the real size: 160 pixels at 96 per inch give 16000 / 96 = 166. These three values are
    // already written if wrapLines fails afterwards.
    out[0] = metricUnits(metrics.height, pixelsPerInchY);
    out[1] = metricUnits(metrics.externalLeading, pixelsPerInchY);
    out[2] = metricUnits(metrics.ascent, pixelsPerInchY);
    // The caller's array must hold three values plus roomFor(text length) more; its size is not
    // passed in, so it cannot be checked here.
    LineRecords records(
        std::span<int32_t>(out + 3, LineRecords::roomFor(characters.text().size())));
    const WrapOptions options{maxWidth, rescan, pixelsPerInchX};
    if (!wrapLines(characters, options, FontExtent{session.font()}, records)) {
        return kNoMeasurement;
    }
    return static_cast<int32_t>(records.count());
}

template <class Char>
int32_t trimMeasured(MeasureSession& session, const TextCharacters<Char>& characters,
                     float maxWidth, int16_t mode) {
    const int32_t pixelsPerInch = session.context().deviceCaps(platform::DeviceCap::LogPixelsX);
    int32_t ellipsis = 0;
    // The ellipsis is measured as a single byte for both character types, with the same font as
    // the text.
    if (pixelsPerInch <= 0 ||
        !session.font().textExtent(std::span<const char>(&kEllipsisByte, 1), ellipsis)) {
        return kNoMeasurement;
    }
    // The ellipsis width is converted to the unit of maxWidth, so the two can be compared
    // directly.
    const TrimOptions options{mode, maxWidth, trimWidth(ellipsis, pixelsPerInch), pixelsPerInch};
    return trimToWidth(characters, options, FontExtent{session.font()}).value_or(kNoMeasurement);
}

// A string_view must not be built from a null pointer, so null text is measured as empty text.
std::string_view byteText(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// The converted text, or an empty one when there is nothing to convert.
std::u16string wideText(const char* text, uint16_t codePage) {
    return toWideString(text, codePage).value_or(std::u16string());
}

}  // namespace

// UTF-16 text holds zero bytes that would end a byte string early, and a UTF-8 character can span
// several bytes.
bool measuresAsUtf16(uint16_t codePage) {
    return codePage == 65001 || codePage == 1200 || codePage == 1201;
}

int16_t tenTimesSize(float size) {
    const double tenTimes = static_cast<double>(size) * 10.0;
    // NaN fails both range comparisons below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(tenTimes)) {
        return 0;
    }
    // A size of 4000 would give 40000, so it is held at 32767; 12.5 gives 125.
    if (tenTimes >= std::numeric_limits<int16_t>::max()) {
        return std::numeric_limits<int16_t>::max();
    }
    if (tenTimes <= std::numeric_limits<int16_t>::min()) {
        return std::numeric_limits<int16_t>::min();
    }
    return static_cast<int16_t>(tenTimes);
}

int32_t wrapByteText(const char* text, const FontRequest& font, float maxWidth, bool rescan,
                     int32_t* out) {
    if (!out) {
        return kNoMeasurement;
    }
    return withSession(font, [&](MeasureSession& session) {
        return wrapMeasured(session, TextCharacters<char>(byteText(text), font.codePage), maxWidth,
                            rescan, out);
    });
}

int32_t wrapWideText(const char* text, const FontRequest& font, float maxWidth, bool rescan,
                     int32_t* out) {
    if (!out) {
        return kNoMeasurement;
    }
    return withSession(font, [&](MeasureSession& session) {
        // Kept in a local so that the units stay alive until the measurement is done.
        const std::u16string units = wideText(text, font.codePage);
        return wrapMeasured(session, TextCharacters<char16_t>(units), maxWidth, rescan, out);
    });
}

int32_t trimByteText(const char* text, const FontRequest& font, float maxWidth, int16_t mode) {
    return withSession(font, [&](MeasureSession& session) {
        return trimMeasured(session, TextCharacters<char>(byteText(text), font.codePage), maxWidth,
                            mode);
    });
}

int32_t trimWideText(const char* text, const FontRequest& font, float maxWidth, int16_t mode) {
    return withSession(font, [&](MeasureSession& session) {
        const std::u16string units = wideText(text, font.codePage);
        return trimMeasured(session, TextCharacters<char16_t>(units), maxWidth, mode);
    });
}

}  // namespace pdfbytes::text
