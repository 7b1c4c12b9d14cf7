// The wrap and trim scans over any text, code page and limit, with a measure
// whose widths vary per character: every record stays inside the text and
// in order, there are never more than n + 1 of them, and every trim count
// lies within the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "text/trim_to_width.h"
#include "text/word_wrap.h"

namespace {

using namespace pdfbytes::text;

// Exactly eight entries, so the three-bit index taken from the flags byte can never run past the
// end.
constexpr uint16_t kCodePages[] = {1252, 932, 936, 949, 950, 1361, 1255, 65001};

// Each character measures 0 to 22 units from its value alone, so zero-width characters occur and a
// run's width is the sum of its characters.
struct VaryingMeasure {
    template <class Char>
    bool operator()(std::basic_string_view<Char> run, int32_t& cx) const {
        int64_t sum = 0;
        for (Char c : run) {
            sum += static_cast<int64_t>(unitValue(c) % 23);
        }
        cx = static_cast<int32_t>(sum);
        return true;
    }
};

void checkRecords(const std::vector<int32_t>& room, const LineRecords& records, size_t n) {
    if (records.overflowed() || records.count() > n + 1) {
        std::abort();
    }
    int32_t previousLast = 0;
    for (size_t k = 0; k < records.count(); ++k) {
        const int32_t first = room[3 * k];
        const int32_t last = room[3 * k + 1];
        if (first < 1 || last > static_cast<int32_t>(n) || first > last + 1 ||
            first <= previousLast) {
            std::abort();
        }
        previousLast = last;
    }
}

template <class Char>
void run(const TextCharacters<Char>& characters, float maxWidth, bool rescan, int16_t mode) {
    const size_t n = characters.text().size();
    std::vector<int32_t> room(LineRecords::roomFor(n));
    LineRecords records(room);
    if (!wrapLines(characters, WrapOptions{maxWidth, rescan, 96}, VaryingMeasure{}, records)) {
        std::abort();
    }
    checkRecords(room, records, n);

    const auto trimmed =
        trimToWidth(characters, TrimOptions{mode, maxWidth, 7.0f, 96}, VaryingMeasure{});
    if (!trimmed) {
        std::abort();
    }
    if (mode != 5 && (*trimmed < 0 || *trimmed > static_cast<int32_t>(n))) {
        std::abort();
    }
    // Mode 5 packs head * 100000 + tail: 300002 means 3 leading and 2 trailing characters, so the
    // text needs at least 5. Results of 0 and -1 carry no counts and are skipped.
    if (mode == 5 && *trimmed > 0 &&
        *trimmed / 100000 + *trimmed % 100000 > static_cast<int32_t>(n)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const uint8_t flags = data[0];
    const float maxWidth = static_cast<float>(data[1]) * 4.0f;
    const bool rescan = flags & 1;
    // Bit 0 is rescan, bits 1-3 the mode and bits 4-6 the code page: flags 0x5A gives no rescan,
    // mode 5 and code page 1361.
    const auto mode = static_cast<int16_t>((flags >> 1) & 7);
    const uint16_t codePage = kCodePages[(flags >> 4) & 7];
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    bytes = bytes.substr(0, bytes.find('\0'));
    run(TextCharacters<char>(bytes, codePage), maxWidth, rescan, mode);

    std::u16string units;
    // Units are little-endian pairs; an odd last byte is dropped, and zero units stay in the text,
    // unlike in the byte pass.
    for (size_t i = 2; i + 1 < size; i += 2) {
        units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    run(TextCharacters<char16_t>(units), maxWidth, rescan, mode);
    return 0;
}
