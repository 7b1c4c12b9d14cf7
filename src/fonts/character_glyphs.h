// The character code -> glyph map that the chosen cmap subtable gives. Codes
// are 16-bit, so the map is a flat table: the first glyph given for a code
// stays, and walking it yields the codes in ascending order.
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
        if (code < 0 || code >= kCodes || glyphOf_.empty()) {
            return -1;
        }
        return glyphOf_[static_cast<size_t>(code)];
    }
    bool contains(int64_t code) const { return find(code) >= 0; }

    // False when the code already had a glyph, which then stays.
    bool insert(uint16_t code, uint16_t glyph) {
        if (glyphOf_.empty()) {
            glyphOf_.assign(kCodes, -1);
        }
        if (glyphOf_[code] >= 0) {
            return false;
        }
        glyphOf_[code] = glyph;
        ++count_;
        return true;
    }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    template <typename Visit>
    void forEach(Visit visit) const {
        for (size_t code = 0; code < glyphOf_.size(); ++code) {
            if (glyphOf_[code] >= 0) {
                visit(static_cast<uint16_t>(code), static_cast<uint16_t>(glyphOf_[code]));
            }
        }
    }

  private:
    std::vector<int32_t> glyphOf_;
    size_t count_ = 0;
};

}  // namespace pdfbytes::fonts
