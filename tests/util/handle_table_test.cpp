/*
 * Checks a table that owns objects and hands out integer ids for them, which find and remove
 * resolve together with the expected type. Tracked objects count themselves in a shared counter,
 * so a test can tell a leaked, kept or freed object from the count. The id checks rest on
 * generations: releasing an object lets its slot be used again under a different id, so old ids
 * stay dead. A very small table lets one test run through all of its ids, and the last test works
 * on one table from several threads at once.
 */
#include "util/handle_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace {

using pdfbytes::util::HandleTable;
using pdfbytes::util::IdHandles;
using pdfbytes::util::PointerHandles;

// The counter goes up on construction and down on destruction. It is atomic because the threads of
// the last test create and destroy objects at the same time.
struct Tracked {
    explicit Tracked(std::atomic<int>* alive, int value = 0) : alive(alive), value(value) {
        ++*alive;
    }
    ~Tracked() { --*alive; }
    std::atomic<int>* alive;
    int value;
};

// Never added to a table; it serves to ask for a valid id under the wrong type.
struct Other {};

// Three slots of 32 generations each: small enough to use up every id.
using TinyTable = HandleTable<int8_t, 2, 0>;

// One object holds its slot throughout while the loop adds and releases others until add throws
// bad_alloc, which here means that the remaining slots have used up their generations. With 32
// generations per slot that makes 1 + 2 * 32 = 65 different ids.
TEST(HandleTable, EveryIdIsHandedOutOnceAndNeverResolvesAfterRelease) {
    TinyTable table;
    std::atomic<int> alive = 0;
    std::set<int> issued;
    std::vector<int8_t> released;
    int8_t kept = table.add(std::make_unique<Tracked>(&alive, 7));
    issued.insert(kept);
    for (;;) {
        int8_t id = 0;
        try {
            id = table.add(std::make_unique<Tracked>(&alive));
        } catch (const std::bad_alloc&) {
            break;
        }
        ASSERT_GT(id, 0);
        // The insertion fails if the id was issued before. The id is printed as an int because an
        // int8_t would come out as a character.
        ASSERT_TRUE(issued.insert(id).second) << int(id);
        ASSERT_TRUE(table.remove<Tracked>(id));
        released.push_back(id);
        // All earlier ids are tried again after each release, since a reused slot could bring an
        // old one back to life.
        for (int8_t old : released) {
            ASSERT_EQ(table.find<Tracked>(old), nullptr) << int(old);
        }
    }
    // The kept object's slot never moved on; the other two slots gave all
    // their generations, then retired.
    EXPECT_EQ(issued.size(), 1u + 2 * (TinyTable::kLastGeneration + 1));
    ASSERT_NE(table.find<Tracked>(kept), nullptr);
    EXPECT_EQ(table.find<Tracked>(kept)->value, 7);
    // The counter is an int because an int8_t cannot go past 127 and the loop would not end.
    for (int value = std::numeric_limits<int8_t>::min(); value <= 127; ++value) {
        if (value != kept) {
            EXPECT_EQ(table.find<Tracked>(static_cast<int8_t>(value)), nullptr) << value;
        }
    }
    EXPECT_EQ(table.liveCount(), 1u);
    EXPECT_EQ(alive, 1);
}

TEST(HandleTable, FullTableRefusesAndReleasingMakesRoom) {
    TinyTable table;
    std::atomic<int> alive = 0;
    std::vector<int8_t> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(table.add(std::make_unique<Tracked>(&alive)));
    }
    EXPECT_THROW(table.add(std::make_unique<Tracked>(&alive)), std::bad_alloc);
    EXPECT_EQ(alive, 3);  // the refused object was not kept, and freed by its owner
    ASSERT_TRUE(table.remove<Tracked>(ids[1]));
    int8_t again = table.add(std::make_unique<Tracked>(&alive));
    // Just one slot was free, so the new object took over the slot of ids[1], yet under another
    // id.
    EXPECT_NE(again, ids[1]);
    EXPECT_EQ(table.liveCount(), 3u);
}

TEST(HandleTable, ForgedStaleAndWrongTypeHandlesFindNothing) {
    PointerHandles table;
    std::atomic<int> alive = 0;
    const intptr_t id = table.add(std::make_unique<Tracked>(&alive));
    const intptr_t stale = table.add(std::make_unique<Tracked>(&alive));
    ASSERT_TRUE(table.remove<Tracked>(stale));
    // Steps the part of the id above the low 32 bits. One less than this value is the mask that
    // keeps just the low half. The shift needs a 64-bit intptr_t.
    const intptr_t generationBit = intptr_t{1} << 32;
    for (intptr_t forged :
         {intptr_t{0}, intptr_t{-1}, id + 1, id - 1, id + generationBit, id - generationBit, stale,
          id & (generationBit - 1), id | (intptr_t{1} << 31), generationBit,
          std::numeric_limits<intptr_t>::min(), std::numeric_limits<intptr_t>::max()}) {
        EXPECT_EQ(table.find<Tracked>(forged), nullptr) << forged;
        EXPECT_FALSE(table.remove<Tracked>(forged)) << forged;
    }
    // The id is live, but the type differs. The refused remove must leave the object in place, as
    // the next two checks confirm.
    EXPECT_EQ(table.find<Other>(id), nullptr);
    EXPECT_FALSE(table.remove<Other>(id));
    EXPECT_NE(table.find<Tracked>(id), nullptr);
    EXPECT_EQ(alive, 1);
}

TEST(HandleTable, TableOwnsWhatIsLeftInIt) {
    std::atomic<int> alive = 0;
    {
        IdHandles table;
        for (int i = 0; i < 200; ++i) {  // across several chunks
            table.add(std::make_unique<Tracked>(&alive));
        }
        EXPECT_EQ(alive, 200);
    }
    EXPECT_EQ(alive, 0);
}

// Threads add, find and remove their own objects while the others do the
// same: every live handle keeps finding its own object, and none is lost or
// destroyed twice.
TEST(HandleTable, ConcurrentUseOnDistinctHandles) {
    PointerHandles table;
    std::atomic<int> alive = 0;
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<intptr_t> kept;
            for (int i = 0; i < kRounds; ++i) {
                // Unique across threads, so finding another thread's object shows up as a wrong
                // value.
                const int value = t * kRounds + i;
                const intptr_t id = table.add(std::make_unique<Tracked>(&alive, value));
                Tracked* found = table.find<Tracked>(id);
                if (!found || found->value != value) {
                    ++wrong;
                }
                // Odd rounds keep their object for the second pass; even rounds remove it at once
                // and check that the id is dead.
                if (i % 2) {
                    kept.push_back(id);
                } else if (!table.remove<Tracked>(id) || table.find<Tracked>(id)) {
                    ++wrong;
                }
            }
            for (size_t k = 0; k < kept.size(); ++k) {
                Tracked* found = table.find<Tracked>(kept[k]);
                // kept[k] was added in round 2k + 1. For thread 3 and k = 4 that is round 9, so
                // the value is 3 * 2000 + 9 = 6009.
                if (!found || found->value != t * kRounds + 2 * static_cast<int>(k) + 1) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, 0);
    // Half of the 8 * 2000 objects were kept, so 8000 remain.
    EXPECT_EQ(table.liveCount(), size_t{kThreads} * kRounds / 2);
    EXPECT_EQ(alive, kThreads * kRounds / 2);
}

}  // namespace
