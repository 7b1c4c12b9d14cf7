// The content-buffer family and the string encoders.
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "content/content_buffer.h"
#include "content/float_format.h"
#include "content/format_picture.h"
#include "content/pdf_box.h"
#include "content/pdf_color.h"
#include "content/pdf_string.h"
#include "content/unicode_append.h"
#include "frame/content_handles.h"
#include "frame/export_guard.h"
#include "pdfbytes.h"

using pdfbytes::content::ContentBuffer;
using pdfbytes::frame::ContentHandles;
using pdfbytes::frame::guarded;

namespace {

// What the reading and drawing exports give for a missing handle.

ContentBuffer* findBuffer(intptr_t handle) {
    // The table keeps ownership: the pointer is good only until the handle is released.
    return ContentHandles::shared().find(handle);
}

// Host bytes for an append: nothing for a negative count, or a missing
// pointer with bytes to read.
std::optional<std::span<const uint8_t>> hostBytes(const uint8_t* data, int32_t count) {
    // A zero count passes even with a null pointer and gives an empty span, which keeps an empty
    // append apart from refused arguments.
    if (count < 0 || (count > 0 && !data)) {
        return std::nullopt;
    }
    return std::span(data, static_cast<size_t>(count));
}

// Refused arguments give 0 and leave the buffer untouched; otherwise the result is that of
// appendBytes.
int32_t appendHostBytes(ContentBuffer& buffer, const uint8_t* data, int32_t count) {
    auto bytes = hostBytes(data, count);
    return bytes ? pdfbytes::content::appendBytes(buffer, *bytes) : 0;
}

// The length is not checked here. Callers must rule out negative values first, because -1 would
// turn into an enormous size in the cast.
std::span<const uint8_t> hostSpan(const char* data, int32_t length) {
    return std::span(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length));
}

}  // namespace

extern "C" {

intptr_t _zuFSO_setup(int32_t growthQuantum) {
    // An exception must not cross the C boundary, so a failed allocation gives 0, just as a
    // refused quantum does. No buffer ever has handle 0, so the host can test for it.
    return guarded<intptr_t>(0, [&]() -> intptr_t {
        if (growthQuantum < 1) {
            return 0;
        }
        return ContentHandles::shared().add(std::make_unique<ContentBuffer>(growthQuantum));
    });
}

int32_t _zuFSO_Append(intptr_t handle, const uint8_t* data, int32_t count) {
    return guarded<int32_t>(0, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        return buffer ? appendHostBytes(*buffer, data, count) : 0;
    });
}

int32_t _zuFSO_Assign(intptr_t handle, const uint8_t* data, int32_t count) {
    return guarded<int32_t>(0, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        // The arguments are tested before the clear, so a negative count or a missing pointer
        // leaves the old content in place. A count of 0 is valid and empties the buffer.
        if (!buffer || !hostBytes(data, count)) {
            return 0;
        }
        buffer->clear();
        return appendHostBytes(*buffer, data, count);
    });
}

int32_t _zuFSO_AppendAsUnicode(intptr_t handle, const char* text, int32_t byteCount,
                               int32_t codePage) {
    return guarded<int32_t>(0, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        // Unlike the plain append, a count of 0 stops here with 0 and never reaches the
        // conversion. The test also makes the cast of the count to an unsigned size valid.
        if (!buffer || byteCount <= 0 || !text) {
            return 0;
        }
        return pdfbytes::content::appendAsUnicode(*buffer,
                                                  std::span(text, static_cast<size_t>(byteCount)),
                                                  static_cast<uint32_t>(codePage));
    });
}

int32_t _zuFSO_Deallocate(intptr_t handle) {
    return guarded<int32_t>(0, [&] {
        // The result of remove is dropped: a handle that names no buffer, such as one already
        // released, gives 0 as well.
        ContentHandles::shared().remove(handle);
        return 0;
    });
}

int32_t _zuFSO_GetInt(intptr_t handle, int32_t position) {
    return guarded<int32_t>(PDFBYTES_CONTENT_NO_SUCH_HANDLE, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        if (!buffer) {
            return PDFBYTES_CONTENT_NO_SUCH_HANDLE;
        }
        auto value = buffer->intAt(position);
        // Here -1 means that the handle was good but the buffer had no value for this position.
        return value ? static_cast<int32_t>(*value) : -1;
    });
}

int32_t _zuFSO_GetLength(intptr_t handle) {
    return guarded<int32_t>(PDFBYTES_CONTENT_NO_SUCH_HANDLE, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        // An empty buffer gives its length, while a missing handle gives the constant, so the host
        // has to compare with the constant before using the result as a size.
        return buffer ? buffer->length() : PDFBYTES_CONTENT_NO_SUCH_HANDLE;
    });
}

intptr_t _zuFSO_GetMemoryPointer(intptr_t handle) {
    return guarded<intptr_t>(PDFBYTES_CONTENT_NO_SUCH_HANDLE, [&]() -> intptr_t {
        ContentBuffer* buffer = findBuffer(handle);
        // The host gets an address and not a copy, so it must not use it once the handle is
        // released. The failure constant arrives in the same integer and has to be ruled out
        // before the value is treated as a pointer.
        return buffer ? reinterpret_cast<intptr_t>(buffer->data())
                      : PDFBYTES_CONTENT_NO_SUCH_HANDLE;
    });
}

int32_t _zuFSO_Substr(intptr_t handle, int32_t position, int32_t count, uint8_t* out) {
    return guarded<int32_t>(PDFBYTES_CONTENT_NO_SUCH_HANDLE, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        // A missing output array is answered like a missing handle, but only when there are bytes
        // to copy. A count of 0 or less goes on to copyOut, whose refusal gives -1.
        if (!buffer || (count > 0 && !out)) {
            return PDFBYTES_CONTENT_NO_SUCH_HANDLE;
        }
        return buffer->copyOut(position, count, out) ? 0 : -1;
    });
}

int32_t _zuFSO_PDF_AddBox(intptr_t handle, float x, float y, float width, float height,
                          float lineWidth, int32_t fill, int32_t fillRed, int32_t fillGreen,
                          int32_t fillBlue, int32_t borderStyle, int32_t borderRed,
                          int32_t borderGreen, int32_t borderBlue, int32_t noRectangle) {
    return guarded<int32_t>(PDFBYTES_CONTENT_NO_SUCH_HANDLE, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        if (!buffer) {
            return PDFBYTES_CONTENT_NO_SUCH_HANDLE;
        }
        // The loose arguments are gathered into one Box with their values unchanged; no range is
        // checked here. The 0 returned below says that the handle was found and nothing was
        // thrown, not that the values were sensible.
        pdfbytes::content::Box box;
        box.x = x;
        box.y = y;
        box.width = width;
        box.height = height;
        box.lineWidth = lineWidth;
        box.fill = fill;
        box.fillColor = {fillRed, fillGreen, fillBlue};
        box.borderStyle = borderStyle;
        box.borderColor = {borderRed, borderGreen, borderBlue};
        box.noRectangle = noRectangle;
        pdfbytes::content::appendBox(*buffer, box);
        return 0;
    });
}

int32_t _zuFSO_SetColor(intptr_t handle, const char* operatorText, int32_t red, int32_t green,
                        int32_t blue) {
    return guarded<int32_t>(PDFBYTES_CONTENT_NO_SUCH_HANDLE, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        if (!buffer || !operatorText) {
            return PDFBYTES_CONTENT_NO_SUCH_HANDLE;
        }
        // Only the first character of the operator text is used: "rg" passes 'r'. An empty string
        // passes its terminating zero, and appendColor decides the result.
        return pdfbytes::content::appendColor(*buffer, operatorText[0], red, green, blue);
    });
}

int32_t _zuFSO_FormatString4Float(intptr_t handle, const char* format, float a, float b, float c,
                                  float d) {
    return guarded<int32_t>(PDFBYTES_CONTENT_NO_SUCH_HANDLE, [&] {
        ContentBuffer* buffer = findBuffer(handle);
        if (!buffer || !format) {
            return PDFBYTES_CONTENT_NO_SUCH_HANDLE;
        }
        auto text = pdfbytes::content::hostFormatText(format);
        pdfbytes::content::TextArea area;
        // The text is formatted into a separate area first, so a format that is turned down gives
        // -1 with nothing appended to the buffer.
        if (!text || pdfbytes::content::formatFloats(*text, {a, b, c, d}, area) !=
                         pdfbytes::content::FormatOutcome::Formatted) {
            return -1;
        }
        return pdfbytes::content::appendBytes(*buffer, area.view());
    });
}

int32_t mkPDFString(const char* source, int32_t length, const char* lineEnd, char* out,
                    char* usedTable) {
    return guarded<int32_t>(0, [&] {
        // A length of 0 or less is refused before hostSpan casts it. The source is taken by
        // length, so zero bytes inside it do not end it.
        if (length <= 0 || !source || !out) {
            return 0;
        }
        // A string_view must not be built from a null pointer, so a missing line end becomes an
        // empty one. A given one has to end with a zero byte.
        std::string_view lineEndText = lineEnd ? std::string_view(lineEnd) : std::string_view();
        // No output size is passed, so the host must provide room for the escaped text, which can
        // be longer than the source. The used table may be null here, as it is handed on without a
        // test.
        size_t written = pdfbytes::content::escapePdfString(hostSpan(source, length), lineEndText,
                                                            reinterpret_cast<uint8_t*>(out),
                                                            reinterpret_cast<uint8_t*>(usedTable));
        return static_cast<int32_t>(written);
    });
}

int32_t convertFormatString(const char* picture, int32_t length, char* out) {
    return guarded<int32_t>(0, [&] {
        if (length <= 0 || !picture || !out) {
            return 0;
        }
        pdfbytes::content::convertPicture(hostSpan(picture, length),
                                          reinterpret_cast<uint8_t*>(out));
        // Gives back the input length as the sign of success; 0 means refused arguments or an
        // exception.
        return length;
    });
}

}  // extern "C"
