// Subsetting a large CJK font and a Latin font for the characters of a
// document, keeping glyph ids. HarfBuzz's subsetter is the reference; our
// subset writer runs beside it on the same fonts and characters (range(0)
// picks the case of fontBenchCases()).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "font_bench_inputs.h"
#include "hb_subset_reference.h"

namespace {

using pdfbytes::bench::fontBenchCases;

void BM_HarfBuzzSubsetRetainGids(benchmark::State& state) {
    const auto& benchCase = fontBenchCases()[static_cast<size_t>(state.range(0))];
    const std::vector<uint8_t> font = pdfbytes::bench::readFontFile(benchCase.path);
    if (font.empty()) {
        state.SkipWithError("font file missing");
        return;
    }
    size_t subsetBytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> subset =
            pdfbytes::bench::hbSubsetRetainGids(font, benchCase.codepoints);
        if (subset.empty()) {
            state.SkipWithError("HarfBuzz could not subset the font");
            return;
        }
        subsetBytes = subset.size();
        benchmark::DoNotOptimize(subset.data());
    }
    state.SetLabel(benchCase.label);
    state.counters["subset_bytes"] = static_cast<double>(subsetBytes);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(benchCase.codepoints.size()));
}

BENCHMARK(BM_HarfBuzzSubsetRetainGids)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
