#include "text/arabic_forms.h"

#include <algorithm>

#include "text/arabic_tables.h"

namespace pdfbytes::text {
namespace {

char16_t contextualForm(const ArabicLetter& letter, bool joinedBefore, bool joinedAfter) {
    if (joinedBefore && joinedAfter && letter.medial) {
        return letter.medial;
    }
    if (joinedBefore && letter.final) {
        return letter.final;
    }
    if (joinedAfter && letter.initial) {
        return letter.initial;
    }
    return letter.isolated;
}

// One shaping pass over the text in reading order; `Reversed` maps reading
// positions onto text stored last character first and fills dst from its end.
//
// Neighbours are found by walking over transparent marks. Only letters of
// the table walk, and a run of marks is walked at most by the letter right
// before it and the letter right after it, so the pass stays linear.
template <class Unit, bool Reversed>
class ShapingPass {
  public:
    ShapingPass(std::span<const Unit> src, Unit* dst) : src_(src), dst_(dst), n_(src.size()) {}

    size_t run() {
        std::fill(dst_, dst_ + n_, Unit{0});
        size_t i = 0;
        while (i < n_) {
            i = shapeAt(i);
        }
        if (Reversed && written_ < n_) {
            std::copy(dst_ + (n_ - written_), dst_ + n_, dst_);
        }
        return written_;
    }

  private:
    char16_t at(size_t k) const {
        return static_cast<char16_t>(Reversed ? src_[n_ - 1 - k] : src_[k]);
    }

    void put(char16_t unit) {
        dst_[Reversed ? n_ - 1 - written_ : written_] = static_cast<Unit>(unit);
        ++written_;
    }

    // The reading position after i that is not a transparent mark, or n_.
    size_t nextSolid(size_t i) const {
        size_t k = i + 1;
        while (k < n_ && isTransparentMark(at(k))) {
            ++k;
        }
        return k;
    }

    bool joinedBefore(size_t i) const {
        size_t k = i;
        while (k > 0 && isTransparentMark(at(k - 1))) {
            --k;
        }
        if (k == 0) {
            return false;
        }
        const ArabicLetter* before = arabicLetter(at(k - 1));
        return before && before->joinsForward();
    }

    // Shapes the character at i; returns the next position to shape.
    size_t shapeAt(size_t i) {
        const char16_t c = at(i);
        const ArabicLetter* letter = arabicLetter(c);
        if (!letter) {
            put(c);
            return i + 1;
        }
        const bool before = joinedBefore(i);
        const size_t next = nextSolid(i);
        const ArabicLetter* after = next < n_ ? arabicLetter(at(next)) : nullptr;
        const bool joinedAfter = after && after->joinsBackward();
        if (c == kLam && joinedAfter) {
            if (const LamAlef* ligature = lamAlefFor(after->base)) {
                return putLamAlef(*ligature, before, i, next);
            }
        }
        put(contextualForm(*letter, before, joinedAfter));
        return i + 1;
    }

    // Marks between the lam and its alef follow the ligature, so no
    // character of the text is lost.
    size_t putLamAlef(const LamAlef& ligature, bool joinedBefore, size_t lam, size_t alef) {
        put(joinedBefore ? ligature.final : ligature.isolated);
        for (size_t k = lam + 1; k < alef; ++k) {
            put(at(k));
        }
        return alef + 1;
    }

    std::span<const Unit> src_;
    Unit* dst_;
    size_t n_;
    size_t written_ = 0;
};

}  // namespace

template <ArabicUnit Unit>
size_t shapeArabicLogical(std::span<const Unit> src, Unit* dst) {
    return ShapingPass<Unit, false>(src, dst).run();
}

template <ArabicUnit Unit>
size_t shapeArabicReversed(std::span<const Unit> src, Unit* dst) {
    return ShapingPass<Unit, true>(src, dst).run();
}

template <ArabicUnit Unit>
size_t unshapeArabic(std::span<const Unit> src, std::span<Unit> dst, LamAlefOrder order) {
    std::fill(dst.begin(), dst.end(), Unit{0});
    size_t written = 0;
    for (Unit unit : src) {
        const char16_t a = static_cast<char16_t>(unit);
        if (const LamAlef* ligature = lamAlefOfLigature(a)) {
            if (dst.size() - written < 2) {
                break;
            }
            const bool lamFirst = order == LamAlefOrder::LamFirst;
            dst[written++] = static_cast<Unit>(lamFirst ? kLam : ligature->alef);
            dst[written++] = static_cast<Unit>(lamFirst ? ligature->alef : kLam);
            continue;
        }
        if (written == dst.size()) {
            break;
        }
        const char16_t base = baseOfForm(a);
        dst[written++] = static_cast<Unit>(base ? base : a);
    }
    return written;
}

template size_t shapeArabicLogical(std::span<const char16_t>, char16_t*);
template size_t shapeArabicLogical(std::span<const uint16_t>, uint16_t*);
template size_t shapeArabicReversed(std::span<const char16_t>, char16_t*);
template size_t shapeArabicReversed(std::span<const uint16_t>, uint16_t*);
template size_t unshapeArabic(std::span<const char16_t>, std::span<char16_t>, LamAlefOrder);
template size_t unshapeArabic(std::span<const uint16_t>, std::span<uint16_t>, LamAlefOrder);

}  // namespace pdfbytes::text
