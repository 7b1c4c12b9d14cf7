// What a compact subset defers while the font is read: loca, hmtx and the
// cmap's format 4 segments are read only as far as the kept glyphs and the
// collected characters need, so that a subset of a few characters of a font
// of fifty thousand glyphs costs what those characters cost. Every value
// read is the one the full reading gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/sfnt_tables.h"

namespace pdfbytes::fonts {

struct DeferredGlyphData {
    bool active = false;
    // loca as its reader would have taken it
    LocaView loca;
    uint32_t locaEntries = 0;
    // hmtx with the em square and metric count it would have been read with
    bool hasHmtx = false;
    HmtxView hmtx;
    int16_t hmtxUnitsPerEm = 1;
    // glyph ranges found so far, and the highest start before them
    uint32_t rangedGlyphs = 0;
    uint32_t reached = 0;
};

// The glyphs of a format 4 subtable whose segments are in order and apart,
// found by binary search; each code then lies in one segment at most, which
// is the segment the full reading takes it from.
class Format4Lookup {
  public:
    struct Segment {
        uint16_t start, end, delta, rangeOffset;
    };
    // False (and nothing kept, the arguments left as they were) when the
    // segments overlap or are out of order, so the caller can read them the
    // slow way.
    bool take(std::vector<Segment>&& segments, std::vector<uint16_t>&& glyphIds);
    int32_t find(int64_t code) const;

  private:
    std::vector<Segment> segments_;
    std::vector<uint16_t> glyphIds_;
};

}  // namespace pdfbytes::fonts
