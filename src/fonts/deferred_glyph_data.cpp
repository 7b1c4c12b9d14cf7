// Reading loca, hmtx and format 4 segments on demand for compact subsets.
#include "fonts/deferred_glyph_data.h"

#include <algorithm>

#include "fonts/parsed_font.h"

namespace pdfbytes::fonts {

bool Format4Lookup::take(std::vector<Segment>&& segments, std::vector<uint16_t>&& glyphIds) {
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].start > segments[i].end ||
            (i > 0 && segments[i - 1].end >= segments[i].start)) {
            return false;
        }
    }
    segments_ = std::move(segments);
    glyphIds_ = std::move(glyphIds);
    return true;
}

// As the full reading: codes past 0xFFFE have none, idRangeOffset indexes
// glyphIdArray from the segment's own entry, and an index outside it reads
// as glyph 0.
int32_t Format4Lookup::find(int64_t code) const {
    if (code < 0 || code >= 0xFFFF) {
        return -1;
    }
    auto found = std::lower_bound(segments_.begin(), segments_.end(), code,
                                  [](const Segment& s, int64_t c) { return s.end < c; });
    if (found == segments_.end() || found->start > code) {
        return -1;
    }
    const Segment& s = *found;
    if (s.rangeOffset == 0) {
        return static_cast<uint16_t>(code + s.delta);
    }
    const int64_t i = found - segments_.begin();
    const int64_t segCount = static_cast<int64_t>(segments_.size());
    int64_t index = s.rangeOffset / 2 + code - s.start + i - segCount;
    bool inside = index >= 0 && index < static_cast<int64_t>(glyphIds_.size());
    uint16_t g = inside ? glyphIds_[static_cast<size_t>(index)] : 0;
    return g == 0 ? 0 : static_cast<uint16_t>(g + s.delta);
}

// glyf and loca, and at most one record each of the tables read on demand:
// a second record would add to what the first gave, which only the full
// reading does.
bool ParsedFont::canDeferGlyphData() const {
    auto count = [&](const Tag& tag) {
        return std::count_if(tables_.begin(), tables_.end(),
                             [&](const FontTableRecord& r) { return r.tag == tag; });
    };
    if (count(makeTag("glyf")) != 1 || count(makeTag("loca")) != 1) {
        return false;
    }
    for (const Tag& tag : {makeTag("cmap"), makeTag("head"), makeTag("hhea"), makeTag("hmtx")}) {
        if (count(tag) > 1) {
            return false;
        }
    }
    return true;
}

int32_t ParsedFont::characterGlyph(int64_t code) const {
    return cmapLookup_ ? cmapLookup_->find(code) : glyphs_.find(code);
}

size_t ParsedFont::locaEntryCount() const {
    return deferred_.active ? deferred_.locaEntries : locaTable_.size();
}

// loca entries and glyph ranges up to glyph `count` (exclusive), with the
// rule of finishGlyphRanges.
void ParsedFont::readGlyphPrefix(size_t count) {
    if (!deferred_.active) {
        return;
    }
    const size_t entries = std::min<size_t>(count + 1, deferred_.locaEntries);
    while (locaTable_.size() < entries) {
        locaTable_.push_back(deferred_.loca.offset(locaTable_.size()));
    }
    const size_t ranged = locaTable_.empty() ? 0 : locaTable_.size() - 1;
    glyphLengths_.resize(std::max(glyphLengths_.size(), ranged), 0);
    for (size_t g = deferred_.rangedGlyphs; g < ranged; ++g) {
        uint32_t start = locaTable_[g];
        uint32_t end = locaTable_[g + 1];
        if (start >= deferred_.reached && end >= start && end <= glyfLength_) {
            glyphLengths_[g] = end - start;
        }
        deferred_.reached = std::max(deferred_.reached, start);
    }
    deferred_.rangedGlyphs =
        static_cast<uint32_t>(std::max<size_t>(deferred_.rangedGlyphs, ranged));
}

uint16_t ParsedFont::deferredWidth(uint32_t glyph) const {
    if (!deferred_.hasHmtx) {
        return 0;
    }
    int32_t advance = deferred_.hmtx.advance(glyph);
    int32_t width = deferred_.hmtxUnitsPerEm == 0 ? 0 : advance * 1000 / deferred_.hmtxUnitsPerEm;
    return static_cast<uint16_t>(width);
}

}  // namespace pdfbytes::fonts
