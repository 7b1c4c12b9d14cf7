// A CFF table from the input: read, its glyph programs followed, and a
// subset cut that keeps every other glyph. A table that reads must give a
// subset that reads again, with the same glyphs and subroutine counts, so
// a layout the writer gets wrong shows as well as a crash.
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
    std::vector<uint8_t> subset = buildCffSubset(*font, kept, use);
    auto again = CffFont::read(subset);
    check(again.has_value());
    check(again->glyphCount() == font->glyphCount());
    check(again->globalSubrs().count() == font->globalSubrs().count());
    check(again->fontDicts().size() == font->fontDicts().size());
    for (uint32_t g = 0; g < font->glyphCount(); ++g) {
        check(again->fontDictOf(g) == font->fontDictOf(g));
    }
    return 0;
}
