// The constant tables of Arabic shaping: the contextual forms of the letters
// (Presentation Forms-B), the lam-alef ligatures and the marks that letters
// join across.
#pragma once

#include <array>
#include <cstdint>

namespace pdfbytes::text {

// One letter that takes contextual forms; 0 marks a form the letter lacks.
struct ArabicLetter {
    char16_t base;
    char16_t isolated;
    char16_t initial;
    char16_t medial;
    char16_t final;

    // Joins the character after it.
    constexpr bool joinsForward() const { return initial != 0 || medial != 0; }
    // Joins the character before it. Tatweel joins what precedes it although
    // it has only its isolated form.
    constexpr bool joinsBackward() const { return medial != 0 || final != 0 || base == kTatweel; }

    static constexpr char16_t kTatweel = 0x0640;
};

inline constexpr char16_t kLam = 0x0644;

inline constexpr ArabicLetter kArabicLetters[] = {
    {0x0621, 0xFE80, 0, 0, 0},
    {0x0622, 0xFE81, 0, 0, 0xFE82},
    {0x0623, 0xFE83, 0, 0, 0xFE84},
    {0x0624, 0xFE85, 0, 0, 0xFE86},
    {0x0625, 0xFE87, 0, 0, 0xFE88},
    {0x0626, 0xFE89, 0xFE8B, 0xFE8C, 0xFE8A},
    {0x0627, 0xFE8D, 0, 0, 0xFE8E},
    {0x0628, 0xFE8F, 0xFE91, 0xFE92, 0xFE90},
    {0x0629, 0xFE93, 0, 0, 0xFE94},
    {0x062A, 0xFE95, 0xFE97, 0xFE98, 0xFE96},
    {0x062B, 0xFE99, 0xFE9B, 0xFE9C, 0xFE9A},
    {0x062C, 0xFE9D, 0xFE9F, 0xFEA0, 0xFE9E},
    {0x062D, 0xFEA1, 0xFEA3, 0xFEA4, 0xFEA2},
    {0x062E, 0xFEA5, 0xFEA7, 0xFEA8, 0xFEA6},
    {0x062F, 0xFEA9, 0, 0, 0xFEAA},
    {0x0630, 0xFEAB, 0, 0, 0xFEAC},
    {0x0631, 0xFEAD, 0, 0, 0xFEAE},
    {0x0632, 0xFEAF, 0, 0, 0xFEB0},
    {0x0633, 0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2},
    {0x0634, 0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6},
    {0x0635, 0xFEB9, 0xFEBB, 0xFEBC, 0xFEBA},
    {0x0636, 0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE},
    {0x0637, 0xFEC1, 0xFEC3, 0xFEC4, 0xFEC2},
    {0x0638, 0xFEC5, 0xFEC7, 0xFEC8, 0xFEC6},
    {0x0639, 0xFEC9, 0xFECB, 0xFECC, 0xFECA},
    {0x063A, 0xFECD, 0xFECF, 0xFED0, 0xFECE},
    {0x0640, 0x0640, 0, 0, 0},
    {0x0641, 0xFED1, 0xFED3, 0xFED4, 0xFED2},
    {0x0642, 0xFED5, 0xFED7, 0xFED8, 0xFED6},
    {0x0643, 0xFED9, 0xFEDB, 0xFEDC, 0xFEDA},
    {0x0644, 0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE},
    {0x0645, 0xFEE1, 0xFEE3, 0xFEE4, 0xFEE2},
    {0x0646, 0xFEE5, 0xFEE7, 0xFEE8, 0xFEE6},
    {0x0647, 0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA},
    {0x0648, 0xFEED, 0, 0, 0xFEEE},
    {0x0649, 0xFEEF, 0, 0, 0xFEF0},
    {0x064A, 0xFEF1, 0xFEF3, 0xFEF4, 0xFEF2},
};

// Lam followed by one of these alefs becomes one ligature.
struct LamAlef {
    char16_t alef;
    char16_t isolated;
    char16_t final;
};

inline constexpr LamAlef kLamAlefs[] = {
    {0x0622, 0xFEF5, 0xFEF6},
    {0x0623, 0xFEF7, 0xFEF8},
    {0x0625, 0xFEF9, 0xFEFA},
    {0x0627, 0xFEFB, 0xFEFC},
};

namespace detail {

inline constexpr char16_t kFirstLetter = 0x0621;
inline constexpr char16_t kLastLetter = 0x064A;
inline constexpr char16_t kFirstMark = 0x0610;
inline constexpr char16_t kLastMark = 0x06ED;
inline constexpr char16_t kFirstForm = 0xFE80;
inline constexpr char16_t kLastForm = 0xFEFF;

struct CodeRange {
    char16_t first;
    char16_t last;
};

inline constexpr CodeRange kTransparentMarks[] = {
    {0x0610, 0x0610}, {0x0612, 0x0615}, {0x064B, 0x0658}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED},
};

// Row of each code from kFirstLetter to kLastLetter, -1 when it has none.
constexpr auto makeLetterIndex() {
    std::array<int8_t, kLastLetter - kFirstLetter + 1> index{};
    index.fill(-1);
    for (size_t row = 0; row < std::size(kArabicLetters); ++row) {
        index[kArabicLetters[row].base - kFirstLetter] = static_cast<int8_t>(row);
    }
    return index;
}

constexpr auto makeMarkTable() {
    std::array<bool, kLastMark - kFirstMark + 1> marks{};
    for (const CodeRange& range : kTransparentMarks) {
        for (int c = range.first; c <= range.last; ++c) {
            marks[c - kFirstMark] = true;
        }
    }
    return marks;
}

// Base letter of each presentation form from kFirstForm to kLastForm (0: none).
constexpr auto makeBaseOfForm() {
    std::array<char16_t, kLastForm - kFirstForm + 1> base{};
    for (const ArabicLetter& letter : kArabicLetters) {
        for (char16_t form : {letter.isolated, letter.initial, letter.medial, letter.final}) {
            if (form >= kFirstForm && form != letter.base) {
                base[form - kFirstForm] = letter.base;
            }
        }
    }
    return base;
}

inline constexpr auto kLetterIndex = makeLetterIndex();
inline constexpr auto kMarkTable = makeMarkTable();
inline constexpr auto kBaseOfForm = makeBaseOfForm();

}  // namespace detail

// The letter's row, or null when c takes no contextual forms.
inline const ArabicLetter* arabicLetter(char16_t c) {
    const unsigned offset = static_cast<unsigned>(c) - detail::kFirstLetter;
    if (offset >= detail::kLetterIndex.size() || detail::kLetterIndex[offset] < 0) {
        return nullptr;
    }
    return &kArabicLetters[detail::kLetterIndex[offset]];
}

// Marks that letters join across: they are skipped when neighbours are sought.
inline bool isTransparentMark(char16_t c) {
    const unsigned offset = static_cast<unsigned>(c) - detail::kFirstMark;
    return offset < detail::kMarkTable.size() && detail::kMarkTable[offset];
}

// The ligature of lam with alef, or null when alef is not one of the four.
inline const LamAlef* lamAlefFor(char16_t alef) {
    for (const LamAlef& entry : kLamAlefs) {
        if (entry.alef == alef) {
            return &entry;
        }
    }
    return nullptr;
}

// The lam-alef entry whose ligature is `form`, or null.
inline const LamAlef* lamAlefOfLigature(char16_t form) {
    for (const LamAlef& entry : kLamAlefs) {
        if (entry.isolated == form || entry.final == form) {
            return &entry;
        }
    }
    return nullptr;
}

// The base letter of a contextual form, or 0 when `form` is none (absent
// forms, stored as 0, never match).
inline char16_t baseOfForm(char16_t form) {
    const unsigned offset = static_cast<unsigned>(form) - detail::kFirstForm;
    return offset < detail::kBaseOfForm.size() ? detail::kBaseOfForm[offset] : 0;
}

}  // namespace pdfbytes::text
