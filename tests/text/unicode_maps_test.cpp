/*
 * These tests check the key hash and the handle-based registry of code and glyph maps. The hash is
 * compared with a plain 64-bit calculation of the same step. The registry is driven first through
 * the internal functions, where a handle can be looked up to see whether its map exists, and then
 * through the exports, where only handles and return codes are visible. Handles start at 0 because
 * creation fills in only a zero handle, and a test that creates maps releases them by handle at
 * its end.
 */
#include "text/unicode_maps.h"

#include "text/mus_string.h"

#include <gtest/gtest.h>

#include <random>

#include "pdfbytes.h"

namespace {

using namespace pdfbytes::text;

// The same step in 64-bit arithmetic.
uint32_t directHash(uint32_t key) {
    // The mask drops the top bit after the XOR, so keys that differ only there share a hash:
    // 0xDEADBEEF and 0x5EADBEEF both scramble to 0.
    const uint64_t s = (key ^ 0xDEADBEEFu) & 0x7FFFFFFFu;
    // The product stays below 2^46, so 64 bits hold it and the remainder is exact.
    return static_cast<uint32_t>(16807 * s % 2147483647u);
}

TEST(UnicodeKeyHash, IsOneParkMillerStepOfTheScrambledKey) {
    // Keys that scramble to 0, to 2^31 - 1 and to the largest quotient.
    for (uint32_t key : {0u, 1u, 0x41u, 0xFFFFu, 0xDEADBEEFu, 0x5EADBEEFu, 0xA1524110u, 0x21524110u,
                         0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(unicodeKeyHash(key), directHash(key)) << std::hex << key;
    }
    // The fixed seed makes a failing key come up again on every run, and ASSERT stops at the first
    // mismatch instead of reporting thousands.
    std::mt19937 random(3);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t key = random();
        ASSERT_EQ(unicodeKeyHash(key), directHash(key)) << std::hex << key;
    }
    EXPECT_EQ(unicodeKeyHash(0xDEADBEEFu), 0u);
    // 0xA1524110 XOR 0xDEADBEEF is 0x7FFFFFFF, the modulus itself, so the remainder is 0 just as
    // for a scrambled key of 0.
    EXPECT_EQ(unicodeKeyHash(0xA1524110u), 0u);
}

// The tests that look into the maps work on the library's internals (the
// exported library keeps its own registry).
TEST(FontMaps, CreatedAsAskedFor) {
    int32_t codes = 0;
    int32_t glyphs = 0;
    createFontMaps(&codes, &glyphs, 0);
    EXPECT_GT(codes, 0);
    EXPECT_EQ(glyphs, 0);  // wide 0 never creates a glyph map
    ASSERT_NE(findCodeMap(codes), nullptr);
    EXPECT_GE(findCodeMap(codes)->bucket_count(), kUnicodeMapInitialBuckets);
    // A live code handle must not be found among the glyph maps; the reverse is checked below.
    EXPECT_EQ(findGlyphMap(codes), nullptr);

    const int32_t kept = codes;
    createFontMaps(&codes, &glyphs, 1);
    EXPECT_EQ(codes, kept);  // a non-zero handle is left as it is
    EXPECT_GT(glyphs, 0);
    EXPECT_NE(glyphs, codes);
    EXPECT_NE(findGlyphMap(glyphs), nullptr);
    EXPECT_EQ(findCodeMap(glyphs), nullptr);

    int32_t other = 0;
    int32_t noGlyphs = 0;
    createFontMaps(&other, &noGlyphs, 2);  // only wide 1 asks for a glyph map
    EXPECT_GT(other, 0);
    EXPECT_NE(other, codes);
    EXPECT_EQ(noGlyphs, 0);

    releaseFontMaps(codes, glyphs, 1);
    releaseFontMaps(other, 0, 0);
    EXPECT_EQ(findCodeMap(codes), nullptr);
    EXPECT_EQ(findGlyphMap(glyphs), nullptr);
    EXPECT_EQ(findCodeMap(other), nullptr);
}

TEST(FontMaps, ReleaseIsHarmlessTwiceAndSkipsZero) {
    int32_t codes = 0;
    int32_t glyphs = 0;
    createFontMaps(&codes, &glyphs, 1);
    releaseFontMaps(codes, glyphs, 0);  // wide 0 leaves the glyph map alone
    EXPECT_EQ(findCodeMap(codes), nullptr);
    EXPECT_NE(findGlyphMap(glyphs), nullptr);
    releaseFontMaps(codes, glyphs, 1);
    EXPECT_EQ(findGlyphMap(glyphs), nullptr);
    // From here on nothing is left to release or to fill in, and the test asks only that the calls
    // return.
    releaseFontMaps(codes, glyphs, 1);
    releaseFontMaps(0, 0, 1);
    releaseFontMaps(-7, 123456789, 1);
    createFontMaps(nullptr, nullptr, 1);
}

TEST(MusExports, InitAndReleaseThroughTheExports) {
    int32_t codes = 0;
    int32_t glyphs = 0;
    EXPECT_EQ(_mo_MUSInit(&codes, &glyphs, 0), 0);
    EXPECT_GT(codes, 0);
    EXPECT_EQ(glyphs, 0);
    const int32_t kept = codes;
    EXPECT_EQ(_mo_MUSInit(&codes, &glyphs, 1), 0);
    EXPECT_EQ(codes, kept);
    EXPECT_GT(glyphs, 0);
    EXPECT_NE(glyphs, codes);
    EXPECT_EQ(_mo_MUSRelease(codes, glyphs, 1), 0);
    // A repeated release also returns 0, so the result does not tell whether a map was there.
    EXPECT_EQ(_mo_MUSRelease(codes, glyphs, 1), 0);
    EXPECT_EQ(_mo_MUSRelease(0, 0, 0), 0);
    EXPECT_EQ(_mo_MUSInit(nullptr, nullptr, 1), 0);
}

TEST(MusMaps, MapsAreOrdinaryHashMapsUnderTheSharedHash) {
    const int32_t handle = createGlyphMap();
    GlyphMap* map = findGlyphMap(handle);
    ASSERT_NE(map, nullptr);
    for (uint32_t c = 0; c < 5000; ++c) {
        map->emplace(c * 7, c);
    }
    EXPECT_EQ(map->size(), 5000u);
    // The load factor is size over buckets, so at most 1 means the table has grown to at least
    // 5000 buckets.
    EXPECT_LE(map->load_factor(), 1.0f);
    EXPECT_EQ(map->at(7 * 4321), 4321u);
    EXPECT_TRUE(releaseGlyphMap(handle));
    EXPECT_FALSE(releaseGlyphMap(handle));
}

}  // namespace
