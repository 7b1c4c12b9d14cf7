// The subsetter the font benchmarks compare with: HarfBuzz keeping glyph ids,
// which is what our subset writer does (kept glyphs with their data, the
// others empty, every id unchanged).
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pdfbytes::bench {

// The subset of `font` (a single font, or member `member` of a collection)
// for the characters `codepoints`, made by hb_subset_or_fail with
// HB_SUBSET_FLAGS_RETAIN_GIDS; empty when HarfBuzz fails.
std::vector<uint8_t> hbSubsetRetainGids(std::span<const uint8_t> font,
                                        std::span<const uint32_t> codepoints, unsigned member = 0);

// Times hbSubsetRetainGids over the benchmark's iterations, labelled and
// counted as the font benchmarks report every subsetter.
void timeHbSubsetRetainGids(benchmark::State& state, std::span<const uint8_t> font,
                            std::span<const uint32_t> codepoints, unsigned member,
                            const std::string& label);

// As the embedded stream holds it: one zlib stream at the default level.
size_t zlibBytes(const std::vector<uint8_t>& data);

}  // namespace pdfbytes::bench
