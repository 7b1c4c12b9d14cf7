// The subsetter the font benchmarks compare with: HarfBuzz keeping glyph ids,
// which is what our subset writer does (kept glyphs with their data, the
// others empty, every id unchanged).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pdfbytes::bench {

// The subset of `font` (a single font, or member `member` of a collection)
// for the characters `codepoints`, made by hb_subset_or_fail with
// HB_SUBSET_FLAGS_RETAIN_GIDS; empty when HarfBuzz fails.
std::vector<uint8_t> hbSubsetRetainGids(std::span<const uint8_t> font,
                                        std::span<const uint32_t> codepoints, unsigned member = 0);

}  // namespace pdfbytes::bench
