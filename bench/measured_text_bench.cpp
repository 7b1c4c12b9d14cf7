// Word wrap and trim through the exports against what a program would do
// with the widths in hand: a greedy wrap (and a greedy cut) over an advance
// table filled once from FreeType with the same face, size and load flags, on
// the same text, its lines (and counts) checked equal to ours before timing.
// Also one line of 1 000 to 1 000 000 characters, where the time per
// character must not grow with the length.
//
// ratio: BM_ww/* | BM_GreedyWrap/* | 0.5 | greedy wrap over a cached advance table
// ratio: BM_wwW/* | BM_GreedyWrap/* | 0.5 | greedy wrap over a cached advance table
// ratio: BM_qvTrimA | BM_GreedyCut | 0.5 | greedy cut over a cached advance table
// ratio: BM_qvTrimW | BM_GreedyCut | 0.5 | greedy cut over a cached advance table
// ratio: BM_ww/8388608 | BM_ww/65536 | 0.8 | ww on 64 KiB (flat in the length)
// ratio: BM_wwOneLine/1000000 | BM_wwOneLine/1000 | 0.8 | ww on a line of 1 000 (flat)
// ratio: BM_qvTrimAOneLine/1000000 | BM_qvTrimAOneLine/1000 | 0.8 | _qvTrimA on a line of 1 000
// (flat)
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdfbytes.h"
#include "platform/posix/font_face.h"
#include "platform/posix/font_resolver.h"
#include "report_text.h"
#include "text/measure_context.h"
#include "text/measure_units.h"

namespace {

using namespace pdfbytes;

constexpr const char* kFace = "Liberation Sans";
constexpr float kSize = 10;
constexpr float kLineWidth = 6500;  // thousandths of an inch
constexpr float kCellWidth = 1500;
constexpr float kWideOpen = 1e9f;
constexpr size_t kCells = 20000;
constexpr int16_t kTrimMode = 3;  // an ellipsis after the last character that fits
constexpr int32_t kPixelsPerInch = 96;

using bench::reportText;

std::vector<std::string> cells() {
    return bench::reportCells(kCells);
}

// The face the exports resolve, opened with FreeType at the same pixel size;
// the hinted advance of every Latin-1 byte and of the ellipsis, once.
struct AdvanceTable {
    std::array<int32_t, 256> advance{};
    int32_t ellipsis = 0;
    bool ready = false;

    AdvanceTable() {
        auto dc = text::openMeasureDC();
        platform::LogFont lf;
        text::buildLogFont(*dc, lf, kFace, static_cast<int16_t>(kSize * 10), 0, 0, 1252);
        auto resolved = platform::posix::resolveFont(lf);
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (resolved && FT_Init_FreeType(&library) == 0 &&
            FT_New_Face(library, resolved->face.path.c_str(), resolved->face.index, &face) == 0 &&
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(-lf.height)) == 0) {
            for (unsigned code = 0; code < 256; ++code) {
                advance[code] = load(face, code);
            }
            ellipsis = load(face, 0x2026);
            ready = true;
        }
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }

    static int32_t load(FT_Face face, unsigned code) {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (FT_Load_Glyph(face, glyph, platform::posix::FontFace::kLoadFlags) != 0) {
            return 0;
        }
        return static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
    }

    int32_t of(char c) const { return advance[static_cast<uint8_t>(c)]; }
};

const AdvanceTable& advances() {
    static const AdvanceTable table;
    return table;
}

// First and last of each line, counted from 1: the line ends of a greedy
// wrap that lets the spaces before a word travel with it. Like the export it
// writes into room the caller keeps from call to call.
void greedyWrap(std::string_view text, const AdvanceTable& table, float maxWidth,
                std::vector<int32_t>& lines) {
    lines.clear();
    const auto fits = [&](int64_t px) {
        return text::wrapWidth(static_cast<int32_t>(px), kPixelsPerInch) <= maxWidth;
    };
    size_t start = 0;
    size_t runStart = SIZE_MAX;
    int64_t width = 0;  // pixels of text[start, i)
    bool inRun = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            lines.push_back(static_cast<int32_t>(start + 1));
            lines.push_back(static_cast<int32_t>(i));
            start = i + 1;
            width = 0;
            continue;
        }
        if (c == ' ') {
            if (!inRun) {
                runStart = i;
            }
            inRun = true;
            width += table.of(c);
            continue;
        }
        inRun = false;
        if (fits(width + table.of(c))) {
            width += table.of(c);
            continue;
        }
        const bool wordOnly = runStart == SIZE_MAX || runStart < start;
        const size_t end = wordOnly || runStart == start ? i : runStart;
        lines.push_back(static_cast<int32_t>(start + 1));
        lines.push_back(static_cast<int32_t>(end));
        start = end;
        width = 0;
        for (size_t k = start; k <= i; ++k) {
            width += table.of(text[k]);
        }
    }
    if (start < text.size()) {
        lines.push_back(static_cast<int32_t>(start + 1));
        lines.push_back(static_cast<int32_t>(text.size()));
    }
}

// How many characters keep their place before an ellipsis.
int32_t greedyCut(std::string_view cell, const AdvanceTable& table, float maxWidth) {
    const float ellipsis = text::trimWidth(table.ellipsis, kPixelsPerInch);
    const float limit = maxWidth > ellipsis ? maxWidth - ellipsis : 0;
    int64_t width = 0;
    for (size_t i = 0; i < cell.size(); ++i) {
        width += table.of(cell[i]);
        const float measured = text::trimWidth(static_cast<int32_t>(width), kPixelsPerInch);
        if (measured > limit || cell[i] == '\r') {
            return static_cast<int32_t>(measured <= limit ? i + 1 : i);
        }
    }
    return static_cast<int32_t>(cell.size());
}

using WrapExport = int32_t (*)(const std::string& text, float maxWidth, int32_t* out);

int32_t callWw(const std::string& text, float maxWidth, int32_t* out) {
    return ww(text.c_str(), kFace, kSize, 0, 0, maxWidth, out, 0, 1252, 0);
}

int32_t callWwW(const std::string& text, float maxWidth, int32_t* out) {
    return wwW(text.c_str(), kFace, kSize, 0, 0, maxWidth, out, 0, 1252);
}

bool sameLines(const std::vector<int32_t>& out, int32_t count, const std::vector<int32_t>& peer) {
    if (count < 0 || peer.size() != 2 * static_cast<size_t>(count)) {
        return false;
    }
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
        if (out[3 + 3 * k] != peer[2 * k] || out[4 + 3 * k] != peer[2 * k + 1]) {
            return false;
        }
    }
    return true;
}

void runWrap(benchmark::State& state, WrapExport wrap, const std::string& text, float maxWidth) {
    std::vector<int32_t> out(3 + 3 * (text.size() + 1));
    const int32_t count = wrap(text, maxWidth, out.data());
    std::vector<int32_t> peer;
    greedyWrap(text, advances(), maxWidth, peer);
    if (!advances().ready || !sameLines(out, count, peer)) {
        state.SkipWithError("the export's lines differ from the greedy wrap's");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(wrap(text, maxWidth, out.data()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ww(benchmark::State& state) {
    runWrap(state, callWw, reportText(static_cast<size_t>(state.range(0))), kLineWidth);
}

void BM_wwW(benchmark::State& state) {
    runWrap(state, callWwW, reportText(static_cast<size_t>(state.range(0))), kLineWidth);
}

void BM_wwOneLine(benchmark::State& state) {
    runWrap(state, callWw, reportText(static_cast<size_t>(state.range(0)), true), kWideOpen);
}

void BM_GreedyWrap(benchmark::State& state) {
    const std::string text = reportText(static_cast<size_t>(state.range(0)));
    const AdvanceTable& table = advances();
    std::vector<int32_t> lines;
    for (auto _ : state) {
        greedyWrap(text, table, kLineWidth, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

using TrimExport = int32_t (*)(const std::string& text, float maxWidth);

int32_t callTrimA(const std::string& text, float maxWidth) {
    return _qvTrimA(text.c_str(), kFace, kSize, 0, 0, maxWidth, 0, 1252, kTrimMode, 0);
}

int32_t callTrimW(const std::string& text, float maxWidth) {
    return _qvTrimW(text.c_str(), kFace, kSize, 0, 0, maxWidth, 0, 1252, kTrimMode);
}

int64_t characters(const std::vector<std::string>& all) {
    int64_t count = 0;
    for (const auto& cell : all) {
        count += static_cast<int64_t>(cell.size());
    }
    return count;
}

void runTrim(benchmark::State& state, TrimExport trim) {
    const std::vector<std::string> all = cells();
    for (const auto& cell : all) {
        if (!advances().ready ||
            trim(cell, kCellWidth) != greedyCut(cell, advances(), kCellWidth)) {
            state.SkipWithError("the export's count differs from the greedy cut's");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& cell : all) {
            benchmark::DoNotOptimize(trim(cell, kCellWidth));
        }
    }
    state.SetItemsProcessed(state.iterations() * characters(all));
}

void BM_qvTrimA(benchmark::State& state) {
    runTrim(state, callTrimA);
}

void BM_qvTrimW(benchmark::State& state) {
    runTrim(state, callTrimW);
}

void BM_GreedyCut(benchmark::State& state) {
    const std::vector<std::string> all = cells();
    const AdvanceTable& table = advances();
    for (auto _ : state) {
        for (const auto& cell : all) {
            benchmark::DoNotOptimize(greedyCut(cell, table, kCellWidth));
        }
    }
    state.SetItemsProcessed(state.iterations() * characters(all));
}

// Every prefix of one line fits, so each one is measured.
void BM_qvTrimAOneLine(benchmark::State& state) {
    const std::string text = reportText(static_cast<size_t>(state.range(0)), true);
    if (callTrimA(text, kWideOpen) != static_cast<int32_t>(text.size())) {
        state.SkipWithError("the line does not fit whole");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(callTrimA(text, kWideOpen));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_ww)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20);
BENCHMARK(BM_wwW)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20);
BENCHMARK(BM_GreedyWrap)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20);
BENCHMARK(BM_qvTrimA);
BENCHMARK(BM_qvTrimW);
BENCHMARK(BM_GreedyCut);
BENCHMARK(BM_wwOneLine)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_qvTrimAOneLine)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);

}  // namespace
