/*
 * Interprets Type 2 glyph programs without drawing anything, to learn which subroutines they
 * reach. scanGlyph sets up a Run for one glyph; run reads the program and passes subroutine calls
 * to call, which marks the target and enters run again with the same Run, and two-byte operators
 * to escape. A false from any of these climbs back to scanGlyph, which then sets keepAll. The
 * marks gather in use_ over all glyphs scanned, so take, which moves them out, belongs after the
 * last scanGlyph.
 */
#include "fonts/cff_subr_use.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "util/byte_reader.h"

namespace pdfbytes::fonts {

namespace {

constexpr size_t kTransientSlots = 32;

// Operators of a Type 2 program (one byte; 12 escapes to a second).
enum : uint8_t {
    kHstem = 1,
    kVstem = 3,
    kCallSubr = 10,
    kReturn = 11,
    kEscape = 12,
    kEndChar = 14,
    kHstemHm = 18,
    kHintMask = 19,
    kCntrMask = 20,
    kVstemHm = 23,
    kShortInt = 28,
    kCallGSubr = 29,
    kFixed = 255,
};

// Standard encoding code -> standard string id, for the codes an accent
// operator may name: 32-126 are strings 1-95, the rest below.
constexpr std::array<std::pair<uint8_t, uint8_t>, 54> kStandardHigh = {{
    {161, 96},  {162, 97},  {163, 98},  {164, 99},  {165, 100}, {166, 101}, {167, 102}, {168, 103},
    {169, 104}, {170, 105}, {171, 106}, {172, 107}, {173, 108}, {174, 109}, {175, 110}, {177, 111},
    {178, 112}, {179, 113}, {180, 114}, {182, 115}, {183, 116}, {184, 117}, {185, 118}, {186, 119},
    {187, 120}, {188, 121}, {189, 122}, {191, 123}, {193, 124}, {194, 125}, {195, 126}, {196, 127},
    {197, 128}, {198, 129}, {199, 130}, {200, 131}, {202, 132}, {203, 133}, {205, 134}, {206, 135},
    {207, 136}, {208, 137}, {225, 138}, {227, 139}, {232, 140}, {233, 141}, {234, 142}, {235, 143},
    {241, 144}, {245, 145}, {248, 146}, {249, 147}, {250, 148}, {251, 149},
}};

// The code is an operand and may be any double, so the range test is negated to refuse NaN before
// the cast. Code 65 gives 65 - 31 = 34, code 193 is found in the table as 124, and code 128 gives
// nothing.
std::optional<uint16_t> standardEncodingSid(double code) {
    if (!(code >= 0 && code <= 255) || code != std::floor(code)) {
        return std::nullopt;
    }
    auto c = static_cast<uint8_t>(code);
    if (c >= 32 && c <= 126) {
        return static_cast<uint16_t>(c - 31);
    }
    for (const auto& [from, sid] : kStandardHigh) {
        if (from == c) {
            return sid;
        }
    }
    return std::nullopt;
}

}  // namespace

// In an INDEX of 100 subroutines the operand -107 calls number 0; with 1240 of them the same
// number 0 is called by -1131. The number a program must hold therefore depends on the count of
// the INDEX.
int32_t type2SubrBias(uint32_t count) {
    if (count < 1240) {
        return 107;
    }
    return count < 33900 ? 1131 : 32768;
}

// The state of one glyph, passed by reference through nested subroutines: a subroutine takes
// operands its caller pushed, may leave results for it, and adds to the same stem count.
struct CffSubrScanner::Run {
    size_t fontDict = 0;
    std::vector<double> stack;
    std::array<double, kTransientSlots> transient{};
    uint32_t stems = 0;
    // Grows by one for each operator or number read, nested subroutines included.
    uint64_t spent = 0;
    // Set by endchar at whatever depth, so the loops of all the callers stop as well.
    bool ended = false;
    std::vector<double> seac;  // bchar, achar
};

// The font is held by reference and must outlive the scanner. A font DICT without local
// subroutines still gets an empty list, so that use_.local is indexed by font DICT number.
CffSubrScanner::CffSubrScanner(const CffFont& font) : font_(font) {
    use_.global.assign(font.globalSubrs().count(), false);
    for (const CffFontDict& dict : font.fontDicts()) {
        use_.local.emplace_back(dict.subrs ? dict.subrs->count() : 0, false);
    }
}

void CffSubrScanner::scanGlyph(uint32_t glyph, std::vector<uint32_t>& components) {
    if (use_.keepAll || glyph >= font_.glyphCount()) {
        return;
    }
    Run state;
    state.fontDict = font_.fontDictOf(glyph);
    bool followed = run(font_.charString(glyph), state, 0);
    totalSpent_ += state.spent;
    // 1024 glyphs that each use their full 65536 steps reach the total limit exactly; the next
    // step passes it.
    if (!followed || totalSpent_ > kType2TotalBudget) {
        use_.keepAll = true;
        return;
    }
    // A code without a string id, or whose string names no glyph, is passed over and does not
    // count as a failure. The components are only named here: their own programs run when the
    // caller scans them.
    for (double code : state.seac) {
        auto sid = standardEncodingSid(code);
        auto component = sid ? font_.glyphOfSid(*sid) : std::nullopt;
        if (component) {
            components.push_back(*component);
        }
    }
}

bool CffSubrScanner::run(std::span<const uint8_t> program, Run& state, int depth) {
    util::BigEndianReader reader(program);
    auto push = [&](double value) {
        if (state.stack.size() >= kType2MaxStack) {
            return false;
        }
        state.stack.push_back(value);
        return true;
    };
    while (!reader.atEnd() && !state.ended) {
        // Depth alone does not bound the work, since a subroutine that calls another many times
        // multiplies it at each level.
        if (++state.spent > kType2GlyphBudget) {
            return false;
        }
        uint8_t b0 = reader.u8();
        bool pushed = true;
        if (b0 == kShortInt) {
            pushed = push(reader.s16());
        } else if (b0 >= 32 && b0 <= 246) {
            // One byte holds -107 to 107: 32 gives -107 and 246 gives 107.
            pushed = push(b0 - 139);
        } else if (b0 >= 247 && b0 <= 250) {
            // Two bytes hold 108 to 1131: 247 0 gives 108, and 250 255 gives 768 + 255 + 108 =
            // 1131.
            pushed = push((b0 - 247) * 256 + reader.u8() + 108);
        } else if (b0 >= 251 && b0 <= 254) {
            // The mirror image, -108 to -1131: 251 0 gives -108.
            pushed = push(-(b0 - 251) * 256 - reader.u8() - 108);
        } else if (b0 == kFixed) {
            // A 16.16 fixed-point number: 98304 stands for 1.5.
            pushed = push(reader.s32() / 65536.0);
        } else if (b0 == kHstem || b0 == kVstem || b0 == kHstemHm || b0 == kVstemHm) {
            // Each stem takes two operands. An odd one is the glyph's width, which the division
            // drops: five operands are two stems.
            state.stems += static_cast<uint32_t>(state.stack.size() / 2);
            state.stack.clear();
        } else if (b0 == kHintMask || b0 == kCntrMask) {
            // Operands before the first mask are the vertical stems it implies.
            state.stems += static_cast<uint32_t>(state.stack.size() / 2);
            state.stack.clear();
            // One bit per stem, rounded up to whole bytes: nine stems take two. With a wrong stem
            // count the mask's bytes would be read as operators, and everything after them would
            // be misread.
            reader.skip((state.stems + 7) / 8);
        } else if (b0 == kCallSubr || b0 == kCallGSubr) {
            if (!call(state, b0 == kCallGSubr, depth)) {
                return false;
            }
        } else if (b0 == kReturn) {
            // The stack stays as it is, because the caller may use what the subroutine left on it.
            return true;
        } else if (b0 == kEndChar) {
            size_t n = state.stack.size();
            // The accent form ends with the base and accent codes, so they are taken from the top;
            // a width in front of the four arguments does not shift them.
            if (n >= 4) {
                state.seac = {state.stack[n - 2], state.stack[n - 1]};
            }
            state.ended = true;
        } else if (b0 == kEscape) {
            if (!escape(reader.u8(), state)) {
                return false;
            }
        } else {
            state.stack.clear();  // a path operator: its operands are used up
        }
        // Asked after the step, so a number or mask cut off by the end of the program also fails.
        if (!pushed || reader.overran()) {
            return false;
        }
    }
    return true;  // the end of a program returns as its last operator would
}

bool CffSubrScanner::call(Run& state, bool global, int depth) {
    // scanGlyph starts at depth 0, so ten subroutines may be nested and an eleventh is refused.
    // This also ends a subroutine that calls itself.
    if (state.stack.empty() || depth >= kType2MaxSubrDepth) {
        return false;
    }
    double number = state.stack.back();
    state.stack.pop_back();
    const CffIndex* index = nullptr;
    std::vector<bool>* used = nullptr;
    if (global) {
        index = &font_.globalSubrs();
        used = &use_.global;
    } else if (state.fontDict < font_.fontDicts().size() &&
               font_.fontDicts()[state.fontDict].subrs) {
        index = &*font_.fontDicts()[state.fontDict].subrs;
        used = &use_.local[state.fontDict];
    }
    // Negated so that NaN fails too; the bound keeps the cast below defined.
    if (!index || !(std::fabs(number) < 65536)) {
        return false;
    }
    // With 200 subroutines the bias is 107, so the operand -100 calls number 7.
    int64_t biased = static_cast<int64_t>(number) + type2SubrBias(index->count());
    if (biased < 0 || biased >= index->count()) {
        return false;
    }
    (*used)[static_cast<size_t>(biased)] = true;
    return run(index->item(static_cast<uint32_t>(biased)), state, depth + 1);
}

// The arithmetic and storage operators: a subroutine number may be computed
// with them, so they keep the stack as the program means it.
bool CffSubrScanner::escape(uint8_t op, Run& state) {
    auto& s = state.stack;
    // Each case must ask this before it pops, since taking from an empty vector is undefined.
    auto need = [&](size_t n) { return s.size() >= n; };
    auto pop = [&]() {
        double v = s.back();
        s.pop_back();
        return v;
    };
    switch (op) {
        case 3:     // and
        case 4:     // or
        case 10:    // add
        case 11:    // sub
        case 12:    // div
        case 15:    // eq
        case 24: {  // mul
            if (!need(2)) {
                return false;
            }
            // The top of the stack is the right-hand operand: 5 3 sub leaves 2. Division by zero
            // gives 0, which keeps infinity off the stack here.
            double b = pop(), a = pop();
            double r = op == 3    ? (a != 0 && b != 0)
                       : op == 4  ? (a != 0 || b != 0)
                       : op == 10 ? a + b
                       : op == 11 ? a - b
                       : op == 12 ? (b == 0 ? 0 : a / b)
                       : op == 15 ? (a == b)
                                  : a * b;
            s.push_back(r);
            return true;
        }
        case 5:   // not
        case 9:   // abs
        case 14:  // neg
        case 26:  // sqrt
            if (!need(1)) {
                return false;
            }
            // The root is taken of the absolute value, so a negative operand does not become NaN.
            s.back() = op == 5    ? (s.back() == 0)
                       : op == 9  ? std::fabs(s.back())
                       : op == 14 ? -s.back()
                                  : std::sqrt(std::fabs(s.back()));
            return true;
        case 18:  // drop
            if (!need(1)) {
                return false;
            }
            s.pop_back();
            return true;
        case 20: {  // put
            if (!need(2)) {
                return false;
            }
            double i = pop(), v = pop();
            // A slot outside the 32 is ignored, though both operands are still used up.
            if (i >= 0 && i < kTransientSlots) {
                state.transient[static_cast<size_t>(i)] = v;
            }
            return true;
        }
        case 21:  // get
            if (!need(1)) {
                return false;
            }
            // Slots start at zero, so one that was never written reads the same as one out of
            // range.
            s.back() = s.back() >= 0 && s.back() < kTransientSlots
                           ? state.transient[static_cast<size_t>(s.back())]
                           : 0;
            return true;
        case 22: {  // ifelse
            if (!need(4)) {
                return false;
            }
            double v2 = pop(), v1 = pop(), s2 = pop(), s1 = pop();
            // 1 2 3 4 ifelse compares 3 with 4 and leaves 1.
            s.push_back(v1 <= v2 ? s1 : s2);
            return true;
        }
        case 23:  // random: any value in (0, 1]; the same every run
            if (s.size() >= kType2MaxStack) {
                return false;
            }
            s.push_back(0.5);
            return true;
        case 27:  // dup
            if (!need(1) || s.size() >= kType2MaxStack) {
                return false;
            }
            s.push_back(s.back());
            return true;
        case 28:  // exch
            if (!need(2)) {
                return false;
            }
            std::swap(s[s.size() - 1], s[s.size() - 2]);
            return true;
        case 29: {  // index
            if (!need(1)) {
                return false;
            }
            double i = pop();
            // A negative index copies the top. The cap keeps the cast in range, and a capped value
            // is refused below, as the stack is shorter than that once the index is popped. With
            // 10 20 30 left, index 1 copies 20.
            size_t k = i < 0 ? 0 : static_cast<size_t>(std::fmin(i, kType2MaxStack));
            if (s.empty() || k >= s.size()) {
                return false;
            }
            s.push_back(s[s.size() - 1 - k]);
            return true;
        }
        case 30: {  // roll
            if (!need(2)) {
                return false;
            }
            double j = pop(), n = pop();
            if (!(n >= 0 && n <= static_cast<double>(s.size())) || !std::isfinite(j)) {
                return false;
            }
            auto count = static_cast<size_t>(n);
            if (count > 0) {
                // Reducing j as a double first lets even a huge value fit the integer. The next
                // line makes it positive: -1 of 3 becomes 2. Rolling a b c by 1 gives c a b, and
                // by -1 gives b c a.
                auto shift = static_cast<int64_t>(std::fmod(j, static_cast<double>(count)));
                shift = (shift % static_cast<int64_t>(count) + static_cast<int64_t>(count)) %
                        static_cast<int64_t>(count);
                std::rotate(s.end() - static_cast<ptrdiff_t>(count),
                            s.end() - static_cast<ptrdiff_t>(shift), s.end());
            }
            return true;
        }
        default:
            s.clear();  // flex and the reserved operators end their operands
            return true;
    }
}

}  // namespace pdfbytes::fonts
