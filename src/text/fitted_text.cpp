/*
 * Measures text against a maximum width for four entry points: wrapping into line records or
 * trimming to a count, each on bytes as given or on their UTF-16 conversion. Each call borrows a
 * measured font and then takes one of two paths. The short path adds up entries of a per-byte
 * advance table; the scan, which works through RunningExtent on the font, takes over when that
 * table is missing or does not suit the text. Both paths share their setup, so they differ only in
 * how the lines or the count are found, and a failure comes back as kNoMeasurement.
 */
#include "text/fitted_text.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/measured_font_cache.h"
#include "text/running_extent.h"
#include "text/summed_trim.h"
#include "text/summed_wrap.h"
#include "text/trim_to_width.h"
#include "text/word_wrap.h"

namespace pdfbytes::text {

namespace {

// Runs `measure` with a font for the request, lent to this call alone.
template <class Measure>
int32_t withFont(const FontRequest& request, Measure&& measure) {
    // The lease is a local and so is held until measure has returned. With an empty lease measure
    // never runs, and a wrap leaves out untouched.
    FontLease font = measuredFont(request);
    return font ? measure(*font) : kNoMeasurement;
}

// The font's metrics in out[0..2], then the records that `lines(options,
// records)` writes for a text of `length` units.
template <class Lines>
int32_t wrapMeasured(MeasuredFont& font, size_t length, float maxWidth, bool rescan, int32_t* out,
                     Lines&& lines) {
    const int32_t pixelsPerInchX = font.pixelsPerInchX();
    const int32_t pixelsPerInchY = font.pixelsPerInchY();
    platform::TextMetrics metrics;
    // Checked before the first write: a failure here leaves out as it was, whereas a failure of
    // lines below comes after out[0..2] are set.
    if (pixelsPerInchX <= 0 || pixelsPerInchY <= 0 || !font.textMetrics(metrics)) {
        return kNoMeasurement;
    }
    out[0] = metricUnits(metrics.height, pixelsPerInchY);
    out[1] = metricUnits(metrics.externalLeading, pixelsPerInchY);
    out[2] = metricUnits(metrics.ascent, pixelsPerInchY);
    // The records start behind the three metrics, so the caller's out must hold 3 +
    // LineRecords::roomFor(length) values; no size comes with the pointer to check that against.
    LineRecords records(std::span<int32_t>(out + 3, LineRecords::roomFor(length)));
    const WrapOptions options{maxWidth, rescan, pixelsPerInchX};
    if (!lines(options, records)) {
        return kNoMeasurement;
    }
    return static_cast<int32_t>(records.count());
}

template <class Char>
int32_t wrapScanned(MeasuredFont& font, const TextCharacters<Char>& characters, float maxWidth,
                    bool rescan, int32_t* out) {
    return wrapMeasured(font, characters.text().size(), maxWidth, rescan, out,
                        [&](const WrapOptions& options, LineRecords& records) {
                            return wrapLines(characters, options,
                                             RunningExtent<Char>(font, characters), records);
                        });
}

int32_t wrapTabled(MeasuredFont& font, std::string_view bytes, const ByteAdvances& advances,
                   float maxWidth, bool rescan, int32_t* out) {
    return wrapMeasured(font, bytes.size(), maxWidth, rescan, out,
                        [&](const WrapOptions& options, LineRecords& records) {
                            wrapSummed(bytes, advances, options, font.wrapFitting(options.maxWidth),
                                       records);
                            // The table path reports no failure of its own: once the metrics are
                            // there, the result is a record count.
                            return true;
                        });
}

// The options of a trim, or nothing when the font gives no measure.
std::optional<TrimOptions> trimOptions(MeasuredFont& font, float maxWidth, int16_t mode) {
    const int32_t pixelsPerInch = font.pixelsPerInchX();
    float ellipsis = 0;
    if (pixelsPerInch <= 0 || !font.ellipsisWidth(ellipsis)) {
        return std::nullopt;
    }
    return TrimOptions{mode, maxWidth, ellipsis, pixelsPerInch};
}

template <class Char>
int32_t trimScanned(MeasuredFont& font, const TextCharacters<Char>& characters, float maxWidth,
                    int16_t mode) {
    const auto options = trimOptions(font, maxWidth, mode);
    if (!options) {
        return kNoMeasurement;
    }
    return trimToWidth(characters, *options, RunningExtent<Char>(font, characters))
        .value_or(kNoMeasurement);
}

// The count from the table, or nothing when the text needs the scan.
std::optional<int32_t> trimTabled(MeasuredFont& font, const char* text,
                                  const ByteAdvances* advances, float maxWidth, int16_t mode) {
    // Two different failures: nothing sends the caller on to the scan, while kNoMeasurement inside
    // the optional is final, since the scan would need the same options from the same font.
    if (!advances) {
        return std::nullopt;
    }
    const auto options = trimOptions(font, maxWidth, mode);
    if (!options) {
        return kNoMeasurement;
    }
    return trimSummed(text, *advances, *options, font.trimFitting(trim_detail::endLimit(*options)));
}

// A table that covers the text, or null.
const ByteAdvances* covering(const ByteAdvances* advances, std::string_view bytes) {
    // With a largest advance of 20, texts up to 2147483647 / 20 = 107374182 bytes are covered; a
    // longer one is scanned.
    return advances && advances->sumsFit(bytes.size()) ? advances : nullptr;
}

std::string_view byteText(const char* text) {
    // A string_view must not be built from a null pointer, so null is measured as empty text.
    // Other text ends at its first zero byte.
    return text ? std::string_view(text) : std::string_view();
}

// The converted text, or an empty one when there is nothing to convert.
std::u16string wideText(const char* text, uint16_t codePage) {
    // When toWideString gives no result, the text is measured as empty rather than reported as
    // kNoMeasurement.
    return toWideString(text, codePage).value_or(std::u16string());
}

}  // namespace

bool measuresAsUtf16(uint16_t codePage) {
    // The entry points below do not consult this; choosing the byte or the wide variant is left to
    // the caller.
    return codePage == 65001 || codePage == 1200 || codePage == 1201;
}

int16_t tenTimesSize(float size) {
    // The product is exact in double and the final cast drops the fraction: 12.5 gives 125, and
    // 0.7f, stored slightly below 0.7, gives 6.
    const double tenTimes = static_cast<double>(size) * 10.0;
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(tenTimes)) {
        return 0;
    }
    // Clamped before the cast, because converting a double outside the int16_t range is undefined:
    // a size of 5000 makes 50000 and returns 32767. Infinities end here or at the lower bound.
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
    return withFont(font, [&](MeasuredFont& measured) {
        const std::string_view bytes = byteText(text);
        if (const ByteAdvances* advances = covering(measured.byteAdvances(), bytes)) {
            return wrapTabled(measured, bytes, *advances, maxWidth, rescan, out);
        }
        return wrapScanned(measured, TextCharacters<char>(bytes, font.codePage), maxWidth, rescan,
                           out);
    });
}

int32_t wrapWideText(const char* text, const FontRequest& font, float maxWidth, bool rescan,
                     int32_t* out) {
    if (!out) {
        return kNoMeasurement;
    }
    return withFont(font, [&](MeasuredFont& measured) {
        // One byte converts to one unit: the bytes are scanned as they are.
        const std::string_view bytes = byteText(text);
        if (const ByteAdvances* advances = covering(measured.convertedByteAdvances(), bytes)) {
            return wrapTabled(measured, bytes, *advances, maxWidth, rescan, out);
        }
        // Converted only when the table cannot serve. The room needed in out now follows the
        // number of converted units, not the number of bytes.
        const std::u16string units = wideText(text, font.codePage);
        return wrapScanned(measured, TextCharacters<char16_t>(units), maxWidth, rescan, out);
    });
}

int32_t trimByteText(const char* text, const FontRequest& font, float maxWidth, int16_t mode) {
    return withFont(font, [&](MeasuredFont& measured) {
        // The test is for presence, not value, so a count of 0 is returned as an answer and does
        // not start the scan.
        if (auto count = trimTabled(measured, text, measured.byteAdvances(), maxWidth, mode)) {
            return *count;
        }
        return trimScanned(measured, TextCharacters<char>(byteText(text), font.codePage), maxWidth,
                           mode);
    });
}

int32_t trimWideText(const char* text, const FontRequest& font, float maxWidth, int16_t mode) {
    return withFont(font, [&](MeasuredFont& measured) {
        // One byte converts to one unit: the bytes are counted as they are.
        if (auto count =
                trimTabled(measured, text, measured.convertedByteAdvances(), maxWidth, mode)) {
            // A count of bytes here, of UTF-16 units from the scan below; the two agree because
            // this table is for text where each byte converts to one unit.
            return *count;
        }
        const std::u16string units = wideText(text, font.codePage);
        return trimScanned(measured, TextCharacters<char16_t>(units), maxWidth, mode);
    });
}

}  // namespace pdfbytes::text
