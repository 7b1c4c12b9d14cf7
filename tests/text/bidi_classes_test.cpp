/*
 * Compares the library's class and number-joining tables for code pages 1255 and 1256 with the
 * range lists in bidi_reference.h. The parameterised tests parse one code page's lists into
 * 256-entry arrays and walk the byte values, using the byte as the index on both sides. A last
 * test checks that bidiTablesFor returns null for other code pages.
 */
#include "text/bidi_classes.h"

#include <gtest/gtest.h>

#include "bidi_reference.h"

namespace {

using namespace pdfbytes::text;
using bidi_reference::Kind;

uint8_t expectedClass(Kind kind) {
    switch (kind) {
        case Kind::Left:
            return kBidiLeft;
        case Kind::Right:
            return kBidiRight;
        case Kind::Digit:
            return kBidiDigit;
        case Kind::NumberNeutral:
            return kBidiNumberNeutral;
        case Kind::Neutral:
            return kBidiNeutral;
    }
    return 0;
}

class BidiClassTable : public ::testing::TestWithParam<bidi_reference::CodePageTable> {};

TEST_P(BidiClassTable, ListsNameEveryByteOnce) {
    // A byte in none of the lists would stay Kind::Left, the zero value, and a byte in two would
    // take the later list's kind. Both would go unnoticed in the comparisons below, so they rely
    // on this count being exactly one.
    const auto classes = bidi_reference::parse(GetParam());
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(classes.listed[b], 1) << std::hex << b;
    }
}

TEST_P(BidiClassTable, EveryByteHasTheListedClass) {
    const BidiTables* tables = bidiTablesFor(GetParam().codePage);
    // Stops the test here, since the loop reads through the pointer.
    ASSERT_NE(tables, nullptr);
    const auto classes = bidi_reference::parse(GetParam());
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(tables->classOf[b], expectedClass(classes.kind[b])) << std::hex << b;
    }
}

TEST_P(BidiClassTable, SeparatorsAreTheListedNumberNeutrals) {
    const BidiTables* tables = bidiTablesFor(GetParam().codePage);
    ASSERT_NE(tables, nullptr);
    const auto classes = bidi_reference::parse(GetParam());
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(tables->joinsNumbers[b], classes.separator[b]) << std::hex << b;
        if (classes.separator[b]) {
            EXPECT_EQ(classes.kind[b], Kind::NumberNeutral) << std::hex << b;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CodePages, BidiClassTable, ::testing::ValuesIn(bidi_reference::kTables),
                         [](const auto& info) { return std::to_string(info.param.codePage); });

TEST(BidiClassTable, OtherCodePagesHaveNoTables) {
    for (int codePage : {0, 1252, 1254, 1257, 65001, -1255}) {
        EXPECT_EQ(bidiTablesFor(codePage), nullptr) << codePage;
    }
}

}  // namespace
