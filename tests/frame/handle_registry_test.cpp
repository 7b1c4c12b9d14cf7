/*
 * Checks a registry that takes ownership of objects of different types and hands out integer ids
 * for them. Ids count up from 1 in one sequence shared by all types, and a removed id is not given
 * out again. find and remove need both a live id and the type it was added with; otherwise they
 * return null or false and leave the object alone.
 */
#include "frame/handle_registry.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

using pdfbytes::frame::HandleRegistry;

// Counts its live instances through the pointer, so a test can see when the registry destroys an
// object.
struct Tracked {
    explicit Tracked(int* alive) : alive(alive) { ++*alive; }
    ~Tracked() { --*alive; }
    int* alive;
};

struct Other {};

TEST(HandleRegistry, IdsArePositiveUniqueAndNeverZero) {
    HandleRegistry registry;
    int alive = 0;
    std::set<int32_t> ids;
    for (int i = 0; i < 1000; ++i) {
        int32_t id = registry.add(std::make_unique<Tracked>(&alive));
        EXPECT_GT(id, 0);
        EXPECT_TRUE(ids.insert(id).second);
    }
    EXPECT_EQ(alive, 1000);
}

TEST(HandleRegistry, DestroyedIdNeverResolvesAgainAndIsNotReused) {
    HandleRegistry registry;
    int alive = 0;
    int32_t first = registry.add(std::make_unique<Tracked>(&alive));
    ASSERT_TRUE(registry.remove<Tracked>(first));
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(registry.find<Tracked>(first), nullptr);
    EXPECT_FALSE(registry.remove<Tracked>(first));
    int32_t second = registry.add(std::make_unique<Tracked>(&alive));
    EXPECT_NE(second, first);
    EXPECT_EQ(registry.find<Tracked>(first), nullptr);
}

TEST(HandleRegistry, ForgedStaleAndWrongTypeIdsAreRejected) {
    HandleRegistry registry;
    int alive = 0;
    int32_t id = registry.add(std::make_unique<Tracked>(&alive));
    // id + 1 is the value the next add would return, so an id must not resolve before it is handed
    // out.
    for (int32_t forged : {0, -1, id + 1, std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max()}) {
        EXPECT_EQ(registry.find<Tracked>(forged), nullptr) << forged;
        EXPECT_FALSE(registry.remove<Tracked>(forged)) << forged;
    }
    EXPECT_EQ(registry.find<Other>(id), nullptr);
    EXPECT_FALSE(registry.remove<Other>(id));
    // The failed calls with the wrong type must not have destroyed the object.
    EXPECT_NE(registry.find<Tracked>(id), nullptr);
    EXPECT_EQ(alive, 1);
}

TEST(HandleRegistry, RegistryOwnsItsObjects) {
    int alive = 0;
    {
        // The inner scope ends the registry's life before the count is read again.
        HandleRegistry registry;
        registry.add(std::make_unique<Tracked>(&alive));
        registry.add(std::make_unique<Tracked>(&alive));
        EXPECT_EQ(alive, 2);
    }
    EXPECT_EQ(alive, 0);
}

// The first ids are small counts, as hosts that print them have seen.
TEST(HandleRegistry, FirstIdsCountFromOne) {
    HandleRegistry registry;
    int alive = 0;
    EXPECT_EQ(registry.add(std::make_unique<Tracked>(&alive)), 1);
    EXPECT_EQ(registry.add(std::make_unique<Other>()), 2);
    EXPECT_EQ(registry.add(std::make_unique<Tracked>(&alive)), 3);
}

}  // namespace
