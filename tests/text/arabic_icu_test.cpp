// Letter forms compared with ICU's shaping (linked on Linux only), on texts
// of table letters and spaces: marks and tatweel join differently there.
#ifndef _WIN32

#include <unicode/ushape.h>

#include <gtest/gtest.h>

#include <set>

#include "arabic_test_support.h"

namespace {

using namespace arabic_test;

Units icuShape(const Units& text) {
    Units out(text.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_shapeArabic(
        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
        reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
        U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK,
        &status);
    if (U_FAILURE(status)) {
        return {0xDEAD};
    }
    out.resize(static_cast<size_t>(n));
    return out;
}

// Where the two disagree, as "ours>ICU" unit pairs; a length mismatch is
// recorded with the whole text.
void collectDifferences(const Units& text, std::set<std::string>& differences) {
    const Units ours = toFormsLtr(text);
    const Units icu = icuShape(text);
    if (ours.size() != icu.size()) {
        differences.insert("length of " + hex(text));
        return;
    }
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] != icu[i]) {
            differences.insert(hex({ours[i]}) + ">" + hex({icu[i]}));
        }
    }
}

// ICU leaves a lone hamza as the base letter where the table gives FE80; no
// other letter form differs.
const std::set<std::string> kKnownDifferences = {"FE80 >0621 "};

std::string describe(const std::set<std::string>& differences) {
    std::string text;
    for (const auto& d : differences) {
        text += "[" + d + "] ";
    }
    return text;
}

TEST(ArabicShapingAgainstIcu, EveryLetterPairAndTriple) {
    const Units letters = tableLetters();
    std::set<std::string> differences;
    for (uint16_t a : letters) {
        for (uint16_t b : letters) {
            collectDifferences({a, b}, differences);
            for (uint16_t c : letters) {
                collectDifferences({a, b, c}, differences);
            }
        }
    }
    EXPECT_EQ(differences, kKnownDifferences) << describe(differences);
}

TEST(ArabicShapingAgainstIcu, RandomWords) {
    Units pool = tableLetters();
    pool.push_back(0x0020);
    std::mt19937 random(11);
    std::set<std::string> differences;
    for (int round = 0; round < 5000; ++round) {
        collectDifferences(randomText(random, 1 + random() % 40, pool), differences);
    }
    EXPECT_EQ(differences, kKnownDifferences) << describe(differences);
}

}  // namespace

#endif
