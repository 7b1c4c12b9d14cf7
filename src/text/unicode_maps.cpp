/*
 * Hands out code maps and glyph maps as int32_t handles from one shared table, which owns each map
 * once added, and supplies a hash for 32-bit keys.
 */
#include "text/unicode_maps.h"

#include <memory>

#include "util/handle_table.h"

namespace pdfbytes::text {
namespace {

using util::IdHandles;

// 16807 * s modulo 2^31 - 1 without overflowing 32 bits (Schrage).
uint32_t parkMillerStep(uint32_t s) {
    constexpr int32_t kMultiplier = 16807;
    constexpr int32_t kModulus = 2147483647;
    constexpr int32_t kQuotient = 127773;  // kModulus / kMultiplier
    constexpr int32_t kRemainder = 2836;   // kModulus % kMultiplier
    const int32_t seed = static_cast<int32_t>(s);
    // Both products fit in 32 bits, with a remainder of at most 127772 and a quotient of at most
    // 16807; seed 127773 gives 0 - 2836, which the modulus lifts to 2147480811.
    int32_t next = kMultiplier * (seed % kQuotient) - kRemainder * (seed / kQuotient);
    if (next < 0) {
        next += kModulus;
    }
    return static_cast<uint32_t>(next);
}

template <class Map>
int32_t createMap() {
    return IdHandles::shared().add(std::make_unique<Map>(kUnicodeMapInitialBuckets));
}

}  // namespace

uint32_t unicodeKeyHash(uint32_t key) {
    // Clearing bit 31 keeps the seed non-negative as int32_t, so keys that differ only there hash
    // alike.
    return parkMillerStep((key ^ 0xDEADBEEFu) & 0x7FFFFFFFu);
}

int32_t createCodeMap(bool codePoints) {
    auto map = std::make_unique<CodeMap>(kUnicodeMapInitialBuckets);
    // Set before the map gets a handle, so no lookup sees it without its kind.
    map->codePoints = codePoints;
    return IdHandles::shared().add(std::move(map));
}

int32_t createGlyphMap() {
    return createMap<GlyphMap>();
}

CodeMap* findCodeMap(int32_t handle) {
    return IdHandles::shared().find<CodeMap>(handle);
}

GlyphMap* findGlyphMap(int32_t handle) {
    return IdHandles::shared().find<GlyphMap>(handle);
}

bool releaseCodeMap(int32_t handle) {
    return IdHandles::shared().remove<CodeMap>(handle);
}

bool releaseGlyphMap(int32_t handle) {
    return IdHandles::shared().remove<GlyphMap>(handle);
}

}  // namespace pdfbytes::text
