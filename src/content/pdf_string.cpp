#include "content/pdf_string.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pdfbytes::content {
namespace {

// What a byte needs: most bytes are copied as they come, in runs.
enum class ByteClass : uint8_t { Plain, Escaped, Backspace, Tab, LineFeed, CarriageReturn };

constexpr std::array<ByteClass, 256> makeClasses() {
    std::array<ByteClass, 256> classes{};
    classes['\b'] = ByteClass::Backspace;
    classes['\t'] = ByteClass::Tab;
    classes['\n'] = ByteClass::LineFeed;
    classes['\r'] = ByteClass::CarriageReturn;
    classes['('] = ByteClass::Escaped;
    classes[')'] = ByteClass::Escaped;
    classes['\\'] = ByteClass::Escaped;
    return classes;
}

constexpr std::array<ByteClass, 256> kClasses = makeClasses();

bool isPlain(uint8_t byte) {
    return kClasses[byte] == ByteClass::Plain;
}

// The position of the next byte that is not copied as it is, or the end.
// Text has few of them, so sixteen bytes are tested at once where we can.
size_t findSpecial(std::span<const uint8_t> source, size_t from) {
    size_t i = from;
#if defined(__SSE2__)
    const __m128i backspace = _mm_set1_epi8('\b');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i open = _mm_set1_epi8('(');
    const __m128i close = _mm_set1_epi8(')');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= source.size(); i += 16) {
        __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source.data() + i));
        __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, backspace), _mm_cmpeq_epi8(chunk, tab)),
                         _mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed),
                                      _mm_cmpeq_epi8(chunk, carriageReturn))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close)),
                         _mm_cmpeq_epi8(chunk, backslash)));
        int mask = _mm_movemask_epi8(hits);
        if (mask != 0) {
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    while (i < source.size() && isPlain(source[i])) {
        ++i;
    }
    return i;
}

class Output {
  public:
    explicit Output(uint8_t* out) : start_(out), at_(out) {}
    size_t written() const { return static_cast<size_t>(at_ - start_); }

    void put(std::span<const uint8_t> bytes) {
        std::memcpy(at_, bytes.data(), bytes.size());
        at_ += bytes.size();
    }
    void put(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void escape(uint8_t c) {
        at_[0] = '\\';
        at_[1] = c;
        at_ += 2;
    }

  private:
    uint8_t* start_;
    uint8_t* at_;
};

void writeSpecial(Output& out, uint8_t byte, std::string_view lineEnd) {
    switch (kClasses[byte]) {
        case ByteClass::Backspace:
            out.escape('b');
            break;
        case ByteClass::Tab:
            out.escape('t');
            break;
        case ByteClass::LineFeed:
            if (lineEnd.empty()) {
                out.escape('n');
            }
            break;
        case ByteClass::CarriageReturn:
            if (lineEnd.empty()) {
                out.escape('r');
            } else {
                out.put(lineEnd);
            }
            break;
        default:
            out.escape(byte);
            break;
    }
}

// Collected in tables of our own first: stores into the host's table could
// alias the source as far as the compiler knows, which makes it reload every
// byte; four tables keep neighbouring stores of one value apart.
void markUsed(std::span<const uint8_t> source, uint8_t* usedTable) {
    std::array<std::array<bool, kUsedTableSize>, 4> seen{};
    size_t i = 0;
    for (; i + 4 <= source.size(); i += 4) {
        seen[0][source[i]] = true;
        seen[1][source[i + 1]] = true;
        seen[2][source[i + 2]] = true;
        seen[3][source[i + 3]] = true;
    }
    for (; i < source.size(); ++i) {
        seen[0][source[i]] = true;
    }
    for (size_t value = 0; value < kUsedTableSize; ++value) {
        if (seen[0][value] || seen[1][value] || seen[2][value] || seen[3][value]) {
            usedTable[value] = '!';
        }
    }
}

}  // namespace

size_t escapePdfString(std::span<const uint8_t> source, std::string_view lineEnd, uint8_t* out,
                       uint8_t* usedTable) {
    // The first entry is the switch; marking only ever writes '!' into it,
    // so once on it stays on and one test at the start suffices.
    if (usedTable && usedTable[0] != 0) {
        markUsed(source, usedTable);
    }
    Output output(out);
    size_t runStart = 0;
    for (;;) {
        size_t special = findSpecial(source, runStart);
        output.put(source.subspan(runStart, special - runStart));
        if (special == source.size()) {
            return output.written();
        }
        writeSpecial(output, source[special], lineEnd);
        runStart = special + 1;
    }
}

}  // namespace pdfbytes::content
