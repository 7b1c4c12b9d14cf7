// std::to_chars rounds exactly (ties to even on the exact decimal value), as
// glibc's printf does; the C runtimes of Windows do not agree with it or with
// each other in every corner, and both follow the locale's decimal point. So
// the digits come from to_chars and this file adds printf's layout: sign,
// "0x", '#', the %g style choice and the field padding.
#include "content/float_conversion.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace pdfbytes::content {
namespace {

// Enough for every double at the largest precision accepted.
constexpr size_t kBodySize = 1024;

class Body {
  public:
    bool failed() const { return failed_; }
    std::string_view view() const { return {digits_, size_}; }

    void convert(double magnitude, std::chars_format format, int precision) {
        auto result = std::to_chars(digits_, digits_ + kBodySize, magnitude, format, precision);
        finish(result);
    }
    void convertShortest(double magnitude, std::chars_format format) {
        finish(std::to_chars(digits_, digits_ + kBodySize, magnitude, format));
    }
    void assign(std::string_view text) {
        text.copy(digits_, text.size());
        size_ = text.size();
    }

    size_t find(char c) const { return view().find(c); }
    void insert(size_t at, char c) {
        if (size_ == kBodySize) {
            failed_ = true;
            return;
        }
        for (size_t i = size_; i > at; --i) {
            digits_[i] = digits_[i - 1];
        }
        digits_[at] = c;
        ++size_;
    }
    void erase(size_t from, size_t count) {
        for (size_t i = from; i + count < size_; ++i) {
            digits_[i] = digits_[i + count];
        }
        size_ -= count;
    }
    void toUpper() {
        for (size_t i = 0; i < size_; ++i) {
            if (digits_[i] >= 'a' && digits_[i] <= 'z') {
                digits_[i] = static_cast<char>(digits_[i] - 'a' + 'A');
            }
        }
    }

  private:
    void finish(std::to_chars_result result) {
        if (result.ec != std::errc()) {
            failed_ = true;
            size_ = 0;
            return;
        }
        size_ = static_cast<size_t>(result.ptr - digits_);
    }

    char digits_[kBodySize];
    size_t size_ = 0;
    bool failed_ = false;
};

// '#' keeps the point even when no digit follows it; it goes before the
// exponent marker when there is one.
void ensurePoint(Body& body, char exponentMarker) {
    if (body.find('.') != std::string_view::npos) {
        return;
    }
    size_t marker = body.find(exponentMarker);
    body.insert(marker == std::string_view::npos ? body.view().size() : marker, '.');
}

// Without '#', %g drops the zeros that end the fraction, and a bare point.
void dropTrailingZeros(Body& body) {
    size_t point = body.find('.');
    if (point == std::string_view::npos) {
        return;
    }
    size_t end = body.find('e');
    if (end == std::string_view::npos) {
        end = body.view().size();
    }
    size_t last = end;
    while (last > point + 1 && body.view()[last - 1] == '0') {
        --last;
    }
    if (last == point + 1) {
        last = point;
    }
    body.erase(last, end - last);
}

int decimalExponent(const Body& scientific) {
    size_t marker = scientific.find('e');
    std::string_view digits = scientific.view().substr(marker + 1);
    int exponent = 0;
    bool negative = digits.front() == '-';
    for (char c : digits.substr(1)) {
        exponent = exponent * 10 + (c - '0');
    }
    return negative ? -exponent : exponent;
}

// %g: the e style when the exponent X (after rounding to P digits) is below
// -4 or at least P, otherwise the f style with P - 1 - X decimals.
void convertGeneral(Body& body, double magnitude, const FloatConversion& conversion) {
    int significant = conversion.precision < 0 ? 6 : conversion.precision;
    if (significant == 0) {
        significant = 1;
    }
    // Beyond the largest field only zeros could follow the digits of a
    // double from single precision, and plain %g drops those.
    if (!conversion.alternate && significant > kLargestField) {
        significant = kLargestField;
    }
    body.convert(magnitude, std::chars_format::scientific, significant - 1);
    if (body.failed()) {
        return;
    }
    int exponent = decimalExponent(body);
    if (exponent >= -4 && exponent < significant) {
        body.convert(magnitude, std::chars_format::fixed, significant - 1 - exponent);
    }
    if (conversion.alternate) {
        ensurePoint(body, 'e');
    } else {
        dropTrailingZeros(body);
    }
}

void convertFinite(Body& body, double magnitude, const FloatConversion& conversion, char kind) {
    const int precision = conversion.precision;
    switch (kind) {
        case 'f':
            body.convert(magnitude, std::chars_format::fixed, precision < 0 ? 6 : precision);
            break;
        case 'e':
            body.convert(magnitude, std::chars_format::scientific, precision < 0 ? 6 : precision);
            break;
        case 'g':
            convertGeneral(body, magnitude, conversion);
            return;
        default:  // 'a': without a precision, exactly as many digits as the value needs
            if (precision < 0) {
                body.convertShortest(magnitude, std::chars_format::hex);
            } else {
                body.convert(magnitude, std::chars_format::hex, precision);
            }
            break;
    }
    if (conversion.alternate && !body.failed()) {
        ensurePoint(body, kind == 'a' ? 'p' : 'e');
    }
}

bool precisionTooLong(const FloatConversion& conversion, char kind) {
    bool trimmed = kind == 'g' && !conversion.alternate;
    return conversion.precision > (trimmed ? kLongestGeneralPrecision : kLargestField);
}

}  // namespace

void appendConversion(TextArea& out, const FloatConversion& conversion, double value) {
    const bool upper = conversion.kind >= 'A' && conversion.kind <= 'Z';
    const char kind = upper ? static_cast<char>(conversion.kind - 'A' + 'a') : conversion.kind;
    if (conversion.width > kLargestField || precisionTooLong(conversion, kind)) {
        out.refuse();
        return;
    }
    const bool finite = std::isfinite(value);
    char sign = 0;
    if (std::signbit(value)) {  // glibc writes the sign of a NaN too
        sign = '-';
    } else if (conversion.forceSign) {
        sign = '+';
    } else if (conversion.spaceSign) {
        sign = ' ';
    }
    Body body;
    std::string_view prefix;
    if (!finite) {
        body.assign(std::isnan(value) ? "nan" : "inf");
    } else {
        convertFinite(body, std::fabs(value), conversion, kind);
        if (kind == 'a') {
            prefix = upper ? "0X" : "0x";
        }
    }
    if (body.failed()) {
        out.refuse();
        return;
    }
    if (upper) {
        body.toUpper();
    }
    const size_t used = (sign ? 1 : 0) + prefix.size() + body.view().size();
    const size_t padding =
        used < static_cast<size_t>(conversion.width) ? conversion.width - used : 0;
    // Zeros go between the sign and the digits, never into inf or nan.
    const bool zeros = conversion.zeroPad && !conversion.leftAlign && finite;
    if (!conversion.leftAlign && !zeros) {
        out.append(padding, ' ');
    }
    if (sign) {
        out.append(std::string_view(&sign, 1));
    }
    out.append(prefix);
    if (zeros) {
        out.append(padding, '0');
    }
    out.append(body.view());
    if (conversion.leftAlign) {
        out.append(padding, ' ');
    }
}

}  // namespace pdfbytes::content
