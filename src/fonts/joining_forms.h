// The glyphs a face's own substitution table gives for the joining forms of
// Arabic letters (the isol, init, medi and fina features), for faces that map
// only the letters and leave their shapes to that table.
//
// Only substitutions of one glyph by one glyph are taken: single
// substitutions, multiple substitutions whose sequence is one glyph, and
// either of them behind an extension. A damaged table gives fewer
// substitutions, never more work than a fixed budget.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

enum class JoiningForm : uint8_t { Isolated, Initial, Medial, Final };

class JoiningForms {
  public:
    JoiningForms() = default;
    // `gsub` is the table's bytes; they must outlive the object.
    explicit JoiningForms(std::span<const uint8_t> gsub);

    // The glyph that the feature of `form` makes of `glyph`; `glyph` itself
    // when the table has no substitution for it.
    uint16_t substitute(JoiningForm form, uint16_t glyph);

  private:
    void readFeatures(size_t langSys);
    void addFeatureLookups(uint16_t featureIndex);
    bool applyLookup(uint16_t lookupIndex, uint16_t& glyph);
    bool applySubtable(uint16_t type, size_t subtable, uint16_t& glyph);
    int32_t coverageIndex(size_t coverage, uint16_t glyph);
    bool spend(size_t steps);

    util::BigEndianReader table_;
    size_t featureList_ = 0;
    size_t lookupList_ = 0;
    // Per form: the lookups of its features, in the order they are applied.
    std::array<std::vector<uint16_t>, 4> lookups_;
    size_t budget_ = 0;
};

}  // namespace pdfbytes::fonts
