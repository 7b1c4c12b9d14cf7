// The CFF outlines of an OpenType font: closed over the glyphs that accent
// operators draw, and cut to the used glyphs.
#include <unordered_set>

#include "fonts/cff_subset.h"
#include "fonts/true_type_font.h"

namespace pdfbytes::fonts {

// Glyph 0 is always kept: a PDF reader draws it for every code the font
// cannot show. Each glyph's program runs once; the accent's glyphs join
// and run in turn, which also finds the subroutines they call.
void TrueTypeFont::addCffComponents() {
    if (font_.outlineFormat() != OutlineFormat::Cff || !font_.cffOutlines()) {
        return;
    }
    usedGlyphs_.push_back(0);
    CffSubrScanner scanner(*font_.cffOutlines());
    std::unordered_set<uint32_t> scanned;
    std::vector<uint32_t> pending;
    for (int32_t glyph : usedGlyphs_) {
        if (font_.hasGlyphData(glyph) && scanned.insert(static_cast<uint32_t>(glyph)).second) {
            pending.push_back(static_cast<uint32_t>(glyph));
        }
    }
    while (!pending.empty()) {
        uint32_t glyph = pending.back();
        pending.pop_back();
        std::vector<uint32_t> components;
        scanner.scanGlyph(glyph, components);
        for (uint32_t component : components) {
            usedGlyphs_.push_back(static_cast<int32_t>(component));
            if (scanned.insert(component).second) {
                pending.push_back(component);
            }
        }
    }
    cffSubrUse_ = scanner.take();
}

std::vector<uint8_t> TrueTypeFont::buildCffTable(uint32_t glyphLimit) {
    if (font_.outlineFormat() != OutlineFormat::Cff || !font_.cffOutlines()) {
        return {};
    }
    std::vector<bool> kept(font_.cffOutlines()->glyphCount(), false);
    for (int32_t glyph : usedGlyphs_) {
        if (font_.hasGlyphData(glyph)) {
            kept[static_cast<size_t>(glyph)] = true;
        }
    }
    return buildCffSubset(*font_.cffOutlines(), kept, cffSubrUse_, glyphLimit);
}

}  // namespace pdfbytes::fonts
