// A CFF table from the input: read, its glyph programs followed, and a
// subset cut that keeps every other glyph, whole and (as compact subsets
// are) cut after the last kept glyph. A table that reads must give subsets
// that read again, with the same glyphs, names, font DICTs and subroutine
// counts, so a layout the writer gets wrong shows as well as a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/cff_font.h"
#include "fonts/cff_subr_use.h"
#include "fonts/cff_subset.h"

namespace {

using namespace pdfbytes::fonts;

// Glyphs followed per input: the work per glyph is bounded already, this
// bounds the inputs that claim thousands of glyphs.
constexpr uint32_t kGlyphsFollowed = 256;

void check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The subset of the first `glyphs` glyphs reads again as those glyphs of
// the font.
void checkSubset(const CffFont& font, const std::vector<uint8_t>& subset, uint32_t glyphs) {
    auto again = CffFont::read(subset);
    check(again.has_value());
    check(again->glyphCount() == glyphs);
    check(again->globalSubrs().count() == font.globalSubrs().count());
    check(again->fontDicts().size() == font.fontDicts().size());
    const bool named = !font.charsetSids().empty();
    check(named == !again->charsetSids().empty());
    for (uint32_t g = 0; g < glyphs; ++g) {
        check(again->fontDictOf(g) == font.fontDictOf(g));
        check(!named || again->charsetSids()[g] == font.charsetSids()[g]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto font = CffFont::read(std::span<const uint8_t>(data, size));
    if (!font) {
        return 0;
    }
    CffSubrScanner scanner(*font);
    std::vector<bool> kept(font->glyphCount(), false);
    std::vector<uint32_t> components;
    for (uint32_t g = 0; g < font->glyphCount() && g < kGlyphsFollowed; g += 2) {
        kept[g] = true;
        scanner.scanGlyph(g, components);
    }
    for (uint32_t component : components) {
        check(component < font->glyphCount());
        kept[component] = true;
    }
    CffSubrUse use = scanner.take();
    checkSubset(*font, buildCffSubset(*font, kept, use), font->glyphCount());
    uint32_t last = 0;
    for (uint32_t g = 0; g < kept.size(); ++g) {
        last = kept[g] ? g : last;
    }
    const uint32_t glyphs = std::min(last + 1, font->glyphCount());
    checkSubset(*font, buildCffSubset(*font, kept, use, glyphs), glyphs);
    return 0;
}
