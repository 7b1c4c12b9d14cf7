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
#include "text/trim_to_width.h"
#include "text/word_wrap.h"

namespace pdfbytes::text {

namespace {

// Runs `measure` with a font for the request, lent to this call alone.
template <class Measure>
int32_t withFont(const FontRequest& request, Measure&& measure) {
    FontLease font = measuredFont(request);
    return font ? measure(*font) : kNoMeasurement;
}

template <class Char>
int32_t wrapMeasured(MeasuredFont& font, const TextCharacters<Char>& characters, float maxWidth,
                     bool rescan, int32_t* out) {
    const int32_t pixelsPerInchX = font.pixelsPerInchX();
    const int32_t pixelsPerInchY = font.pixelsPerInchY();
    platform::TextMetrics metrics;
    if (pixelsPerInchX <= 0 || pixelsPerInchY <= 0 || !font.textMetrics(metrics)) {
        return kNoMeasurement;
    }
    out[0] = metricUnits(metrics.height, pixelsPerInchY);
    out[1] = metricUnits(metrics.externalLeading, pixelsPerInchY);
    out[2] = metricUnits(metrics.ascent, pixelsPerInchY);
    LineRecords records(
        std::span<int32_t>(out + 3, LineRecords::roomFor(characters.text().size())));
    const WrapOptions options{maxWidth, rescan, pixelsPerInchX};
    if (!wrapLines(characters, options, RunningExtent<Char>(font, characters), records)) {
        return kNoMeasurement;
    }
    return static_cast<int32_t>(records.count());
}

template <class Char>
int32_t trimMeasured(MeasuredFont& font, const TextCharacters<Char>& characters, float maxWidth,
                     int16_t mode) {
    const int32_t pixelsPerInch = font.pixelsPerInchX();
    int32_t ellipsis = 0;
    if (pixelsPerInch <= 0 || !font.ellipsisExtent(ellipsis)) {
        return kNoMeasurement;
    }
    const TrimOptions options{mode, maxWidth, trimWidth(ellipsis, pixelsPerInch), pixelsPerInch};
    return trimToWidth(characters, options, RunningExtent<Char>(font, characters))
        .value_or(kNoMeasurement);
}

std::string_view byteText(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

// The converted text, or an empty one when there is nothing to convert.
std::u16string wideText(const char* text, uint16_t codePage) {
    return toWideString(text, codePage).value_or(std::u16string());
}

}  // namespace

bool measuresAsUtf16(uint16_t codePage) {
    return codePage == 65001 || codePage == 1200 || codePage == 1201;
}

int16_t tenTimesSize(float size) {
    const double tenTimes = static_cast<double>(size) * 10.0;
    if (std::isnan(tenTimes)) {
        return 0;
    }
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
        return wrapMeasured(measured, TextCharacters<char>(byteText(text), font.codePage), maxWidth,
                            rescan, out);
    });
}

int32_t wrapWideText(const char* text, const FontRequest& font, float maxWidth, bool rescan,
                     int32_t* out) {
    if (!out) {
        return kNoMeasurement;
    }
    return withFont(font, [&](MeasuredFont& measured) {
        const std::u16string units = wideText(text, font.codePage);
        return wrapMeasured(measured, TextCharacters<char16_t>(units), maxWidth, rescan, out);
    });
}

int32_t trimByteText(const char* text, const FontRequest& font, float maxWidth, int16_t mode) {
    return withFont(font, [&](MeasuredFont& measured) {
        return trimMeasured(measured, TextCharacters<char>(byteText(text), font.codePage), maxWidth,
                            mode);
    });
}

int32_t trimWideText(const char* text, const FontRequest& font, float maxWidth, int16_t mode) {
    return withFont(font, [&](MeasuredFont& measured) {
        const std::u16string units = wideText(text, font.codePage);
        return trimMeasured(measured, TextCharacters<char16_t>(units), maxWidth, mode);
    });
}

}  // namespace pdfbytes::text
