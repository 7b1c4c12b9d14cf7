// The character code -> glyph map that the chosen cmap subtable gives. Codes
// are 16-bit, so the map is a table of 256 pages of 256 codes, a page held
// only once a code in it has a glyph: a lookup is two reads, and a font that
// maps a few scripts holds a few pages rather than all 65 536 entries. The
// first glyph given for a code stays, and walking the map yields the codes
// in ascending order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pdfbytes::fonts {

class CharacterGlyphs {
  public:
    static constexpr uint32_t kCodes = 0x10000;

    // The glyph of `code`, or -1 when the map has none (codes past 16 bits
    // never have one).
    int32_t find(int64_t code) const {
        if (code < 0 || code >= kCodes || pageOf_.empty()) {
            return -1;
        }
        uint16_t page = pageOf_[static_cast<size_t>(code) >> kPageBits];
        if (page == 0) {
            return -1;
        }
        return glyphOf_[size_t{page - 1u} * kPageCodes + (static_cast<size_t>(code) & kPageMask)];
    }
    bool contains(int64_t code) const { return find(code) >= 0; }

    // False when the code already had a glyph, which then stays.
    bool insert(uint16_t code, uint16_t glyph) {
        if (pageOf_.empty()) {
            pageOf_.assign(kPages, 0);
        }
        uint16_t& page = pageOf_[code >> kPageBits];
        if (page == 0) {
            glyphOf_.resize(glyphOf_.size() + kPageCodes, -1);
            page = static_cast<uint16_t>(glyphOf_.size() / kPageCodes);
        }
        int32_t& slot = glyphOf_[size_t{page - 1u} * kPageCodes + (code & kPageMask)];
        if (slot >= 0) {
            return false;
        }
        slot = glyph;
        ++count_;
        return true;
    }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    template <typename Visit>
    void forEach(Visit visit) const {
        for (size_t high = 0; high < pageOf_.size(); ++high) {
            if (pageOf_[high] == 0) {
                continue;
            }
            const int32_t* page = &glyphOf_[size_t{pageOf_[high] - 1u} * kPageCodes];
            for (size_t low = 0; low < kPageCodes; ++low) {
                if (page[low] >= 0) {
                    visit(static_cast<uint16_t>(high << kPageBits | low),
                          static_cast<uint16_t>(page[low]));
                }
            }
        }
    }

  private:
    static constexpr size_t kPageBits = 8;
    static constexpr size_t kPageCodes = size_t{1} << kPageBits;
    static constexpr size_t kPageMask = kPageCodes - 1;
    static constexpr size_t kPages = kCodes / kPageCodes;

    std::vector<uint16_t> pageOf_;  // per page: 0, or its place in glyphOf_ plus 1
    std::vector<int32_t> glyphOf_;  // the pages held, in the order they were first used
    size_t count_ = 0;
};

}  // namespace pdfbytes::fonts
