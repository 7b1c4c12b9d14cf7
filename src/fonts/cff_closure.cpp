// The glyphs of a CFF font's subset: closed over the glyphs that accent
// operators draw, and the subroutines the kept programs call.
#include <algorithm>
#include <unordered_set>

#include "fonts/glyph_set.h"

namespace pdfbytes::fonts {

// Glyph 0 is always kept: a PDF reader draws it for every code the font
// cannot show. Each glyph's program runs once; the accent's glyphs join
// and run in turn, which also finds the subroutines they call.
void GlyphSet::addCffComponents(const ParsedFont& font) {
    if (font.outlineFormat() != OutlineFormat::Cff || !font.cffOutlines()) {
        return;
    }
    used_.push_back(0);
    CffSubrScanner scanner(*font.cffOutlines());
    std::unordered_set<uint32_t> scanned;
    std::vector<uint32_t> pending;
    for (int32_t glyph : used_) {
        if (font.hasGlyphData(glyph) && scanned.insert(static_cast<uint32_t>(glyph)).second) {
            pending.push_back(static_cast<uint32_t>(glyph));
        }
    }
    while (!pending.empty()) {
        uint32_t glyph = pending.back();
        pending.pop_back();
        std::vector<uint32_t> components;
        scanner.scanGlyph(glyph, components);
        for (uint32_t component : components) {
            used_.push_back(static_cast<int32_t>(component));
            if (scanned.insert(component).second) {
                pending.push_back(component);
            }
        }
    }
    cffSubrUse_ = scanner.take();
}

void GlyphSet::close(ParsedFont& font) {
    addComposites(font);
    addCffComponents(font);
    std::sort(used_.begin(), used_.end());
    used_.erase(std::unique(used_.begin(), used_.end()), used_.end());
}

}  // namespace pdfbytes::fonts
