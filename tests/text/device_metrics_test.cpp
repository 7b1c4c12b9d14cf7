/*
 * Checks getPar, which is looked up by its exported name, against device capabilities read from
 * the context that openMeasureDC returns. Types 1 to 5 are recomputed here with the same integer
 * arithmetic, and types outside that range must give 0. The last test pins the display's own
 * figures, so that the comparison does not rest on two matching but wrong values.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"
#include "text/measure_context.h"

namespace {

using pdfbytes::platform::DeviceCap;
using GetPar = int (*)(int);

GetPar boundGetPar() {
    // Hosts bind to the decorated name, so the test does too.
    const char* name = pdfbytes::testing::runningOnWindows() ? "?getPar@@YAHH@Z" : "_Z6getPari";
    return reinterpret_cast<GetPar>(pdfbytes::testing::exportedSymbol(name));
}

TEST(GetPar, IsExportedUnderItsDecoratedName) {
    ASSERT_NE(boundGetPar(), nullptr);
    // The undecorated name must be absent, so the export has C++ linkage.
    EXPECT_EQ(pdfbytes::testing::exportedSymbol("getPar"), nullptr);
}

TEST(GetPar, UnknownTypesGiveZero) {
    GetPar getPar = boundGetPar();
    ASSERT_NE(getPar, nullptr);
    // 0 and 6 lie just outside the valid types. The last value is the smallest int, written as a
    // subtraction because 2147483648 does not fit in an int.
    for (int type : {0, 6, -1, 100, -2147483647 - 1}) {
        EXPECT_EQ(getPar(type), 0) << type;
    }
}

TEST(GetPar, MetricsFollowTheDisplay) {
    GetPar getPar = boundGetPar();
    ASSERT_NE(getPar, nullptr);
    auto dc = pdfbytes::text::openMeasureDC();
    ASSERT_TRUE(dc);
    int32_t horz = dc->deviceCaps(DeviceCap::HorzSize);
    int32_t vert = dc->deviceCaps(DeviceCap::VertSize);
    int32_t offsetX = dc->deviceCaps(DeviceCap::PhysicalOffsetX);
    int32_t offsetY = dc->deviceCaps(DeviceCap::PhysicalOffsetY);
    int32_t width = dc->deviceCaps(DeviceCap::PhysicalWidth);
    int32_t height = dc->deviceCaps(DeviceCap::PhysicalHeight);
    EXPECT_EQ(getPar(1), std::abs(offsetX));
    EXPECT_EQ(getPar(2), std::abs(offsetY));
    // Multiplying before dividing keeps the precision, and division truncates toward zero. With
    // offset and width 0 and horz 271 this gives 0 + -2710000 / 254 = -10669.
    EXPECT_EQ(getPar(3), std::abs(width - offsetX) + horz * -10000 / 254);
    EXPECT_EQ(getPar(4), std::abs(height - offsetY) + vert * -10000 / 254);
    EXPECT_EQ(getPar(5), horz * 10000 / 254);
}

TEST(GetPar, DisplayIsTheOneWindowsReportsForAScreen) {
    // The figures Windows gives for a 1024 x 768 screen at 96 pixels per inch.
    auto dc = pdfbytes::text::openMeasureDC();
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->deviceCaps(DeviceCap::LogPixelsX), 96);
    EXPECT_EQ(dc->deviceCaps(DeviceCap::LogPixelsY), 96);
    EXPECT_EQ(dc->deviceCaps(DeviceCap::PhysicalWidth), 0);
    EXPECT_EQ(dc->deviceCaps(DeviceCap::PhysicalOffsetX), 0);
    EXPECT_EQ(boundGetPar()(5), 10669);
    // Device and logical units coincide, with neither scaling nor a flipped y axis.
    EXPECT_EQ(dc->deviceToLogical({7, -9}).x, 7);
    EXPECT_EQ(dc->deviceToLogical({7, -9}).y, -9);
}

}  // namespace
