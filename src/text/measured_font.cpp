#include "text/measured_font.h"

#include <span>
#include <string>

#include "text/fitted_text.h"

namespace pdfbytes::text {

namespace {

constexpr char kEllipsisByte = '\x85';

// Pairs that kerning or shaping would set closer than their parts: a font
// whose extents do not add up on them is measured run by run.
constexpr std::string_view kPairSample = "AVAWAYTo Ta Wa Yo LT fi ffl r. \"A\" 11 1/4 -7";

// Supplementary characters are rare; beyond this many distinct ones they are
// measured each time rather than remembered, so the table stays small.
constexpr size_t kMostPairs = 4096;

}  // namespace

std::unique_ptr<MeasuredFont> MeasuredFont::open(const FontRequest& request, bool summing) {
    std::unique_ptr<MeasuredFont> font(new MeasuredFont());
    font->session_ = MeasureSession::open(request.faceName, tenTimesSize(request.size),
                                          request.italic, request.bold, request.codePage);
    if (!font->session_) {
        return nullptr;
    }
    auto& dc = font->session_->context();
    font->pixelsPerInchX_ = dc.deviceCaps(platform::DeviceCap::LogPixelsX);
    font->pixelsPerInchY_ = dc.deviceCaps(platform::DeviceCap::LogPixelsY);
    font->byteExtents_.fill(kUnknown);
    if (summing) {
        const std::u16string wide(kPairSample.begin(), kPairSample.end());
        font->sumsUnits_ = font->addsUp(std::u16string_view(wide));
        font->sumsBytes_ = font->font().readsBytesSingly() && font->addsUp(kPairSample);
    }
    return font;
}

bool MeasuredFont::textMetrics(platform::TextMetrics& out) {
    if (!metrics_) {
        platform::TextMetrics metrics;
        if (!font().textMetrics(metrics)) {
            return false;
        }
        metrics_ = metrics;
    }
    out = *metrics_;
    return true;
}

bool MeasuredFont::ellipsisExtent(int32_t& cx) {
    if (!ellipsis_) {
        int32_t measured = 0;
        if (!measure(std::string_view(&kEllipsisByte, 1), measured)) {
            return false;
        }
        ellipsis_ = measured;
    }
    cx = *ellipsis_;
    return true;
}

bool MeasuredFont::pairExtent(char16_t high, char16_t low, int32_t& cx) {
    const uint32_t key = static_cast<uint32_t>(high) << 16 | low;
    if (auto found = pairExtents_.find(key); found != pairExtents_.end()) {
        cx = found->second;
        return true;
    }
    const char16_t pair[2] = {high, low};
    if (!measure(std::u16string_view(pair, 2), cx)) {
        return false;
    }
    if (pairExtents_.size() < kMostPairs) {
        pairExtents_.emplace(key, cx);
    }
    return true;
}

bool MeasuredFont::measure(std::string_view run, int32_t& cx) const {
    return font().textExtent(std::span<const char>(run.data(), run.size()), cx);
}

bool MeasuredFont::measure(std::u16string_view run, int32_t& cx) const {
    return font().textExtent(std::span<const char16_t>(run.data(), run.size()), cx);
}

bool MeasuredFont::measureUnit(char16_t unit, int32_t& cx) {
    if (!measure(std::u16string_view(&unit, 1), cx)) {
        return false;
    }
    auto& page = unitPages_[unit >> 8];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(kUnknown);
    }
    (*page)[unit & 0xFF] = cx;
    return true;
}

template <class Char>
bool MeasuredFont::addsUp(std::basic_string_view<Char> sample) const {
    int32_t whole = 0;
    if (!measure(sample, whole)) {
        return false;
    }
    int64_t sum = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        int32_t cx = 0;
        if (!measure(sample.substr(i, 1), cx)) {
            return false;
        }
        sum += cx;
    }
    return sum == whole;
}

}  // namespace pdfbytes::text
