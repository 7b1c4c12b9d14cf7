// Arabic letters to their contextual presentation forms and back.
//
// The shaping functions take text either in logical order or stored reversed
// (as left-to-right reordering leaves it); shaping reversed text gives
// exactly the reverse of shaping it in logical order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pdfbytes::text {

// Both take 16-bit units as char16_t (platform text) or uint16_t (host arrays).
template <class Unit>
concept ArabicUnit = sizeof(Unit) == 2;

// dst holds src.size() units; those are zeroed, then the shaped text is
// written from the start. Returns the units written (never more than
// src.size(): a lam-alef ligature takes the place of two units).
template <ArabicUnit Unit>
size_t shapeArabicLogical(std::span<const Unit> src, Unit* dst);

// As shapeArabicLogical on text stored last character first. The result is
// built from the end of dst and, when shorter than the input, moved to its
// start; the units behind it keep what was there before the move.
template <ArabicUnit Unit>
size_t shapeArabicReversed(std::span<const Unit> src, Unit* dst);

// Order in which a lam-alef ligature is expanded.
enum class LamAlefOrder { LamFirst, AlefFirst };

// Presentation forms back to base letters. dst is zeroed, then written up to
// its size: a unit (or a ligature's two) that no longer fits stops the
// conversion. Returns the units written.
template <ArabicUnit Unit>
size_t unshapeArabic(std::span<const Unit> src, std::span<Unit> dst, LamAlefOrder order);

}  // namespace pdfbytes::text
