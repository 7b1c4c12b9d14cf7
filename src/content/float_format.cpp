#include "content/float_format.h"

#include <cstring>
#include <optional>
#include <span>

#include "content/float_conversion.h"
#include "util/byte_reader.h"

namespace pdfbytes::content {
namespace {

// Repeated flags are legal in printf, so a format may be longer than its
// text; nothing sensible comes near this.
constexpr size_t kLongestFormat = 4096;

// Digits of a width or precision; a value too large for any accepted
// conversion stops growing there, so it cannot overflow.
int readNumber(util::LittleEndianReader& reader) {
    constexpr int kTooLarge = kLongestGeneralPrecision + 1;
    int value = 0;
    while (reader.u8At(reader.position()) >= '0' && reader.u8At(reader.position()) <= '9') {
        int digit = reader.u8() - '0';
        value = value >= kTooLarge ? kTooLarge : value * 10 + digit;
    }
    return value;
}

bool isFloatKind(uint8_t c) {
    return c != 0 && std::strchr("fFeEgGaA", c) != nullptr;
}

// Reads one conversion after its '%'; nothing when it is not one we accept.
std::optional<FloatConversion> readConversion(util::LittleEndianReader& reader) {
    FloatConversion conversion;
    for (;;) {
        uint8_t c = reader.u8At(reader.position());
        bool* flag = c == '-'   ? &conversion.leftAlign
                     : c == '+' ? &conversion.forceSign
                     : c == ' ' ? &conversion.spaceSign
                     : c == '#' ? &conversion.alternate
                     : c == '0' ? &conversion.zeroPad
                                : nullptr;
        if (!flag) {
            break;
        }
        *flag = true;
        reader.skip(1);
    }
    conversion.width = readNumber(reader);
    if (reader.u8At(reader.position()) == '.') {
        reader.skip(1);
        conversion.precision = readNumber(reader);
    }
    // 'l' has no effect on a floating conversion; 'L' would read a long double.
    if (reader.u8At(reader.position()) == 'l') {
        reader.skip(1);
    }
    uint8_t kind = reader.u8();
    if (!isFloatKind(kind) || reader.overran()) {
        return std::nullopt;
    }
    conversion.kind = static_cast<char>(kind);
    return conversion;
}

}  // namespace

std::optional<std::string_view> hostFormatText(const char* format) {
    size_t length = strnlen(format, kLongestFormat);
    if (length == kLongestFormat) {
        return std::nullopt;
    }
    return std::string_view(format, length);
}

FormatOutcome formatFloats(std::string_view format, const std::array<double, kFormatValues>& values,
                           TextArea& out) {
    util::LittleEndianReader reader(
        std::span(reinterpret_cast<const uint8_t*>(format.data()), format.size()));
    size_t used = 0;
    while (!reader.atEnd()) {
        char c = static_cast<char>(reader.u8());
        if (c != '%') {
            out.append(std::string_view(&c, 1));
            continue;
        }
        if (reader.u8At(reader.position()) == '%' && !reader.atEnd()) {
            reader.skip(1);
            out.append("%");
            continue;
        }
        std::optional<FloatConversion> conversion = readConversion(reader);
        if (!conversion || used == kFormatValues) {
            return FormatOutcome::RefusedFormat;
        }
        appendConversion(out, *conversion, values[used++]);
    }
    return out.overflowed() ? FormatOutcome::TooLong : FormatOutcome::Formatted;
}

}  // namespace pdfbytes::content
