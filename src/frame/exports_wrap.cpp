// Word wrap and trim: text measured with a font built from the host's
// arguments. The byte variants give UTF-8 and UTF-16 text to the wide ones.
#include "frame/export_guard.h"
#include "pdfbytes.h"
#include "text/fitted_text.h"

using pdfbytes::frame::guarded;
namespace text = pdfbytes::text;

namespace {

// The flags arrive signed and are cast explicitly, since brace initialisation refuses a narrowing
// conversion. A host that passes -1 for true gives 65535, which is still nonzero.
text::FontRequest fontRequest(const char* faceName, float size, int16_t italic, int16_t bold,
                              uint16_t codePage) {
    return {faceName, size, static_cast<uint16_t>(italic), static_cast<uint16_t>(bold), codePage};
}

}  // namespace

extern "C" {

// The code page decides how textBytes is read: measuresAsUtf16 sends it to the wide wrapper,
// otherwise it is wrapped byte by byte. Both routes get the same font request and write to the
// same out buffer. A nonzero rescan of either sign counts as true.
int32_t ww(const char* textBytes, const char* faceName, float size, int16_t italic, int16_t bold,
           float maxWidth, int32_t* out, int16_t rescan, uint16_t codePage, int16_t /*reserved*/) {
    return guarded<int32_t>(text::kNoMeasurement, [&] {
        const auto font = fontRequest(faceName, size, italic, bold, codePage);
        if (text::measuresAsUtf16(codePage)) {
            return text::wrapWideText(textBytes, font, maxWidth, rescan != 0, out);
        }
        return text::wrapByteText(textBytes, font, maxWidth, rescan != 0, out);
    });
}

// Goes to the wide wrapper without asking measuresAsUtf16; the code page only travels along in the
// font request.
int32_t wwW(const char* textBytes, const char* faceName, float size, int16_t italic, int16_t bold,
            float maxWidth, int32_t* out, int16_t rescan, uint16_t codePage) {
    return guarded<int32_t>(text::kNoMeasurement, [&] {
        return text::wrapWideText(textBytes, fontRequest(faceName, size, italic, bold, codePage),
                                  maxWidth, rescan != 0, out);
    });
}

// Makes the same choice by code page as ww, but has no output buffer: the result is the return
// value alone. mode is handed on as it came, and the two reserved arguments are ignored.
int32_t _qvTrimA(const char* textBytes, const char* faceName, float size, int16_t italic,
                 int16_t bold, float maxWidth, int16_t /*reserved7*/, uint16_t codePage,
                 int16_t mode, int16_t /*reserved10*/) {
    return guarded<int32_t>(text::kNoMeasurement, [&] {
        const auto font = fontRequest(faceName, size, italic, bold, codePage);
        if (text::measuresAsUtf16(codePage)) {
            return text::trimWideText(textBytes, font, maxWidth, mode);
        }
        return text::trimByteText(textBytes, font, maxWidth, mode);
    });
}

// The wide counterpart of _qvTrimA, which skips the code page test as wwW does.
int32_t _qvTrimW(const char* textBytes, const char* faceName, float size, int16_t italic,
                 int16_t bold, float maxWidth, int16_t /*reserved7*/, uint16_t codePage,
                 int16_t mode) {
    return guarded<int32_t>(text::kNoMeasurement, [&] {
        return text::trimWideText(textBytes, fontRequest(faceName, size, italic, bold, codePage),
                                  maxWidth, mode);
    });
}

}  // extern "C"
