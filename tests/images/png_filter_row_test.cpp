// The row filter on its own: answers worked out by hand, the Paeth
// tie-break, round trips over every type and pixel width, and what happens
// to type bytes that are not PNG filters.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "images/png_filter.h"

namespace {

using pdfbytes::images::filterRow;
using pdfbytes::images::paethPredictor;
using pdfbytes::images::RowFilter;
using pdfbytes::images::unfilterRow;
using Row = std::vector<uint8_t>;

RowFilter makeFilter(int64_t rowLength, int64_t bytesPerPixel) {
    auto filter = RowFilter::create(rowLength, bytesPerPixel);
    EXPECT_TRUE(filter.has_value());
    return std::move(*filter);
}

// Deterministic bytes with enough spread that every predictor matters.
Row pseudoRandomRow(size_t length, uint32_t seed) {
    Row row(length);
    uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : row) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return row;
}

TEST(RowFilter, TenTwentyThirtyFortyWithOneBytePerPixel) {
    const Row raw{10, 20, 30, 40};
    struct Case {
        uint8_t type;
        Row expected;
    } cases[] = {{0, {10, 20, 30, 40}}, {1, {10, 10, 10, 10}}, {2, {10, 20, 30, 40}}};
    for (const auto& c : cases) {
        auto filter = makeFilter(4, 1);
        Row row = raw;
        filterRow(filter, c.type, row);
        EXPECT_EQ(row, c.expected) << "type " << int{c.type};
    }
}

// Second row of a two-row image, 2 bytes per pixel; the first row is
// 10 20 30 40 50 60 and went through type 0. Every answer was worked out by
// hand, the Paeth row so that each of left, up and upper-left is chosen once
// and the Average row so that left + up exceeds 255.
TEST(RowFilter, KnownAnswersForTheSecondRow) {
    const Row first{10, 20, 30, 40, 50, 60};
    const Row second{15, 25, 5, 250, 100, 0};
    struct Case {
        uint8_t type;
        Row filtered;
    } cases[] = {
        {0, {15, 25, 5, 250, 100, 0}},  {1, {15, 25, 246, 225, 95, 6}},
        {2, {5, 5, 231, 210, 50, 196}}, {3, {10, 15, 239, 218, 73, 101}},
        {4, {5, 5, 231, 210, 70, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << int{c.type});
        auto filtering = makeFilter(6, 2);
        Row row = first;
        filterRow(filtering, 0, row);
        row = second;
        filterRow(filtering, c.type, row);
        EXPECT_EQ(row, c.filtered);

        auto unfiltering = makeFilter(6, 2);
        row = first;
        unfilterRow(unfiltering, 0, row);
        row = c.filtered;
        unfilterRow(unfiltering, c.type, row);
        EXPECT_EQ(row, second);
    }
}

TEST(RowFilter, PaethPrefersLeftThenUpThenUpperLeft) {
    EXPECT_EQ(paethPredictor(10, 10, 10), 10);
    EXPECT_EQ(paethPredictor(20, 10, 10), 20);
    EXPECT_EQ(paethPredictor(10, 20, 10), 20);
    // pa = 10, pb = pc = 5: up wins the tie with upper-left.
    EXPECT_EQ(paethPredictor(25, 10, 20), 10);
    // pa = pc = 10 < pb = 20: left wins the tie with upper-left.
    EXPECT_EQ(paethPredictor(0, 10, 20), 0);
    // Only upper-left is nearest: p = 25, pc = 5.
    EXPECT_EQ(paethPredictor(5, 50, 30), 30);
}

// Rows filtered with one sequence of types come back with the same sequence,
// for every type alone, a mixed sequence, 1 to 8 bytes per pixel and row
// lengths shorter than, equal to and not a multiple of a pixel.
TEST(RowFilter, RoundTripsEveryTypeAndPixelWidth) {
    const int kRows = 6;
    for (int bpp = 1; bpp <= 8; ++bpp) {
        for (size_t length : {size_t{1}, size_t(bpp), size_t(3 * bpp + 1), size_t{61}}) {
            for (int pattern = 0; pattern <= 5; ++pattern) {
                SCOPED_TRACE(::testing::Message()
                             << "bpp " << bpp << " length " << length << " pattern " << pattern);
                auto typeOf = [&](int row) {
                    return static_cast<uint8_t>(pattern < 5 ? pattern : (row * 3 + 1) % 5);
                };
                std::vector<Row> raw;
                for (int r = 0; r < kRows; ++r) {
                    raw.push_back(pseudoRandomRow(length, bpp * 1000 + r));
                }
                auto filtering = makeFilter(static_cast<int64_t>(length), bpp);
                auto unfiltering = makeFilter(static_cast<int64_t>(length), bpp);
                for (int r = 0; r < kRows; ++r) {
                    Row row = raw[r];
                    filterRow(filtering, typeOf(r), row);
                    unfilterRow(unfiltering, typeOf(r), row);
                    ASSERT_EQ(row, raw[r]) << "row " << r;
                }
            }
        }
    }
}

// Not a PNG filter: the row passes unchanged and still becomes the row the
// next one is predicted from.
TEST(RowFilter, TypesAboveFourLeaveTheRowAndAdvanceTheState) {
    const Row first{1, 2, 3, 4};
    const Row second{11, 12, 13, 14};
    for (uint8_t type : {uint8_t{5}, uint8_t{17}, uint8_t{255}}) {
        auto filtering = makeFilter(4, 1);
        auto unfiltering = makeFilter(4, 1);
        Row row = first;
        filterRow(filtering, type, row);
        EXPECT_EQ(row, first);
        unfilterRow(unfiltering, type, row);
        EXPECT_EQ(row, first);
        EXPECT_EQ(Row(unfiltering.previousRow().begin(), unfiltering.previousRow().end()), first);

        row = second;
        filterRow(filtering, 2, row);
        EXPECT_EQ(row, (Row{10, 10, 10, 10}));
        unfilterRow(unfiltering, 2, row);
        EXPECT_EQ(row, second);
    }
}

TEST(RowFilter, GeometryItCannotServeIsRefused) {
    EXPECT_FALSE(RowFilter::create(-1, 1));
    EXPECT_FALSE(RowFilter::create(8, 0));
    EXPECT_FALSE(RowFilter::create(8, -3));
    auto empty = RowFilter::create(0, 4);
    ASSERT_TRUE(empty);
    Row nothing;
    filterRow(*empty, 4, nothing);
    // Wider pixels than the row: every byte is a first-pixel byte.
    auto wide = makeFilter(3, 8);
    Row row{9, 8, 7};
    filterRow(wide, 1, row);
    EXPECT_EQ(row, (Row{9, 8, 7}));
}

TEST(RowFilter, RowOfAnotherLengthIsRejectedUntouched) {
    auto filter = makeFilter(4, 1);
    Row shortRow{1, 2, 3};
    Row longRow{1, 2, 3, 4, 5};
    EXPECT_THROW(filterRow(filter, 1, shortRow), std::invalid_argument);
    EXPECT_THROW(unfilterRow(filter, 1, longRow), std::invalid_argument);
    EXPECT_EQ(shortRow, (Row{1, 2, 3}));
    EXPECT_EQ(longRow, (Row{1, 2, 3, 4, 5}));
}

}  // namespace
