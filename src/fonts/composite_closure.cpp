// The components of composite glyphs. A subset that keeps a composite but
// not its components draws nothing for it, and components may be composites
// themselves, so the closure follows them to any depth; every glyph is
// opened once, which bounds the work by the number of glyphs even when
// composites refer to each other or to themselves.
#include <unordered_set>

#include "fonts/glyph_set.h"

namespace pdfbytes::fonts {

namespace {

constexpr uint16_t kArg1And2AreWords = 0x0001;
constexpr uint16_t kWeHaveAScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kWeHaveAnXAndYScale = 0x0040;
constexpr uint16_t kWeHaveATwoByTwo = 0x0080;
constexpr size_t kGlyphHeaderBytes = 10;  // numberOfContours and the bounding box

size_t transformBytes(uint16_t flags) {
    if (flags & kWeHaveAScale) {
        return 2;
    }
    if (flags & kWeHaveAnXAndYScale) {
        return 4;
    }
    return flags & kWeHaveATwoByTwo ? 8 : 0;
}

}  // namespace

void GlyphSet::addComposites(ParsedFont& font) {
    if (font.locaEntryCount() == 0) {
        return;
    }
    std::unordered_set<uint32_t> opened;
    std::vector<uint32_t> level;
    for (int32_t glyph : used_) {
        if (glyph >= 0 && opened.insert(static_cast<uint32_t>(glyph)).second) {
            level.push_back(static_cast<uint32_t>(glyph));
            font.readGlyphPrefix(size_t{static_cast<uint32_t>(glyph)} + 1);
        }
    }
    for (int depth = 0; depth < kMaxCompositeDepth && !level.empty(); ++depth) {
        std::vector<uint32_t> found;
        for (uint32_t glyph : level) {
            addGlyphComposites(font, glyph, found);
        }
        level.clear();
        for (uint32_t component : found) {
            used_.push_back(static_cast<int32_t>(component));
            if (opened.insert(component).second) {
                level.push_back(component);
                font.readGlyphPrefix(size_t{component} + 1);
            }
        }
    }
}

// Reads only inside the glyph's own data: a component list that runs off
// its end stops there.
void GlyphSet::addGlyphComposites(const ParsedFont& font, uint32_t glyph,
                                  std::vector<uint32_t>& found) const {
    std::span<const uint8_t> data = font.glyphData(glyph);
    if (data.size() < kGlyphHeaderBytes) {
        return;
    }
    util::BigEndianReader reader(data);
    if ((reader.u16() & 0x8000) == 0) {
        return;  // a simple glyph
    }
    reader.skip(8);
    while (!reader.atEnd()) {
        uint16_t flags = reader.u16();
        uint16_t component = reader.u16();
        if (reader.overran()) {
            return;
        }
        found.push_back(component);
        if ((flags & kMoreComponents) == 0) {
            return;
        }
        reader.skip((flags & kArg1And2AreWords) ? 4 : 2);
        reader.skip(transformBytes(flags));
    }
}

}  // namespace pdfbytes::fonts
