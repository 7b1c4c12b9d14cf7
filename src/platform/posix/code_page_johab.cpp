// Code page 1361 (Johab), which ICU does not carry. Its Hangul half is
// algorithmic: a two-byte code with the top bit set packs three 5-bit
// indices (initial consonant, vowel, final consonant). Its other half holds
// the symbol and Hanja rows of KS X 1001 in another arrangement, which we
// read through ICU's code page 949 (the same rows as EUC-KR bytes).
#include <unicode/unorm2.h>

#include <optional>

#include "platform/posix/code_page_tables.h"
#include "platform/posix/icu_converter.h"

namespace pdfbytes::platform::codepages {

namespace {

constexpr char16_t kDefaultChar = 0x003f;
constexpr char16_t kPrivateUseBase = 0xf8ec;  // measured, as for the other pages

bool isHangulLead(unsigned b) {
    return b >= 0x84 && b <= 0xd3;
}
bool isSymbolLead(unsigned b) {
    return (b >= 0xd8 && b <= 0xde) || (b >= 0xe0 && b <= 0xf9);
}

// Index codes of the Hangul half; 1 (2 for the vowel) is the fill code.
constexpr unsigned kInitialFill = 1;
constexpr unsigned kVowelFill = 2;
constexpr unsigned kFinalFill = 1;

std::optional<unsigned> initialIndex(unsigned code) {
    return code >= 2 && code <= 20 ? std::optional<unsigned>(code - 2) : std::nullopt;
}

// The 21 vowels sit in four runs, with gaps at 8-9, 16-17 and 24-25.
std::optional<unsigned> vowelIndex(unsigned code) {
    struct Run {
        unsigned first, last, index;
    };
    constexpr Run kRuns[] = {{3, 7, 0}, {10, 15, 5}, {18, 23, 11}, {26, 29, 17}};
    for (const Run& run : kRuns) {
        if (code >= run.first && code <= run.last) {
            return code - run.first + run.index;
        }
    }
    return std::nullopt;
}

// 1..27 for a final consonant (0 is "none", the fill code); 18 is a gap.
std::optional<unsigned> finalIndex(unsigned code) {
    if (code >= 2 && code <= 17) {
        return code - 1;
    }
    if (code >= 19 && code <= 29) {
        return code - 2;
    }
    return std::nullopt;
}

// A full syllable gives the precomposed syllable; a code holding a single
// letter between fill codes gives that letter as a conjoining jamo, as
// Windows does; every other combination is undefined.
std::optional<char16_t> hangulUnit(unsigned code) {
    unsigned initialCode = (code >> 10) & 31, vowelCode = (code >> 5) & 31, finalCode = code & 31;
    auto initial = initialIndex(initialCode);
    auto vowel = vowelIndex(vowelCode);
    auto final = finalIndex(finalCode);
    bool noFinal = finalCode == kFinalFill;
    if (initial && vowel && (final || noFinal)) {
        return static_cast<char16_t>(0xac00 + (*initial * 21 + *vowel) * 28 + final.value_or(0));
    }
    if (initial && vowelCode == kVowelFill && noFinal) {
        return static_cast<char16_t>(0x1100 + *initial);
    }
    if (initialCode == kInitialFill && vowel && noFinal) {
        return static_cast<char16_t>(0x1161 + *vowel);
    }
    if (initialCode == kInitialFill && vowelCode == kVowelFill && final) {
        return static_cast<char16_t>(0x11a8 + *final - 1);
    }
    return std::nullopt;
}

// Row and cell (0x21..0x7E each) of KS X 1001 for a code of the symbol
// half. Each lead byte covers two rows: trails 0x31..0x7E and 0x91..0xA0 the
// first, 0xA1..0xFE the second. Lead 0xD8 holds the two user-defined rows.
struct KsPosition {
    unsigned row, cell;
};

std::optional<KsPosition> ksPosition(unsigned lead, unsigned trail) {
    bool firstHalf = (trail >= 0x31 && trail <= 0x7e) || (trail >= 0x91 && trail <= 0xa0);
    bool secondHalf = trail >= 0xa1 && trail <= 0xfe;
    if (!firstHalf && !secondHalf) {
        return std::nullopt;
    }
    unsigned cell = secondHalf      ? trail - 0xa1 + 0x21
                    : trail <= 0x7e ? trail - 0x31 + 0x21
                                    : trail - 0x91 + 0x6f;
    if (lead == 0xd8) {
        return KsPosition{secondHalf ? 0x7eu : 0x49u, cell};
    }
    unsigned row = lead <= 0xde ? (lead - 0xd9) * 2 + 0x21 : (lead - 0xe0) * 2 + 0x4a;
    return KsPosition{row + (secondHalf ? 1 : 0), cell};
}

// KS X 1001 row 4 holds the Hangul compatibility letters. Johab writes the
// modern ones (U+3131..U+3163) in its Hangul half and leaves their places
// here undefined; for the others Windows gives the conjoining jamo they
// stand for, which is their compatibility decomposition except for four
// letters where Windows' table keeps an older choice.
constexpr unsigned kJamoRow = 0x24;

struct JamoChoice {
    char16_t letter, jamo;
};
constexpr JamoChoice kOlderJamoChoices[] = {
    {0x3164, 0x115f}, {0x3177, 0x1128}, {0x3182, 0x1145}, {0x3183, 0x1146}};

std::optional<char16_t> conjoiningJamo(char16_t letter) {
    if (letter >= 0x3131 && letter <= 0x3163) {
        return std::nullopt;
    }
    for (const JamoChoice& choice : kOlderJamoChoices) {
        if (choice.letter == letter) {
            return choice.jamo;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
    UChar decomposition[4];
    int32_t length =
        U_SUCCESS(status) ? unorm2_getDecomposition(nfkd, letter, decomposition, 4, &status) : 0;
    if (U_FAILURE(status) || length != 1) {
        return std::nullopt;
    }
    return static_cast<char16_t>(decomposition[0]);
}

std::optional<char16_t> symbolUnit(const IcuConverter& ks, unsigned lead, unsigned trail) {
    std::optional<KsPosition> position = ksPosition(lead, trail);
    if (!position) {
        return std::nullopt;
    }
    const char euc[2] = {static_cast<char>(position->row | 0x80),
                         static_cast<char>(position->cell | 0x80)};
    std::optional<char16_t> unit = ks.decodeOne(euc);
    if (unit && position->row == kJamoRow) {
        return conjoiningJamo(*unit);
    }
    return unit;
}

void fillSingleBytes(DoubleByteTable& table) {
    UndefinedByteNumbering undefined(kPrivateUseBase);
    for (unsigned b = 0; b < 256; ++b) {
        table.isLead[b] = isHangulLead(b) || isSymbolLead(b);
        table.single[b] = b < 0x80          ? static_cast<char16_t>(b)
                          : table.isLead[b] ? kDefaultChar
                                            : undefined.unitFor(b);
    }
}

}  // namespace

bool buildJohabTable(DoubleByteTable& table) {
    std::optional<IcuConverter> ks = IcuConverter::open("windows-949");
    if (!ks) {
        return false;
    }
    fillSingleBytes(table);
    for (unsigned lead = DoubleByteTable::kFirstLead; lead < 256; ++lead) {
        for (unsigned trail = 0; trail < 256 && table.isLead[lead]; ++trail) {
            std::optional<char16_t> unit =
                isHangulLead(lead) ? hangulUnit(lead << 8 | trail) : symbolUnit(*ks, lead, trail);
            table.pair(lead, trail) = unit.value_or(kDefaultChar);
        }
    }
    return true;
}

}  // namespace pdfbytes::platform::codepages
