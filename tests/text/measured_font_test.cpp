// The measured fonts kept between calls: what was measured stays, the
// platform's display context and font do not, and are made again only by a
// call that meets a character not yet measured.
#include <gtest/gtest.h>

#include <cstdint>

#include "text/fitted_text.h"
#include "text/measured_font_cache.h"

namespace {

using namespace pdfbytes::text;

TEST(MeasuredFonts, PlatformObjectsLiveOnlyWithinTheCallThatMeasures) {
    const FontRequest request{"Liberation Sans", 11.5f, 0, 0, 1252};
    int32_t first = 0;
    {
        FontLease lease = measuredFont(request);
        ASSERT_TRUE(lease);
        ASSERT_TRUE((*lease).byteExtent('A', first));
        EXPECT_TRUE((*lease).holdsPlatformObjects());
    }
    FontLease again = measuredFont(request);
    ASSERT_TRUE(again);
    MeasuredFont& font = *again;
    EXPECT_FALSE(font.holdsPlatformObjects()) << "the kept font came back holding them";
    int32_t cx = 0;
    ASSERT_TRUE(font.byteExtent('A', cx));
    EXPECT_EQ(cx, first);
    EXPECT_FALSE(font.holdsPlatformObjects()) << "a known character was measured again";
    ASSERT_TRUE(font.unitExtent(u'\u0416', cx));
    EXPECT_TRUE(font.holdsPlatformObjects());
}

// Leases of one font taken at once are distinct fonts: a font is never
// measured with by two calls.
TEST(MeasuredFonts, LeasesHeldAtOnceAreDistinct) {
    const FontRequest request{"Liberation Sans", 9, 1, 0, 1252};
    FontLease a = measuredFont(request);
    FontLease b = measuredFont(request);
    ASSERT_TRUE(a && b);
    EXPECT_NE(&*a, &*b);
    int32_t cxA = 0;
    int32_t cxB = 0;
    ASSERT_TRUE((*a).byteExtent('W', cxA));
    ASSERT_TRUE((*b).byteExtent('W', cxB));
    EXPECT_EQ(cxA, cxB);
}

}  // namespace
