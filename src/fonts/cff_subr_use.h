// Which subroutines the kept glyphs of a CFF font call, and which glyphs
// their accent operators (endchar with the four seac arguments) draw. Found
// by running each glyph program with its operand stack, its hint count
// (hintmask and cntrmask carry one bit per stem) and the bias of each
// subroutine INDEX, since the number a glyph calls may be computed.
//
// A program that cannot be followed (a call outside its INDEX, a stack or
// nesting deeper than the format allows, or more work than any real glyph
// takes) leaves the verdict "keep every subroutine": a subset is then larger,
// never wrong.
#pragma once

#include <cstdint>
#include <vector>

#include "fonts/cff_font.h"

namespace pdfbytes::fonts {

// The format's limits on the operand stack and on subroutine nesting.
inline constexpr size_t kType2MaxStack = 48;
inline constexpr int kType2MaxSubrDepth = 10;
// Bytes of glyph program and subroutines run for one glyph, and for all the
// glyphs of one subset together.
inline constexpr uint64_t kType2GlyphBudget = 1u << 16;
inline constexpr uint64_t kType2TotalBudget = 1u << 26;

struct CffSubrUse {
    bool keepAll = false;
    std::vector<bool> global;              // per global subroutine
    std::vector<std::vector<bool>> local;  // per font DICT, per local subroutine
};

// The bias that a subroutine number is given before it indexes an INDEX of
// `count` subroutines.
int32_t type2SubrBias(uint32_t count);

class CffSubrScanner {
  public:
    explicit CffSubrScanner(const CffFont& font);

    // Runs the glyph's program; the glyphs its accent operator names join
    // `components`.
    void scanGlyph(uint32_t glyph, std::vector<uint32_t>& components);

    CffSubrUse take() { return std::move(use_); }

  private:
    struct Run;
    // False when the program cannot be followed; `ended` once endchar ran.
    bool run(std::span<const uint8_t> program, Run& state, int depth);
    bool call(Run& state, bool global, int depth);
    bool escape(uint8_t op, Run& state);

    const CffFont& font_;
    CffSubrUse use_;
    uint64_t totalSpent_ = 0;
};

}  // namespace pdfbytes::fonts
