// Row filter throughput on a 4096 x 4096 RGBA picture (64 MiB of samples),
// per filter type. Each row is copied into a working row first, as the
// scanline exports and the image stream encoder read rows into a buffer; the
// copy alone is the floor shown beside the filters.
//
// ratio: BM_FilterRgba4096/* | BM_CopyRowsRgba4096/0 | - | copying the rows alone
// ratio: BM_UnfilterRgba4096/* | BM_CopyRowsRgba4096/0 | - | copying the rows alone
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "images/png_filter.h"

namespace {

using pdfbytes::images::filterRow;
using pdfbytes::images::RowFilter;
using pdfbytes::images::unfilterRow;

constexpr int kWidth = 4096;
constexpr int kHeight = 4096;
constexpr int kBytesPerPixel = 4;
constexpr size_t kRowLength = size_t{kWidth} * kBytesPerPixel;

const char* const kTypeNames[] = {"None", "Sub", "Up", "Average", "Paeth"};

// Smooth gradients with some noise: photographic enough that no branch of
// the Paeth predictor is always taken.
const std::vector<uint8_t>& rawPicture() {
    static const std::vector<uint8_t> picture = [] {
        std::vector<uint8_t> bytes(kRowLength * kHeight);
        uint32_t state = 12345;
        for (int y = 0; y < kHeight; ++y) {
            for (size_t x = 0; x < kRowLength; ++x) {
                state = state * 1103515245u + 12345u;
                bytes[y * kRowLength + x] =
                    static_cast<uint8_t>(x / 16 + y / 8 + ((state >> 16) & 15));
            }
        }
        return bytes;
    }();
    return picture;
}

std::vector<uint8_t> filteredPicture(uint8_t type) {
    std::vector<uint8_t> bytes = rawPicture();
    auto filter = RowFilter::create(kRowLength, kBytesPerPixel);
    for (int y = 0; y < kHeight; ++y) {
        filterRow(*filter, type, std::span<uint8_t>(bytes.data() + y * kRowLength, kRowLength));
    }
    return bytes;
}

template <void (*Transform)(RowFilter&, uint8_t, std::span<uint8_t>)>
void runRows(benchmark::State& state, const std::vector<uint8_t>& picture) {
    const auto type = static_cast<uint8_t>(state.range(0));
    std::vector<uint8_t> row(kRowLength);
    for (auto _ : state) {
        auto filter = RowFilter::create(kRowLength, kBytesPerPixel);
        for (int y = 0; y < kHeight; ++y) {
            std::copy_n(picture.data() + y * kRowLength, kRowLength, row.data());
            Transform(*filter, type, row);
            benchmark::DoNotOptimize(row.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRowLength * kHeight);
    state.SetLabel(kTypeNames[type]);
}

void BM_FilterRgba4096(benchmark::State& state) {
    runRows<filterRow>(state, rawPicture());
}

void BM_UnfilterRgba4096(benchmark::State& state) {
    const auto filtered = filteredPicture(static_cast<uint8_t>(state.range(0)));
    runRows<unfilterRow>(state, filtered);
}

void leaveRow(RowFilter&, uint8_t, std::span<uint8_t>) {}

void BM_CopyRowsRgba4096(benchmark::State& state) {
    runRows<leaveRow>(state, rawPicture());
}

BENCHMARK(BM_FilterRgba4096)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnfilterRgba4096)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRowsRgba4096)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
