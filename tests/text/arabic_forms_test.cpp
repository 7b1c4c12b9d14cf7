/*
 * Checks the shaping of Arabic letters into the forms their neighbours call for, and the way back,
 * for text stored in reading order (ltr) and stored reversed (rtl). Expected results are written
 * out, taken from the letter table, or follow from a property: shaping reversed text equals
 * reversing shaped text, and unshaping undoes shaping where no ligature arises. Short wrappers
 * return just the resulting units, while call takes an explicit room and also shows the whole
 * buffer, for tests of what lies behind the result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "arabic_test_support.h"
#include "text/arabic_tables.h"

namespace {

using namespace arabic_test;
using pdfbytes::text::ArabicLetter;
using pdfbytes::text::kArabicLetters;

// These cover the kinds that the joining rules tell apart. Beh and lam join on both sides, and
// alef only to the letter before it. Fatha and shadda are marks that joining passes over, and
// tatweel keeps its own code while the letter before it joins to it.
constexpr uint16_t kBeh = 0x0628;
constexpr uint16_t kLam = 0x0644;
constexpr uint16_t kAlef = 0x0627;
constexpr uint16_t kFatha = 0x064E;
constexpr uint16_t kShadda = 0x0651;
constexpr uint16_t kTatweel = 0x0640;

Units reversed(Units units) {
    std::reverse(units.begin(), units.end());
    return units;
}

// Both members are in reading order. Tests of the rtl functions reverse them, so one table serves
// both directions.
struct Example {
    Units in;
    Units out;
};

// Three behs give the initial FE91, medial FE92 and final FE90. Alef does not join forward, so a
// beh after it stands alone as FE8F. The letter 067E is left as it is and breaks the joining just
// as a space does.
TEST(ArabicShaping, LogicalOrderExamples) {
    const Example examples[] = {
        {{kBeh, kBeh, kBeh}, {0xFE91, 0xFE92, 0xFE90}},
        {{kBeh, kAlef, kBeh}, {0xFE91, 0xFE8E, 0xFE8F}},
        {{kLam, kAlef}, {0xFEFB}},
        {{kBeh, kLam, kAlef}, {0xFE91, 0xFEFC}},
        {{kBeh, kFatha, kBeh}, {0xFE91, kFatha, 0xFE90}},
        {{kBeh, 0x0020, kBeh}, {0xFE8F, 0x0020, 0xFE8F}},
        {{kBeh, kTatweel, kBeh}, {0xFE91, kTatweel, 0xFE8F}},
        {{kBeh, 0x067E, kBeh}, {0xFE8F, 0x067E, 0xFE8F}},
        {{}, {}},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(hex(toFormsLtr(e.in)), hex(e.out)) << hex(e.in);
        EXPECT_EQ(hex(toFormsRtl(reversed(e.in))), hex(reversed(e.out))) << hex(e.in);
    }
}

// Read from its end, this text is beh, lam, alef, and its three units shape into two. Before the
// move FEFC and FE91 fill units 1 and 2, afterwards units 0 and 1, which is why unit 2 still holds
// FE91.
TEST(ArabicShaping, ReversedOrderMovesAShortenedResultToTheStart) {
    const Shaped shaped = call(_arabic_toformsb_rtl, {kAlef, kLam, kBeh}, 3);
    EXPECT_EQ(hex(shaped.units), hex({0xFEFC, 0xFE91}));
    // The unit behind the moved result keeps what was written there before.
    EXPECT_EQ(shaped.whole[2], 0xFE91);
    // Without a ligature the result is as long as the text and nothing has to move.
    EXPECT_EQ(hex(toFormsRtl({kBeh, kBeh, kBeh})), hex({0xFE90, 0xFE92, 0xFE91}));
}

// Four units become two ligatures, and units 2 and 3 must read 0, unlike the leftover in the
// reversed order.
TEST(ArabicShaping, LogicalOrderZeroesTheUnitsItDoesNotFill) {
    const Shaped shaped = call(_arabic_toformsb_ltr, {kLam, kAlef, kLam, kAlef}, 4);
    EXPECT_EQ(hex(shaped.whole), hex({0xFEFB, 0xFEFB, 0, 0}));
}

// Each letter alone, before, between and after a beh (which joins both ways).
TEST(ArabicShaping, EveryLetterInEveryContext) {
    for (const ArabicLetter& letter : kArabicLetters) {
        const uint16_t c = letter.base;
        if (c == kLam) {
            continue;  // lam before an alef-free context is checked below
        }
        // The at call throws if a result is too short, so the test fails and does not read past
        // the end.
        auto formOf = [&](const Units& text, size_t at) { return toFormsLtr(text).at(at); };
        // A 0 in the table means that the letter lacks that form. Initial and final fall back to
        // isolated, and medial falls back to final first: alef between two behs takes its final
        // form FE8E.
        const uint16_t initial = letter.initial ? letter.initial : letter.isolated;
        const uint16_t final = letter.final ? letter.final : letter.isolated;
        const uint16_t medial = letter.medial ? letter.medial : final;
        EXPECT_EQ(formOf({c}, 0), letter.isolated) << std::hex << c;
        EXPECT_EQ(formOf({c, kBeh}, 0), initial) << std::hex << c;
        EXPECT_EQ(formOf({kBeh, c}, 1), final) << std::hex << c;
        EXPECT_EQ(formOf({kBeh, c, kBeh}, 1), medial) << std::hex << c;
        // What the neighbour beh becomes shows whether c joins that way.
        EXPECT_EQ(formOf({c, kBeh}, 1), letter.initial || letter.medial ? 0xFE90 : 0xFE8F)
            << std::hex << c;
        // Tatweel is named apart because the letter before it joins to it even if the table gives
        // it no medial or final form.
        const bool joinsBack = letter.medial || letter.final || c == kTatweel;
        EXPECT_EQ(formOf({kBeh, c}, 0), joinsBack ? 0xFE91 : 0xFE8F) << std::hex << c;
    }
    // Lam on its own terms: initial FEDF, medial FEE0 and final FEDE.
    EXPECT_EQ(hex(toFormsLtr({kLam, kBeh})), hex({0xFEDF, 0xFE90}));
    EXPECT_EQ(hex(toFormsLtr({kBeh, kLam, kBeh})), hex({0xFE91, 0xFEE0, 0xFE90}));
    EXPECT_EQ(hex(toFormsLtr({kBeh, kLam})), hex({0xFE91, 0xFEDE}));
}

// Each row holds an alef, the isolated ligature and the final one, which is used when the letter
// before the lam joins forward. The ligature itself does not join forward, so a beh after it is
// the isolated FE8F. With two lams, only the second goes into the ligature and the first becomes
// the initial FEDF.
TEST(ArabicShaping, LamAlefLigaturesInBothPositions) {
    const uint16_t alefs[][3] = {{0x0622, 0xFEF5, 0xFEF6},
                                 {0x0623, 0xFEF7, 0xFEF8},
                                 {0x0625, 0xFEF9, 0xFEFA},
                                 {0x0627, 0xFEFB, 0xFEFC}};
    for (const auto& [alef, isolated, final] : alefs) {
        const Example examples[] = {
            {{kLam, alef}, {isolated}},
            {{kBeh, kLam, alef}, {0xFE91, final}},
            {{kBeh, kLam, alef, kBeh}, {0xFE91, final, 0xFE8F}},
            // An alef before the lam does not join forward.
            {{kAlef, kLam, alef}, {0xFE8D, isolated}},
            {{kLam, alef, kLam, alef}, {isolated, isolated}},
            {{kLam, kLam, alef}, {0xFEDF, final}},
        };
        for (const auto& e : examples) {
            EXPECT_EQ(hex(toFormsLtr(e.in)), hex(e.out)) << hex(e.in);
            EXPECT_EQ(hex(toFormsRtl(reversed(e.in))), hex(reversed(e.out))) << hex(e.in);
        }
    }
}

// Marks between a lam and its alef follow the ligature: nothing is lost.
TEST(ArabicShaping, MarksBetweenLamAndAlefFollowTheLigature) {
    // In the second example the ligature FEF8 takes the place of the lam, the two marks stay in
    // order behind it and the unit of the alef disappears, so six units become five.
    const Example examples[] = {
        {{kLam, kFatha, kAlef}, {0xFEFB, kFatha}},
        {{kBeh, kLam, kShadda, kFatha, 0x0623, kBeh}, {0xFE91, 0xFEF8, kShadda, kFatha, 0xFE8F}},
        {{kLam, kAlef, kFatha}, {0xFEFB, kFatha}},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(hex(toFormsLtr(e.in)), hex(e.out)) << hex(e.in);
        EXPECT_EQ(hex(toFormsRtl(reversed(e.in))), hex(reversed(e.out))) << hex(e.in);
    }
}

TEST(ArabicShaping, LettersJoinAcrossTransparentMarksOnly) {
    // Both ends of each range are included. The mark is placed twice between the behs, so a run of
    // marks must be passed over, not just one.
    const uint16_t transparent[][2] = {{0x0610, 0x0610}, {0x0612, 0x0615}, {0x064B, 0x0658},
                                       {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
                                       {0x06E7, 0x06E8}, {0x06EA, 0x06ED}};
    int count = 0;
    for (const auto& [first, last] : transparent) {
        for (uint16_t mark = first; mark <= last; ++mark, ++count) {
            EXPECT_EQ(hex(toFormsLtr({kBeh, mark, mark, kBeh})), hex({0xFE91, mark, mark, 0xFE90}));
        }
    }
    // The ranges hold 1 + 4 + 14 + 1 + 7 + 6 + 2 + 4 marks, so a changed range is noticed here.
    EXPECT_EQ(count, 39);
    // The first ten values border on the ranges above and would catch one that reaches a unit too
    // far. The others are a space, a Latin letter, digits, letters that are not shaped and a unit
    // that is already a form.
    for (uint16_t other :
         {0x0611, 0x0616, 0x0659, 0x066F, 0x06DD, 0x06DE, 0x06E5, 0x06E6, 0x06E9, 0x06EE, 0x0020,
          0x0041, 0x0030, 0x0660, 0x067E, 0x0698, 0x06A9, 0xFE91}) {
        EXPECT_EQ(hex(toFormsLtr({kBeh, other, kBeh})), hex({0xFE8F, other, 0xFE8F}))
            << std::hex << other;
    }
}

// The letter before a tatweel takes its initial form, and the letter after it starts afresh.
// Between lam and alef it also prevents the ligature, leaving FEDF and the isolated alef FE8D.
TEST(ArabicShaping, TatweelJoinsOnlyTheLetterBeforeIt) {
    const Example examples[] = {
        {{kTatweel, kBeh}, {kTatweel, 0xFE8F}},
        {{kBeh, kTatweel}, {0xFE91, kTatweel}},
        {{kBeh, kTatweel, kTatweel, kBeh}, {0xFE91, kTatweel, kTatweel, 0xFE8F}},
        {{kLam, kTatweel, kAlef}, {0xFEDF, kTatweel, 0xFE8D}},
    };
    for (const auto& e : examples) {
        EXPECT_EQ(hex(toFormsLtr(e.in)), hex(e.out)) << hex(e.in);
    }
}

// There are 199998 marks between the two behs. A search for the next letter that used recursion or
// a fixed limit could fail on such a run.
TEST(ArabicShaping, LongRunsOfMarksStillJoin) {
    Units text(200000, kFatha);
    text.front() = kBeh;
    text.back() = kBeh;
    Units want = text;
    want.front() = 0xFE91;
    want.back() = 0xFE90;
    EXPECT_EQ(toFormsLtr(text), want);
    EXPECT_EQ(toFormsRtl(text), reversed(want));
}

// Any text: shaping it stored reversed is the reverse of shaping it in order.
TEST(ArabicShaping, ReversedOrderIsTheReverseOfLogicalOrder) {
    Units pool = tableLetters();
    // Lam and alef are added several times so that ligatures come up often among the random texts.
    for (uint16_t extra : {kLam, kLam, kLam, kAlef, kAlef, uint16_t{0x0622}, uint16_t{0x0625},
                           kFatha, kShadda, uint16_t{0x0670}, uint16_t{0x0611}, kTatweel,
                           uint16_t{0x0020}, uint16_t{0x0031}, uint16_t{0x067E}}) {
        pool.push_back(extra);
    }
    // With a fixed seed the generator gives the same numbers on each run.
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        const Units text = randomText(random, random() % 24, pool);
        // Texts have 0 to 23 units. The assertion ends the test at the first mismatch, so one
        // fault does not bring thousands of reports.
        ASSERT_EQ(hex(toFormsRtl(reversed(text))), hex(reversed(toFormsLtr(text)))) << hex(text);
    }
}

TEST(ArabicUnshaping, Examples) {
    // A ligature is one unit that becomes two: lam then alef in reading order, alef then lam in
    // reversed order. The other units keep their order in both.
    const Units forms = {0xFEFB, 0xFE91, 0xFE8F, 0x0041};
    EXPECT_EQ(hex(fromFormsLtr(forms)), hex({kLam, kAlef, kBeh, kBeh, 0x0041}));
    EXPECT_EQ(hex(fromFormsRtl(forms)), hex({kAlef, kLam, kBeh, kBeh, 0x0041}));
    // FEF6 opens into lam and 0622. The other units have no base letter to return to and pass
    // through unchanged.
    EXPECT_EQ(hex(fromFormsLtr({0, kTatweel, 0xFEF6, 0xFEFF, 0xFE7F})),
              hex({0, kTatweel, kLam, 0x0622, 0xFEFF, 0xFE7F}));
    EXPECT_EQ(hex(fromFormsLtr({})), "");
}

TEST(ArabicUnshaping, EveryFormGivesItsBaseLetter) {
    for (const ArabicLetter& letter : kArabicLetters) {
        for (uint16_t form : {letter.isolated, letter.initial, letter.medial, letter.final}) {
            if (form) {
                EXPECT_EQ(fromFormsLtr({form}), Units{letter.base}) << std::hex << form;
            }
        }
    }
}

// Without lam-alef ligatures every unit keeps its place, so unshaping the
// shaped text gives the text back.
TEST(ArabicUnshaping, UndoesShapingWithoutLigatures) {
    Units pool = tableLetters();
    for (uint16_t extra : {kFatha, kShadda, kTatweel, uint16_t{0x0020}, uint16_t{0x0031},
                           uint16_t{0x067E}, uint16_t{0x0611}}) {
        pool.push_back(extra);
    }
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        Units text = randomText(random, 1 + random() % 30, pool);
        for (size_t i = 0; i < text.size(); ++i) {
            // A ligature moves the marks that stood inside it, so the round trip would not restore
            // the text: lam, fatha, alef would come back as lam, alef, fatha.
            if (pdfbytes::text::lamAlefFor(text[i])) {
                text[i] = kBeh;  // no alef that could join a lam before it
            }
        }
        EXPECT_EQ(hex(fromFormsLtr(toFormsLtr(text))), hex(text));
        EXPECT_EQ(hex(fromFormsRtl(toFormsRtl(text))), hex(text));
    }
}

// The four results need 1 + 2 + 1 units. With room for 2, one unit is left after the beh, too few
// for the ligature, so unshaping stops there and does not write half of it.
TEST(ArabicUnshaping, StopsAtTheRoomGivenOnEntry) {
    const Units forms = {0xFE91, 0xFEFB, 0xFE8F};
    struct Case {
        size_t room;
        Units out;
    };
    const Case cases[] = {
        {0, {}}, {1, {kBeh}}, {2, {kBeh}}, {3, {kBeh, kLam, kAlef}}, {4, {kBeh, kLam, kAlef, kBeh}},
    };
    for (const auto& c : cases) {
        const Shaped shaped = call(_arabic_fromformsb_ltr, forms, c.room);
        EXPECT_EQ(hex(shaped.units), hex(c.out)) << c.room;
        // The room is zeroed first.
        for (size_t i = c.out.size(); i < c.room; ++i) {
            EXPECT_EQ(shaped.whole[i], 0) << c.room;
        }
    }
    // The count holds the room on entry and the number of units written on return. A negative room
    // counts as none: it comes back as 0 and dst is not touched.
    int32_t outCount = -3;
    uint16_t dst = 0x1234;
    EXPECT_EQ(_arabic_fromformsb_rtl(forms.data(), 3, &dst, &outCount), 0);
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(dst, 0x1234);
}

// The calls try a zero and a negative length, a null count and a null source. The 5 is put back
// before the second call, so the 0 found after it was written by that call. The two 7s show that
// dst was left alone throughout.
TEST(ArabicExports, NullOrEmptyArgumentsWriteNothing) {
    uint16_t src[] = {kBeh};
    uint16_t dst[2] = {7, 7};
    int32_t outCount = 5;
    EXPECT_EQ(_arabic_toformsb_ltr(src, 0, dst, &outCount), 0);
    EXPECT_EQ(outCount, 0);
    outCount = 5;
    EXPECT_EQ(_arabic_toformsb_rtl(src, -1, dst, &outCount), 0);
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(_arabic_toformsb_ltr(src, 1, dst, nullptr), 0);
    EXPECT_EQ(_arabic_toformsb_ltr(nullptr, 1, dst, &outCount), 0);
    EXPECT_EQ(outCount, 0);
    EXPECT_EQ(dst[0], 7);
    EXPECT_EQ(dst[1], 7);
}

}  // namespace
