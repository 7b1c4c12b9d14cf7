// The Linux code page converter: a conversion is a walk over a table built
// once, compared with ICU converting the same bytes itself.
//
// ratio: ours/*/* | icu/*/* | - | ICU ucnv_toUChars
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>

#include "platform/platform.h"

namespace {

using pdfbytes::platform::kPrecomposed;
using pdfbytes::platform::multiByteToWideChar;

// One row of the benchmark: both runs read the same entry, ours by its code page number and ICU's
// by its converter name.
struct Sample {
    uint32_t codePage;
    const char* icuName;
    std::string unit;  // repeated to fill the text
};

// An escape such as \x65 for a plain "e" is needed because a hex escape takes every hex digit that
// follows, so "\xdfe" would be read as one longer escape.
const Sample kSamples[] = {
    {1252, "windows-1252", "Gr\xfc\xdf\x65 \x80 caf\xe9 "},
    {932, "windows-31j", "\x82\xa0\x82\xa2 \x93\xfa\x96\x7b "},
    {65001, "UTF-8", "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac \xe6\x97\xa5 "},
};

// "windows-1252, 1000 bytes": the case as the ratio table shows it.
void labelCase(benchmark::State& state, const Sample& sample) {
    state.SetLabel(std::string(sample.icuName) + ", " + std::to_string(state.range(1)) + " bytes");
}

// Adds whole units until the length is reached, so no multi-byte character is cut and the text can
// be longer than asked: for 16 bytes the 13-byte windows-1252 unit gives 26, the 10-byte
// windows-31j unit 20 and the 16-byte UTF-8 unit 16.
std::string textOf(const Sample& sample, size_t length) {
    std::string text;
    while (text.size() < length) {
        text += sample.unit;
    }
    return text;
}

void ours(benchmark::State& state) {
    const Sample& sample = kSamples[state.range(0)];
    std::string text = textOf(sample, static_cast<size_t>(state.range(1)));
    // One UTF-16 unit for each input byte is enough, as no character in the samples needs more
    // units than it has bytes.
    std::u16string out(text.size(), u'\0');
    uint32_t flags = sample.codePage == 65001 ? 0 : kPrecomposed;
    for (auto _ : state) {
        benchmark::DoNotOptimize(multiByteToWideChar(sample.codePage, flags, text, out));
    }
    // Counts the real text size, which can exceed the length in the label.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    labelCase(state, sample);
}

void icu(benchmark::State& state) {
    const Sample& sample = kSamples[state.range(0)];
    std::string text = textOf(sample, static_cast<size_t>(state.range(1)));
    std::u16string out(text.size(), u'\0');
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(sample.icuName, &status);
    for (auto _ : state) {
        // ICU calls return at once when the status passed in is already a failure, so a stale one
        // would turn the following rounds into empty calls.
        status = U_ZERO_ERROR;
        benchmark::DoNotOptimize(ucnv_toUChars(converter, out.data(),
                                               static_cast<int32_t>(out.size()), text.data(),
                                               static_cast<int32_t>(text.size()), &status));
    }
    ucnv_close(converter);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    labelCase(state, sample);
}

void arguments(benchmark::internal::Benchmark* b) {
    // The bound must match the entries of kSamples, which range(0) indexes without a check.
    for (int sample = 0; sample < 3; ++sample) {
        for (int length : {16, 1000}) {
            b->Args({sample, length});
        }
    }
}

BENCHMARK(ours)->Apply(arguments);
BENCHMARK(icu)->Apply(arguments);

}  // namespace
