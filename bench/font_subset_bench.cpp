// Subsetting a large CJK font and a Latin font for the characters of a
// document, keeping glyph ids. HarfBuzz's subsetter is the reference; our
// subset writer runs beside it on the same fonts and characters (range(0)
// picks the case of fontBenchCases()). Ours reads the font from its file in
// every iteration, the plain mode of the font processor; HarfBuzz gets the
// bytes already in memory.
//
// The peak of what our subset allocates (operator new, counted below) is
// reported against the font file's size.
//
// The compact subset (the opt-in for PDF viewers) runs on eight cases, four
// fonts with each text; its zlib_vs_harfbuzz counter is its stream's size over
// HarfBuzz's subset compressed the same way (one zlib stream, default level).
//
// The compact subset reads font bytes already in memory, as HarfBuzz does.
//
// clang-format off
// ratio: BM_PdfbytesSubsetPlainFromFile/* | BM_HarfBuzzSubsetRetainGids/* | 1.0 | HarfBuzz subset, retained glyph ids
// ratio: BM_PdfbytesCompactSubset/* | BM_HarfBuzzSubsetRetainGids/* | 1.0 | HarfBuzz subset, retained glyph ids
// clang-format on
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <set>
#include <vector>

#include <zlib.h>

#include "allocation_counter.h"
#include "font_bench_inputs.h"
#include "fonts/true_type_font.h"
#include "hb_subset_reference.h"
#include "util/file.h"

namespace {

using pdfbytes::bench::zlibBytes;

using pdfbytes::bench::fontBenchCases;

void BM_HarfBuzzSubsetRetainGids(benchmark::State& state) {
    const auto& benchCase = fontBenchCases()[static_cast<size_t>(state.range(0))];
    const std::vector<uint8_t> font = pdfbytes::bench::readFontFile(benchCase.path);
    if (font.empty()) {
        state.SkipWithError("font file missing");
        return;
    }
    pdfbytes::bench::timeHbSubsetRetainGids(state, font, benchCase.codepoints, 0, benchCase.label);
}

BENCHMARK(BM_HarfBuzzSubsetRetainGids)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

// One font operation of the font processor: open the file, read the font,
// collect the characters, cut the plain subset.
std::vector<uint8_t> subsetFromFile(const char* path, const std::set<int32_t>& characters) {
    auto file = pdfbytes::util::File::open(pdfbytes::bench::fontFilePath(path).c_str(), "rb");
    pdfbytes::fonts::TrueTypeFont font("");
    font.useFontFile(file);
    font.readFont();
    font.collectCharacterSet(characters);
    return font.buildSubsetFont({}, 0, pdfbytes::fonts::SubsetMode::Plain, {});
}

void BM_PdfbytesSubsetPlainFromFile(benchmark::State& state) {
    const auto& benchCase = fontBenchCases()[static_cast<size_t>(state.range(0))];
    const std::set<int32_t> characters(benchCase.codepoints.begin(), benchCase.codepoints.end());
    const size_t fileBytes = pdfbytes::bench::readFontFile(benchCase.path).size();
    if (fileBytes == 0) {
        state.SkipWithError("font file missing");
        return;
    }
    size_t subsetBytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> subset = subsetFromFile(benchCase.path, characters);
        if (subset.empty()) {
            state.SkipWithError("no subset");
            return;
        }
        subsetBytes = subset.size();
        benchmark::DoNotOptimize(subset.data());
    }
    // Our time over HarfBuzz's, from runs taken in turn (the median of each).
    const std::vector<uint8_t> font = pdfbytes::bench::readFontFile(benchCase.path);
    std::vector<double> ours, reference;
    for (int run = 0; run < 15; ++run) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(subsetFromFile(benchCase.path, characters).data());
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            pdfbytes::bench::hbSubsetRetainGids(font, benchCase.codepoints).data());
        auto end = std::chrono::steady_clock::now();
        ours.push_back(std::chrono::duration<double>(middle - start).count());
        reference.push_back(std::chrono::duration<double>(end - middle).count());
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    state.counters["time_vs_harfbuzz"] = ours[ours.size() / 2] / reference[reference.size() / 2];

    int64_t before = pdfbytes::bench::liveBytes.load();
    pdfbytes::bench::peakBytes = before;
    benchmark::DoNotOptimize(subsetFromFile(benchCase.path, characters).data());
    state.SetLabel(benchCase.label);
    state.counters["subset_bytes"] = static_cast<double>(subsetBytes);
    state.counters["peak_per_file_size"] =
        static_cast<double>(pdfbytes::bench::peakBytes.load() - before) /
        static_cast<double>(fileBytes);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(benchCase.codepoints.size()));
}

BENCHMARK(BM_PdfbytesSubsetPlainFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The compact subset of font bytes already in memory, as HarfBuzz gets them.
std::vector<uint8_t> compactSubset(std::span<const uint8_t> bytes,
                                   const std::set<int32_t>& characters) {
    pdfbytes::fonts::TrueTypeFont font("");
    font.setCompactSubset(true);
    font.useFontView(bytes);
    font.readFont();
    font.collectCharacterSet(characters);
    return font.buildSubsetFont({}, 0, pdfbytes::fonts::SubsetMode::Plain, {});
}

void BM_PdfbytesCompactSubset(benchmark::State& state) {
    const auto& benchCase = fontBenchCases()[static_cast<size_t>(state.range(0))];
    const std::set<int32_t> characters(benchCase.codepoints.begin(), benchCase.codepoints.end());
    const std::vector<uint8_t> font = pdfbytes::bench::readFontFile(benchCase.path);
    if (font.empty()) {
        state.SkipWithError("font file missing");
        return;
    }
    std::vector<uint8_t> subset;
    for (auto _ : state) {
        subset = compactSubset(font, characters);
        if (subset.empty()) {
            state.SkipWithError("no subset");
            return;
        }
        benchmark::DoNotOptimize(subset.data());
    }
    std::vector<double> ours, reference;
    for (int run = 0; run < 15; ++run) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(compactSubset(font, characters).data());
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            pdfbytes::bench::hbSubsetRetainGids(font, benchCase.codepoints).data());
        auto end = std::chrono::steady_clock::now();
        ours.push_back(std::chrono::duration<double>(middle - start).count());
        reference.push_back(std::chrono::duration<double>(end - middle).count());
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    const size_t peer = zlibBytes(pdfbytes::bench::hbSubsetRetainGids(font, benchCase.codepoints));
    state.SetLabel(benchCase.label);
    state.counters["time_vs_harfbuzz"] = ours[ours.size() / 2] / reference[reference.size() / 2];
    state.counters["subset_bytes"] = static_cast<double>(subset.size());
    state.counters["zlib_bytes"] = static_cast<double>(zlibBytes(subset));
    state.counters["harfbuzz_zlib_bytes"] = static_cast<double>(peer);
    state.counters["zlib_vs_harfbuzz"] =
        peer == 0 ? 0 : static_cast<double>(zlibBytes(subset)) / static_cast<double>(peer);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(benchCase.codepoints.size()));
}

BENCHMARK(BM_PdfbytesCompactSubset)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
