// Throughput of the text services without fonts on 1 MiB inputs: line
// reordering of Hebrew and Arabic text, Arabic shaping beside ICU's shaping
// of the same text, and the font code strings in both widths.
//
// ratio: BM_ArabicToFormsLtr | BM_IcuShapeArabic | 1.0 | ICU u_shapeArabic
// ratio: BM_FormatBidi* | - | - | (no peer)
// ratio: BM_MakeUnicodeString* | - | - | (no peer)
#include <unicode/ushape.h>

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "pdfbytes.h"
#include "text/arabic_forms.h"
#include "text/mus_string.h"

namespace {

// 1,048,576: the size of the code page texts in bytes, and halved, the number of 16-bit units in
// the UTF-16 text.
constexpr size_t kMiB = 1 << 20;

// Words of letters from `letters`, with numbers and punctuation between.
std::string wordsText(const std::string& letters, size_t size) {
    // A fixed seed makes the text the same in each run. `letters` must not be empty, because its
    // size is used as a divisor.
    std::mt19937 random(1);
    std::string text;
    while (text.size() < size) {
        // Of ten equally likely values, 0 to 6 give a word, 7 and 8 a number and 9 a punctuation
        // mark, so about 70, 20 and 10 percent of the pieces.
        const int kind = static_cast<int>(random() % 10);
        if (kind < 7) {
            // A word has 2 to 7 letters. The length is drawn once in the initialiser; drawn in the
            // condition, it would change at each step.
            for (int i = 0, n = 2 + static_cast<int>(random() % 6); i < n; ++i) {
                text += letters[random() % letters.size()];
            }
        } else if (kind < 9) {
            text += std::to_string(random() % 100000);
            // About half the numbers get a fraction, such as 4821.7, so the reordering also meets
            // separators inside digits.
            if (random() % 2) {
                text += ".";
                text += std::to_string(random() % 100);
            }
        } else {
            // Indexes the literal itself; % 3 covers its three characters and leaves out the
            // terminating zero.
            text += "(,)"[random() % 3];
        }
        text += ' ';
    }
    // The loop stops at or beyond `size`, so the last piece may be cut to give the exact length.
    text.resize(size);
    return text;
}

const std::string& hebrewText() {
    // Built on the first call and shared afterwards. The bytes are Hebrew letters in code page
    // 1255, the page BM_FormatBidiHebrew passes along.
    static const std::string text = wordsText("\xE0\xE1\xE2\xE3\xE4\xE5\xE9\xEC\xEE\xF9\xFA", kMiB);
    return text;
}

// Arabic letters of code page 1256 (alef, beh, lam, meem, noon, seen ...).
const std::string& arabicText() {
    static const std::string text =
        wordsText("\xC7\xC8\xCA\xCF\xD1\xD3\xD9\xE1\xE3\xE4\xE6\xED", kMiB);
    return text;
}

// The output buffer has the size of the input and is allocated ahead of the loop, so no allocation
// of ours is timed. `codePage` must be the one the bytes of `text` are written in.
void formatBidi(benchmark::State& state, const std::string& text, int32_t codePage) {
    std::string out(text.size(), '\0');
    for (auto _ : state) {
        formatBIDIString(text.data(), static_cast<int32_t>(text.size()), out.data(), codePage);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_FormatBidiHebrew(benchmark::State& state) {
    formatBidi(state, hebrewText(), 1255);
}
void BM_FormatBidiArabic(benchmark::State& state) {
    formatBidi(state, arabicText(), 1256);
}
BENCHMARK(BM_FormatBidiHebrew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatBidiArabic)->Unit(benchmark::kMillisecond);

// 1 MiB of UTF-16 Arabic words: letters of the shaping table (lam-alef
// pairs included), spaces and digits.
const std::vector<uint16_t>& arabicUnits() {
    static const std::vector<uint16_t> units = [] {
        std::vector<uint16_t> pool;
        // Of the 42 code points from U+0621 to U+064A, the test drops the six from U+063B to
        // U+0640, which leaves 36 letters in the pool.
        for (uint16_t c = 0x0621; c <= 0x064A; ++c) {
            if (c <= 0x063A || c >= 0x0641) {
                pool.push_back(c);
            }
        }
        std::mt19937 random(2);
        std::vector<uint16_t> text;
        // kMiB / 2 is 524,288 units, which at two bytes each make 1 MiB.
        while (text.size() < kMiB / 2) {
            for (int i = 0, n = 2 + static_cast<int>(random() % 6); i < n; ++i) {
                text.push_back(pool[random() % pool.size()]);
            }
            // Seven words in eight end with a space and the rest with the digit 1, which then
            // stands directly between two words.
            text.push_back(random() % 8 ? 0x0020 : 0x0031);
        }
        text.resize(kMiB / 2);
        return text;
    }();
    return units;
}

void BM_ArabicToFormsLtr(benchmark::State& state) {
    const auto& text = arabicUnits();
    // One output unit is reserved per input unit; a lam-alef pair joins into a single form, so
    // shaping can shorten the text.
    std::vector<uint16_t> out(text.size());
    for (auto _ : state) {
        int32_t count = 0;
        _arabic_toformsb_ltr(text.data(), static_cast<int32_t>(text.size()), out.data(), &count);
        benchmark::DoNotOptimize(count);
    }
    // The factor 2 turns units into bytes. The ICU benchmark counts the same way, so the two
    // throughputs can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_ArabicToFormsLtr)->Unit(benchmark::kMillisecond);

void BM_IcuShapeArabic(benchmark::State& state) {
    const auto& text = arabicUnits();
    std::vector<UChar> out(text.size());
    for (auto _ : state) {
        // Reset on each pass, because ICU functions return at once when handed a status that
        // already holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        // Grow-shrink lets the result become shorter where lam and alef merge, and the logical
        // direction tells ICU that the input is in reading order. The casts change only the type,
        // as both are 16-bit units.
        const int32_t count = u_shapeArabic(
            reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
            out.data(), static_cast<int32_t>(out.size()),
            U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK,
            &status);
        // Warnings are not failures here. ICU reports one when the result fills the buffer and
        // leaves no room for a terminator, and the text is still complete.
        if (U_FAILURE(status)) {
            state.SkipWithError("u_shapeArabic failed");
            break;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_IcuShapeArabic)->Unit(benchmark::kMillisecond);

// The export, conversion from code page 1256 included.
void makeUnicodeString(benchmark::State& state, int32_t wide) {
    const std::string& text = arabicText();
    int32_t codes = 0;
    int32_t glyphs = 0;
    // Fills the two handles used by the calls in the loop. They are kept for the whole benchmark
    // and given back by _mo_MUSRelease after it.
    _mo_MUSInit(&codes, &glyphs, 1);
    // Four bytes per input byte, 4,194,304 in all, for both widths.
    std::string out(4 * text.size(), '\0');
    for (auto _ : state) {
        // The counter starts again at 1 on each pass, while the handles keep what earlier passes
        // left in them.
        int32_t counter = 1;
        const int32_t n =
            _mo_MakeUnicodeString(text.data(), static_cast<int32_t>(text.size()), &codes, &counter,
                                  out.data(), 0, 1256, wide, &glyphs);
        if (n == 0) {
            state.SkipWithError("the platform does not convert code page 1256");
            // Leaves the loop but not the function, so the handles are still released below.
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    _mo_MUSRelease(codes, glyphs, 1);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_MakeUnicodeStringOneByte(benchmark::State& state) {
    makeUnicodeString(state, 0);
}
void BM_MakeUnicodeStringWide(benchmark::State& state) {
    makeUnicodeString(state, 1);
}
BENCHMARK(BM_MakeUnicodeStringOneByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeUnicodeStringWide)->Unit(benchmark::kMillisecond);

// What follows the conversion: shaping and the code map, 1 MiB of units.
void fontCodes(benchmark::State& state, pdfbytes::text::CodeWidth width) {
    using namespace pdfbytes::text;
    const auto& units = arabicUnits();
    // The same units copied into a char16_t string, the type the shaping template is called with;
    // done once, outside the timing.
    const std::u16string text(units.begin(), units.end());
    CodeMap codes(kUnicodeMapInitialBuckets);
    GlyphMap glyphs(kUnicodeMapInitialBuckets);
    // Stands in for a font: the presentation forms U+FE70 to U+FEFF get the glyph numbers 0x70 to
    // 0xFF (U+FE8D gives 0x8D). Spaces and digits are not entered.
    for (char16_t c = 0xFE70; c < 0xFF00; ++c) {
        glyphs[c] = c - 0xFE00u;
    }
    std::u16string shaped(text.size(), u'\0');
    std::string out(4 * text.size(), '\0');
    for (auto _ : state) {
        // `codes` lives outside the loop, so characters entered on the first pass can be found
        // again on later ones.
        uint16_t counter = 1;
        const size_t count = shapeArabicReversed<char16_t>(text, shaped.data());
        // Encodes just the `count` units that shaping wrote; the rest of `shaped` is left over.
        // The view avoids a copy that would be timed.
        encodeFontCodes(std::u16string_view(shaped.data(), count), {codes, counter, &glyphs}, width,
                        out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}

// Unlike BM_MakeUnicodeStringOneByte, this starts from UTF-16, so comparing the two hints at the
// cost of the code page conversion. The input texts differ, so it is not an exact difference.
void BM_FontCodesOneByteAfterConversion(benchmark::State& state) {
    fontCodes(state, pdfbytes::text::CodeWidth::OneByte);
}
void BM_FontCodesWideAfterConversion(benchmark::State& state) {
    fontCodes(state, pdfbytes::text::CodeWidth::GlyphNumber);
}
BENCHMARK(BM_FontCodesOneByteAfterConversion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontCodesWideAfterConversion)->Unit(benchmark::kMillisecond);

}  // namespace
