// The checked formatter on host formats: whatever the bytes, it must not
// read or write out of bounds, must stay within 399 characters, and what it
// accepts must come out as the C library's printf prints it (differential
// against glibc, in the C locale).
//
// Input: four single-precision values (16 bytes), then the format text.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "content/float_format.h"

namespace {

bool glibcLeavesTheStandard(std::string_view format) {
    // glibc drops the zeros that "%#g" must keep when rounding carries into a
    // new digit ("1.e+06" for 999999.5).
    return format.find('#') != std::string_view::npos &&
           format.find_first_of("gG") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::array<float, 4> floats{};
    size_t valueBytes = size < sizeof floats ? size : sizeof floats;
    std::memcpy(floats.data(), data, valueBytes);
    std::string_view rest(reinterpret_cast<const char*>(data) + valueBytes, size - valueBytes);
    std::string format(rest.substr(0, rest.find('\0')));  // as the host's text ends

    const std::array<double, 4> values = {floats[0], floats[1], floats[2], floats[3]};
    pdfbytes::content::TextArea area;
    auto outcome = pdfbytes::content::formatFloats(format, values, area);
    if (area.size() > pdfbytes::content::TextArea::kLimit) {
        std::abort();
    }
    if (outcome != pdfbytes::content::FormatOutcome::Formatted || glibcLeavesTheStandard(format)) {
        return 0;
    }
    // Accepted: only floating conversions, at most four, so printf reads
    // exactly the doubles given.
    char expected[4096];
    int n = std::snprintf(expected, sizeof expected, format.c_str(), values[0], values[1],
                          values[2], values[3]);
    if (n < 0 || static_cast<size_t>(n) != area.size() ||
        std::memcmp(expected, area.view().data(), area.size()) != 0) {
        std::fprintf(stderr, "format \"%s\": printf \"%s\", ours \"%.*s\"\n", format.c_str(),
                     expected, static_cast<int>(area.size()), area.view().data());
        std::abort();
    }
    return 0;
}
