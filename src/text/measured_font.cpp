/*
 * Measures one font and remembers each answer, so that later runs can be summed from numbers
 * already known. Opening copies the request, reads the screen resolution and tests on a sample
 * string whether extents add up. Every later question looks in its own store first and falls back
 * to runExtent, which makes the platform session again if an earlier call has dropped it. The byte
 * tables rest on the per-character stores and are refused as a whole when one byte breaks their
 * assumptions.
 */
#include "text/measured_font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "text/fitted_text.h"
#include "text/measure_units.h"
#include "text/text_characters.h"

namespace pdfbytes::text {

namespace {

constexpr char kEllipsisByte = '\x85';

// Pairs that kerning or shaping would set closer than their parts: a font
// whose extents do not add up on them is measured run by run.
constexpr std::string_view kPairSample = "AVAWAYTo Ta Wa Yo LT fi ffl r. \"A\" 11 1/4 -7";

// Supplementary characters are rare; beyond this many distinct ones they are
// measured each time rather than remembered, so the table stays small.
constexpr size_t kMostPairs = 4096;

// Single-byte code pages whose conversion to UTF-16 takes each byte to one
// unit of its own whatever its neighbours: they hold no combining mark that a
// precomposing conversion could join to the letter before it.
constexpr uint16_t kOneUnitPerByte[] = {1250, 1251, 1252, 1253, 1254, 1257};

bool convertsBytesSingly(uint16_t codePage) {
    return std::find(std::begin(kOneUnitPerByte), std::end(kOneUnitPerByte), codePage) !=
           std::end(kOneUnitPerByte);
}

// One lead byte is enough to rule out a table by byte, since a two-byte character is not the sum
// of two separately measured bytes.
bool hasLeadBytes(uint16_t codePage) {
    const LeadByteTable& leads = leadBytesOf(codePage);
    return std::find(leads.begin(), leads.end(), true) != leads.end();
}

bool isSurrogate(char16_t unit) {
    return unit >= 0xd800 && unit <= 0xdfff;
}

}  // namespace

std::unique_ptr<MeasuredFont> MeasuredFont::open(const FontRequest& request, FontUse use) {
    std::unique_ptr<MeasuredFont> font(new MeasuredFont());
    if (request.faceName) {
        // At most 31 bytes are copied into the zeroed array of 32, so a terminator remains however
        // long the name is.
        std::memcpy(font->faceName_.data(), request.faceName,
                    strnlen(request.faceName, font->faceName_.size() - 1));
    }
    font->tenTimes_ = tenTimesSize(request.size);
    font->italic_ = request.italic;
    font->bold_ = request.bold;
    font->codePage_ = request.codePage;
    font->tables_ = use == FontUse::Kept;
    if (!font->openSession()) {
        return nullptr;
    }
    auto& dc = font->session_->context();
    // The resolution is kept so that widths can still be computed after endCall has released the
    // context.
    font->pixelsPerInchX_ = dc.deviceCaps(platform::DeviceCap::LogPixelsX);
    font->pixelsPerInchY_ = dc.deviceCaps(platform::DeviceCap::LogPixelsY);
    // The array has no initializer of its own; byteExtent would take garbage for a known extent if
    // this did not come first.
    font->byteExtents_.fill(kUnknown);
    // With OneCallWhole both flags stay false, which also keeps the byte tables from being built.
    if (use != FontUse::OneCallWhole) {
        const std::u16string wide(kPairSample.begin(), kPairSample.end());
        font->sumsUnits_ = font->addsUp(std::u16string_view(wide));
        font->sumsBytes_ = font->session_->font().readsBytesSingly() && font->addsUp(kPairSample);
    }
    return font;
}

// Does nothing while a session is open. After endCall it builds a new one from the stored request,
// and a failed attempt is tried again at the next measurement.
bool MeasuredFont::openSession() {
    if (!session_) {
        session_ = MeasureSession::open(faceName_.data(), tenTimes_, italic_, bold_, codePage_);
    }
    return session_ != nullptr;
}

bool MeasuredFont::textMetrics(platform::TextMetrics& out) {
    if (!metrics_) {
        platform::TextMetrics metrics;
        if (!openSession() || !session_->font().textMetrics(metrics)) {
            return false;
        }
        // Stored only after success, so a failure is not remembered and the next call asks again.
        metrics_ = metrics;
    }
    out = *metrics_;
    return true;
}

bool MeasuredFont::ellipsisExtent(int32_t& cx) {
    if (!ellipsis_) {
        int32_t measured = 0;
        if (!runExtent(std::span<const char>(&kEllipsisByte, 1), measured)) {
            return false;
        }
        ellipsis_ = measured;
    }
    cx = *ellipsis_;
    return true;
}

bool MeasuredFont::ellipsisWidth(float& width) {
    if (!ellipsisWidth_) {
        int32_t cx = 0;
        if (!ellipsisExtent(cx)) {
            return false;
        }
        ellipsisWidth_ = trimWidth(cx, pixelsPerInchX_);
    }
    width = *ellipsisWidth_;
    return true;
}

bool MeasuredFont::pairExtent(char16_t high, char16_t low, int32_t& cx) {
    // The high unit fills the upper 16 bits: D83D and DE00 give the key D83DDE00. Widening before
    // the shift keeps it out of signed arithmetic.
    const uint32_t key = static_cast<uint32_t>(high) << 16 | low;
    if (auto found = pairExtents_.find(key); found != pairExtents_.end()) {
        cx = found->second;
        return true;
    }
    const char16_t pair[2] = {high, low};
    if (!runExtent(std::span<const char16_t>(pair, 2), cx)) {
        return false;
    }
    if (pairExtents_.size() < kMostPairs) {
        pairExtents_.emplace(key, cx);
    }
    return true;
}

bool MeasuredFont::runExtent(std::span<const char> run, int32_t& cx) {
    return openSession() && session_->font().textExtent(run, cx);
}

bool MeasuredFont::runExtent(std::span<const char16_t> run, int32_t& cx) {
    return openSession() && session_->font().textExtent(run, cx);
}

bool MeasuredFont::measureUnit(char16_t unit, int32_t& cx) {
    if (!runExtent(std::span<const char16_t>(&unit, 1), cx)) {
        return false;
    }
    // The high byte picks a page of 256 extents and the low byte the entry: 20AC is entry AC of
    // page 20. Pages are made on first use, so a text in one script allocates few of them.
    auto& page = unitPages_[unit >> 8];
    if (!page) {
        page = std::make_unique<Page>();
        page->fill(kUnknown);
    }
    (*page)[unit & 0xFF] = cx;
    return true;
}

// Compares the sample measured whole with its characters measured alone. If A and V take 10 pixels
// each but the pair is kerned to 18, the sums differ and the answer is no. A failed measurement
// also counts as no.
template <class Char>
bool MeasuredFont::addsUp(std::basic_string_view<Char> sample) {
    int32_t whole = 0;
    if (!runExtent(std::span<const Char>(sample.data(), sample.size()), whole)) {
        return false;
    }
    int64_t sum = 0;
    for (size_t i = 0; i < sample.size(); ++i) {
        int32_t cx = 0;
        if (!runExtent(std::span<const Char>(sample.data() + i, 1), cx)) {
            return false;
        }
        sum += cx;
    }
    return sum == whole;
}

template <class Width>
int64_t MeasuredFont::remembered(Fitting& fitting, float limit, int32_t pixelsPerInch,
                                 Width&& width) {
    uint32_t bits = 0;
    // The limit is compared by its bits, so that a NaN limit, which never equals itself as a
    // float, is still recognized the next time.
    std::memcpy(&bits, &limit, sizeof bits);
    if (!fitting.known || fitting.limitBits != bits) {
        fitting = Fitting{true, bits, largestFitting(width, limit, pixelsPerInch)};
    }
    return fitting.cx;
}

// At 96 pixels per inch a limit of 100 gives 96, because 97 pixels already come to about 101.04.
// Trim rounds differently and so keeps a separate store.
int64_t MeasuredFont::wrapFitting(float limit) {
    const int32_t pixelsPerInch = pixelsPerInchX_;
    return remembered(wrapFitting_, limit, pixelsPerInch,
                      [&](int32_t cx) { return wrapWidth(cx, pixelsPerInch); });
}

int64_t MeasuredFont::trimFitting(float limit) {
    const int32_t pixelsPerInch = pixelsPerInchX_;
    return remembered(trimFitting_, limit, pixelsPerInch,
                      [&](int32_t cx) { return trimWidth(cx, pixelsPerInch); });
}

const ByteAdvances* MeasuredFont::byteAdvances() {
    if (!bytes_.tried) {
        // Set before the attempt, so a font that fails the conditions or a measurement is not put
        // through up to 255 measurements on every call.
        bytes_.tried = true;
        if (tables_ && sumsBytes_ && !hasLeadBytes(codePage_)) {
            bytes_.advances = measureBytes();
        }
    }
    return bytes_.advances ? &*bytes_.advances : nullptr;
}

const ByteAdvances* MeasuredFont::convertedByteAdvances() {
    if (!convertedBytes_.tried) {
        convertedBytes_.tried = true;
        // Here the extents of UTF-16 units must add up, not those of bytes, because the converted
        // text is what gets measured.
        if (tables_ && sumsUnits_ && convertsBytesSingly(codePage_)) {
            convertedBytes_.advances = measureConvertedBytes();
        }
    }
    return convertedBytes_.advances ? &*convertedBytes_.advances : nullptr;
}

// A text holds no zero byte, so the table starts at 1. An extent below zero
// would let a sum fall where the running sums give up; none is taken.
std::optional<ByteAdvances> MeasuredFont::measureBytes() {
    ByteAdvances table;
    for (unsigned byte = 1; byte < 256; ++byte) {
        int32_t& cx = table.cx[byte];
        // Extents measured before a refusal stay in the font's own store, so that work is not
        // lost.
        if (!byteExtent(static_cast<uint8_t>(byte), cx) || cx < 0) {
            return std::nullopt;
        }
        table.largest = std::max(table.largest, cx);
    }
    return table;
}

// Each byte converted alone gives one unit, and all of them converted at
// once give the same units in order.
std::optional<ByteAdvances> MeasuredFont::measureConvertedBytes() {
    std::string everyByte;
    std::u16string units;
    for (unsigned byte = 1; byte < 256; ++byte) {
        const char alone[2] = {static_cast<char>(byte), '\0'};
        const auto unit = toWideString(alone, codePage_);
        // Half of a surrogate pair has no extent of its own to stand for the byte.
        if (!unit || unit->size() != 1 || isSurrogate((*unit)[0])) {
            return std::nullopt;
        }
        everyByte += alone[0];
        units += (*unit)[0];
    }
    // Catches a conversion in which neighbours influence each other. A failed conversion gives an
    // empty optional, which also compares unequal and refuses the table.
    if (toWideString(everyByte.c_str(), codePage_) != units) {
        return std::nullopt;
    }
    ByteAdvances table;
    for (unsigned byte = 1; byte < 256; ++byte) {
        int32_t& cx = table.cx[byte];
        // The units start at byte 1, hence the offset: byte 41 hex has its unit at index 40 hex.
        if (!unitExtent(units[byte - 1], cx) || cx < 0) {
            return std::nullopt;
        }
        table.largest = std::max(table.largest, cx);
    }
    return table;
}

}  // namespace pdfbytes::text
