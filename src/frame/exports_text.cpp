// Exports of the text services that need no font: line reordering, Arabic
// presentation forms and the code maps of embedded fonts.
#include <span>

#include "frame/export_guard.h"
#include "pdfbytes.h"
#include "text/arabic_forms.h"
#include "text/bidi_reorder.h"
#include "text/mus_string.h"

using pdfbytes::frame::guarded;
namespace text = pdfbytes::text;

namespace {

// The count is cleared before the input is checked, so a null buffer or a count of zero or less
// reports 0 units. The return value is 0 either way, and the host learns the result from outCount
// alone. Being a template, it takes either shaping function the two toforms exports pass. outCount
// is output only here, unlike in unshapeExport, and dst is handed on without a size.
template <class Shape>
int32_t shapeExport(const uint16_t* src, int32_t count, uint16_t* dst, int32_t* outCount,
                    Shape shape) {
    return guarded<int32_t>(0, [&] {
        if (!outCount) {
            return 0;
        }
        *outCount = 0;
        if (count > 0 && src && dst) {
            *outCount = static_cast<int32_t>(
                shape(std::span<const uint16_t>(src, static_cast<size_t>(count)), dst));
        }
        return 0;
    });
}

// outCount works both ways: on entry it holds the room in dst, on return the count that
// unshapeArabic gives.
int32_t unshapeExport(const uint16_t* src, int32_t count, uint16_t* dst, int32_t* outCount,
                      text::LamAlefOrder order) {
    return guarded<int32_t>(0, [&] {
        if (!outCount) {
            return 0;
        }
        // Must be read before outCount is overwritten below. A null dst or a negative count gives
        // room 0, so the output span is empty instead of huge: -1 cast straight to size_t would be
        // the largest size there is.
        const size_t room = dst && *outCount > 0 ? static_cast<size_t>(*outCount) : 0;
        std::span<const uint16_t> units;
        // Without usable input the span stays empty, but the call still runs and its result still
        // replaces the host's room value.
        if (src && count > 0) {
            units = std::span<const uint16_t>(src, static_cast<size_t>(count));
        }
        *outCount =
            static_cast<int32_t>(text::unshapeArabic(units, std::span<uint16_t>(dst, room), order));
        return 0;
    });
}

}  // namespace

extern "C" {

int32_t formatBIDIString(const char* src, int32_t len, char* dst, int32_t codePage) {
    if (len <= 0 || !src || !dst) {
        return 0;
    }
    // The bytes are viewed as unsigned because plain char may be signed, which would make values
    // from 0x80 up negative.
    return guarded<int32_t>(0, [&] {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(src),
                                             static_cast<size_t>(len));
        return static_cast<int32_t>(
            text::reorderBidiLine(bytes, reinterpret_cast<uint8_t*>(dst), codePage));
    });
}

int32_t _arabic_toformsb_ltr(const uint16_t* src, int32_t count, uint16_t* dst, int32_t* outCount) {
    return shapeExport(src, count, dst, outCount, text::shapeArabicLogical<uint16_t>);
}

int32_t _arabic_toformsb_rtl(const uint16_t* src, int32_t count, uint16_t* dst, int32_t* outCount) {
    return shapeExport(src, count, dst, outCount, text::shapeArabicReversed<uint16_t>);
}

int32_t _arabic_fromformsb_ltr(const uint16_t* src, int32_t count, uint16_t* dst,
                               int32_t* outCount) {
    return unshapeExport(src, count, dst, outCount, text::LamAlefOrder::LamFirst);
}

// Differs from the ltr export only in the order in which a lam-alef pair is written out: alef
// comes first here.
int32_t _arabic_fromformsb_rtl(const uint16_t* src, int32_t count, uint16_t* dst,
                               int32_t* outCount) {
    return unshapeExport(src, count, dst, outCount, text::LamAlefOrder::AlefFirst);
}

// Returns 0 whatever createFontMaps does; the results travel through the two handle pointers,
// which are passed on unchecked.
int32_t _mo_MUSInit(int32_t* codeMapHandle, int32_t* glyphMapHandle, int32_t wide) {
    return guarded<int32_t>(0, [&] {
        text::createFontMaps(codeMapHandle, glyphMapHandle, wide);
        return 0;
    });
}

// Takes the handles by value, so the host's own variables still hold the old numbers afterwards.
int32_t _mo_MUSRelease(int32_t codeMap, int32_t glyphMap, int32_t wide) {
    return guarded<int32_t>(0, [&] {
        text::releaseFontMaps(codeMap, glyphMap, wide);
        return 0;
    });
}

int32_t _mo_MakeUnicodeString(const char* textBytes, int32_t byteCount, int32_t* codeMapHandle,
                              int32_t* counter, char* out, int32_t /*reserved6*/, int32_t codePage,
                              int32_t wide, int32_t* glyphMapHandle) {
    return guarded<int32_t>(0, [&] {
        // Both pointers are dereferenced in the call below, so either one being null ends the call
        // with 0.
        if (!codeMapHandle || !counter) {
            return 0;
        }
        std::span<const char> bytes;
        // A null out also empties the text. makeUnicodeString is still called then, with no bytes
        // to convert.
        if (byteCount > 0 && textBytes && out) {
            bytes = std::span<const char>(textBytes, static_cast<size_t>(byteCount));
        }
        // A missing glyph map handle becomes 0, an id that the handle registry never resolves.
        return text::makeUnicodeString(bytes, *codeMapHandle, *counter, out, codePage, wide,
                                       glyphMapHandle ? *glyphMapHandle : 0);
    });
}

int32_t _mo_ToUnicode(const char* textBytes, int32_t byteCount, uint8_t* out, int32_t codePage) {
    return guarded<int32_t>(0, [&] {
        if (byteCount <= 0 || !textBytes || !out) {
            return 0;
        }
        return text::toBigEndianUtf16(
            std::span<const char>(textBytes, static_cast<size_t>(byteCount)), codePage, out);
    });
}

}  // extern "C"
