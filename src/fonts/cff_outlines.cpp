// The CFF outlines of an OpenType font: read from its 'CFF ' table, closed
// over the glyphs that accent operators draw, and cut to the used glyphs.
#include <unordered_set>

#include "fonts/cff_subset.h"
#include "fonts/true_type_font.h"

namespace pdfbytes::fonts {

void TrueTypeFont::readCff(const FontTableRecord& record) {
    cff_ = CffFont::read(data_.range(record.offset, record.length));
}

// Glyph 0 is always kept: a PDF reader draws it for every code the font
// cannot show. Each glyph's program runs once; the accent's glyphs join
// and run in turn, which also finds the subroutines they call.
void TrueTypeFont::addCffComponents() {
    if (outlineFormat != OutlineFormat::Cff || !cff_) {
        return;
    }
    usedGlyphs.push_back(0);
    CffSubrScanner scanner(*cff_);
    std::unordered_set<uint32_t> scanned;
    std::vector<uint32_t> pending;
    for (int32_t glyph : usedGlyphs) {
        if (hasGlyphData(glyph) && scanned.insert(static_cast<uint32_t>(glyph)).second) {
            pending.push_back(static_cast<uint32_t>(glyph));
        }
    }
    while (!pending.empty()) {
        uint32_t glyph = pending.back();
        pending.pop_back();
        std::vector<uint32_t> components;
        scanner.scanGlyph(glyph, components);
        for (uint32_t component : components) {
            usedGlyphs.push_back(static_cast<int32_t>(component));
            if (scanned.insert(component).second) {
                pending.push_back(component);
            }
        }
    }
    cffSubrUse_ = scanner.take();
}

std::vector<uint8_t> TrueTypeFont::buildCffTable(uint32_t glyphLimit) {
    if (outlineFormat != OutlineFormat::Cff || !cff_) {
        return {};
    }
    std::vector<bool> kept(cff_->glyphCount(), false);
    for (int32_t glyph : usedGlyphs) {
        if (hasGlyphData(glyph)) {
            kept[static_cast<size_t>(glyph)] = true;
        }
    }
    return buildCffSubset(*cff_, kept, cffSubrUse_, glyphLimit);
}

}  // namespace pdfbytes::fonts
