// The report tool's layout of one long cell: wrapping costs time in
// proportion to the cell's length, so the time per character (items per
// second) stays flat from a 64 KiB to a 4 MiB cell.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fonts.h"
#include "pdf_file.h"
#include "table.h"

namespace {

std::string cellText(size_t bytes) {
    static const char* const words[] = {"invoice", "payment", "reminder",  "delivery",  "credit",
                                        "balance", "account", "quarterly", "statement", "order"};
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += words[(i * 7 + i / 3) % 10];
        text += ' ';
    }
    text.resize(bytes);
    return text;
}

void BM_WrapLongCell(benchmark::State& state) {
    std::string text = cellText(static_cast<size_t>(state.range(0)));
    std::string output = "/tmp/pdfbytes-report-cell-bench.pdf";
    report::PdfFile pdf(output, "1.7");
    report::Fonts fonts("Liberation Sans", pdf);
    report::TableStyle style{"Liberation Sans", 9, 3};
    report::Column column;
    column.wraps = true;
    column.width = 300;
    size_t lines = 0;
    for (auto _ : state) {
        report::Cell cell = report::layoutCell(text, column, style, false, fonts);
        lines = cell.lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(output.c_str());
}

}  // namespace

BENCHMARK(BM_WrapLongCell)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 4 << 20)
    ->Unit(benchmark::kMillisecond);
