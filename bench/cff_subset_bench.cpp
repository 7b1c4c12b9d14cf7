// Subsetting OpenType fonts with CFF outlines for the characters of a
// document, keeping glyph ids: a CID-keyed CJK collection member for 500
// ideographs and a Latin face for the 95 printable ASCII characters, beside
// HarfBuzz's subsetter with retained glyph ids on the same member and
// characters. Ours reads the font from its file in every iteration, as the
// font processor does; HarfBuzz gets the bytes already in memory.
//
// Ours runs four ways on each case (the second argument): keeping the font's
// own cmap (0, the font processor's subset), without a cmap (1, glyph ids, the
// Type0 font that CJK text takes), and the compact subset of each (2 with a
// cmap of the text's characters, 3 without). Counters: time_vs_harfbuzz (our
// median over HarfBuzz's, from runs taken in turn), size_bytes (on both sides:
// the subset compressed as getFParam's stream file holds it, 2000-byte chunks
// with sync flushes), zlib_vs_harfbuzz (the same sizes, ours over HarfBuzz's),
// zlib_bytes (one zlib stream in one call) and peak_per_member (the most our
// subset allocates at once, over the member's table data).
//
// The subset with the font's own cmap copies cmap and hmtx whole, as the
// font processor's subsets must: its size ratio is pinned (for a CJK font
// that cmap maps every character the font has).
//
// The fonts are those fonts-noto-cjk and fonts-urw-base35 install, found as
// the other font benchmarks find theirs (font_bench_inputs.h).
//
// clang-format off
// ratio: BM_PdfbytesCffSubsetFromFile/*/0 | BM_HarfBuzzCffSubsetRetainGids/* | 1.0 | HarfBuzz subset of a CFF font, retained glyph ids (ours with the font's cmap)
// ratio: BM_PdfbytesCffSubsetFromFile/*/1 | BM_HarfBuzzCffSubsetRetainGids/* | 1.0 | HarfBuzz subset of a CFF font, retained glyph ids (ours for glyph ids)
// ratio: BM_PdfbytesCffSubsetFromFile/*/2 | BM_HarfBuzzCffSubsetRetainGids/* | 1.0 | HarfBuzz subset of a CFF font, retained glyph ids (ours compact)
// ratio: BM_PdfbytesCffSubsetFromFile/*/3 | BM_HarfBuzzCffSubsetRetainGids/* | 1.0 | HarfBuzz subset of a CFF font, retained glyph ids (ours compact, glyph ids)
// ratio: BM_PdfbytesCffSubsetFromFile/*/0 | BM_HarfBuzzCffSubsetRetainGids/* | 1.3 size pinned | HarfBuzz subset's stream (ours with the font's cmap)
// ratio: BM_PdfbytesCffSubsetFromFile/*/1 | BM_HarfBuzzCffSubsetRetainGids/* | 1.3 size | HarfBuzz subset's stream (ours for glyph ids)
// ratio: BM_PdfbytesCffSubsetFromFile/*/2 | BM_HarfBuzzCffSubsetRetainGids/* | 1.3 size | HarfBuzz subset's stream (ours compact)
// ratio: BM_PdfbytesCffSubsetFromFile/*/3 | BM_HarfBuzzCffSubsetRetainGids/* | 1.3 size | HarfBuzz subset's stream (ours compact, glyph ids)
// clang-format on
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "allocation_counter.h"
#include "font_bench_inputs.h"
#include "fonts/font_stream_file.h"
#include "fonts/true_type_font.h"
#include "hb_subset_reference.h"
#include "util/byte_reader.h"
#include "util/file.h"

namespace {

using pdfbytes::bench::zlibBytes;

struct CffCase {
    const char* label;
    const char* path;
    const char* face;  // selects the collection member
    unsigned member;
    std::vector<uint32_t> codepoints;
};

const std::vector<CffCase>& cffCases() {
    static const std::vector<CffCase> cases = [] {
        std::vector<uint32_t> cjk, ascii;
        for (uint32_t k = 0; k < 500; ++k) {
            cjk.push_back(0x4E00 + 41 * k);
        }
        for (uint32_t c = 0x20; c < 0x7F; ++c) {
            ascii.push_back(c);
        }
        return std::vector<CffCase>{
            {"NotoSansCJKSC/500 CJK", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             "Noto Sans CJK SC", 2, cjk},
            {"NimbusSans/95 ASCII", "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
             "Nimbus Sans", 0, ascii},
        };
    }();
    return cases;
}

// The bytes of the member's tables (a table that members share counts once).
size_t memberBytes(const std::vector<uint8_t>& file, unsigned member) {
    pdfbytes::util::BigEndianReader reader(file);
    bool collection = file.size() >= 4 && reader.u32At(0) == 0x74746366;  // 'ttcf'
    size_t at = collection ? reader.u32At(12 + 4 * size_t{member}) : 0;
    uint16_t tables = reader.u16At(at + 4);
    std::set<std::pair<uint32_t, uint32_t>> ranges;
    for (uint16_t i = 0; i < tables; ++i) {
        size_t record = at + 12 + 16 * size_t{i};
        ranges.insert({reader.u32At(record + 8), reader.u32At(record + 12)});
    }
    size_t total = 12 + 16 * size_t{tables};
    for (const auto& [offset, length] : ranges) {
        total += length;
    }
    return total;
}

// The bytes of a subset's stream as getFParam writes it.
size_t streamBytes(const std::vector<uint8_t>& subset) {
    return pdfbytes::fonts::compressFontChunks(subset).data.size();
}

// kind: bit 0 the subset of a Type0 font addressed by glyph ids (getFParam's
// 0x200), which has no cmap; bit 1 the compact subset.
std::vector<uint8_t> subsetFromFile(const CffCase& c, const std::set<int32_t>& characters,
                                    int64_t kind) {
    auto file = pdfbytes::util::File::open(pdfbytes::bench::fontFilePath(c.path).c_str(), "rb");
    pdfbytes::fonts::TrueTypeFont font(c.face);
    font.setGlyphIdOutput((kind & 1) != 0);
    font.setCompactSubset((kind & 2) != 0);
    font.useFontFile(file);
    font.readFont();
    font.collectCharacterSet(characters);
    return font.buildSubsetFont({}, 0, pdfbytes::fonts::SubsetMode::Plain, {});
}

void BM_HarfBuzzCffSubsetRetainGids(benchmark::State& state) {
    const CffCase& c = cffCases()[static_cast<size_t>(state.range(0))];
    const std::vector<uint8_t> font = pdfbytes::bench::readFontFile(c.path);
    if (font.empty()) {
        state.SkipWithError("font file missing");
        return;
    }
    pdfbytes::bench::timeHbSubsetRetainGids(state, font, c.codepoints, c.member, c.label);
    state.counters["size_bytes"] = static_cast<double>(
        streamBytes(pdfbytes::bench::hbSubsetRetainGids(font, c.codepoints, c.member)));
}

BENCHMARK(BM_HarfBuzzCffSubsetRetainGids)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PdfbytesCffSubsetFromFile(benchmark::State& state) {
    const CffCase& c = cffCases()[static_cast<size_t>(state.range(0))];
    const int64_t kind = state.range(1);
    const std::set<int32_t> characters(c.codepoints.begin(), c.codepoints.end());
    const std::vector<uint8_t> font = pdfbytes::bench::readFontFile(c.path);
    if (font.empty()) {
        state.SkipWithError("font file missing");
        return;
    }
    std::vector<uint8_t> subset;
    for (auto _ : state) {
        subset = subsetFromFile(c, characters, kind);
        if (subset.empty()) {
            state.SkipWithError("no subset");
            return;
        }
        benchmark::DoNotOptimize(subset.data());
    }
    std::vector<double> ours, reference;
    for (int run = 0; run < 15; ++run) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(subsetFromFile(c, characters, kind).data());
        auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            pdfbytes::bench::hbSubsetRetainGids(font, c.codepoints, c.member).data());
        auto end = std::chrono::steady_clock::now();
        ours.push_back(std::chrono::duration<double>(middle - start).count());
        reference.push_back(std::chrono::duration<double>(end - middle).count());
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    const size_t peer =
        streamBytes(pdfbytes::bench::hbSubsetRetainGids(font, c.codepoints, c.member));

    int64_t before = pdfbytes::bench::liveBytes.load();
    pdfbytes::bench::peakBytes = before;
    benchmark::DoNotOptimize(subsetFromFile(c, characters, kind).data());
    const int64_t peak = pdfbytes::bench::peakBytes.load() - before;

    static const char* const kinds[] = {", own cmap", ", glyph ids", ", compact",
                                        ", compact, glyph ids"};
    state.SetLabel(std::string(c.label) + kinds[kind & 3]);
    state.counters["time_vs_harfbuzz"] = ours[ours.size() / 2] / reference[reference.size() / 2];
    state.counters["subset_bytes"] = static_cast<double>(subset.size());
    const size_t ourStream = streamBytes(subset);
    state.counters["size_bytes"] = static_cast<double>(ourStream);
    state.counters["zlib_bytes"] = static_cast<double>(zlibBytes(subset));
    state.counters["harfbuzz_size_bytes"] = static_cast<double>(peer);
    state.counters["zlib_vs_harfbuzz"] =
        peer == 0 ? 0 : static_cast<double>(ourStream) / static_cast<double>(peer);
    state.counters["peak_per_member"] =
        static_cast<double>(peak) / static_cast<double>(memberBytes(font, c.member));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(c.codepoints.size()));
}

// Arguments: the case, and the kind of subset (see subsetFromFile).
BENCHMARK(BM_PdfbytesCffSubsetFromFile)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
