// The resource cache: its pages, locking and purging, the least-recently-used eviction
// across caches, a full heap and a budget, and the use clock at 2^31.
#include "MMResourceCache.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CacheTesting.h"

namespace {

// Drives the cache with small blocks whose sizes and use times are plain numbers. The use clock,
// the budget and the byte total are static, so eviction weighs the blocks of several caches
// together. TearDown sets the clock and the budget back to 0 after each test. The byte total is
// not reset: the exact totals expected below hold because a destroyed cache gives its memory back.
class ResourceCache : public testing::Test {
protected:
    void TearDown() override {
        MMResourceCache::SetMaximumAllocatedMemory(0);
        MMResourceCache::time = 0;
    }
};

// Pages hold 256 items, so 300 items take one full page and one of 44, and 32767 take 127 full
// pages and one of 255. A count of 0 or less gives no pages, and GetPageSize(-1) then answers 0.
TEST_F(ResourceCache, EntriesLieInPagesOf256) {
    struct Case {
        int16_t count, pages;
        int32_t lastPageSize;
    };
    for (Case c : {Case{300, 2, 44}, Case{256, 1, 256}, Case{257, 2, 1}, Case{0, 0, 0},
                   Case{-4, 0, 0}, Case{32767, 128, 255}}) {
        SCOPED_TRACE(c.count);
        TestCache cache("pages", c.count);
        EXPECT_EQ(c.pages, cache.GetPageCount());
        EXPECT_EQ(c.lastPageSize, cache.GetPageSize(int16_t(c.pages - 1)));
        if (c.count > 0) {
            EXPECT_TRUE(cache.Allocate(int16_t(c.count - 1), 8));
            EXPECT_TRUE(cache.IsAllocated(int16_t(c.count - 1)));
        }
        EXPECT_FALSE(cache.Allocate(cache.GetCount(), 8));
        EXPECT_FALSE(cache.Allocate(-1, 8));
    }
    TestCache cache("picture resource cache", 300);
    EXPECT_STREQ("picture resource cache", cache.GetName().GetString());
    // Index 256 is the first item of the second page, so item 0 on the first page stays without a
    // block.
    cache.Allocate(256, 4);
    EXPECT_FALSE(cache.IsAllocated(0));
    EXPECT_EQ(4, cache.GetMemorySize(256));
}

TEST_F(ResourceCache, LocksNestAndProtectTheBlockFromPurging) {
    TestCache cache("locks", 2);
    EXPECT_FALSE(cache.LockItem(0)); // no block
    ASSERT_TRUE(cache.Allocate(0, 16));
    EXPECT_EQ(16u, MMResourceCache::currentlyAllocatedMemory);
    EXPECT_TRUE(cache.LockItem(0));
    EXPECT_TRUE(cache.LockItem(0));
    EXPECT_EQ(2, cache.GetLockCount(0));
    std::memset(cache.GetPointer(0), 0xAB, 16);
    EXPECT_EQ(0, cache.Purge(0));
    cache.UnlockItem(0);
    EXPECT_EQ(0, cache.Purge(0));
    cache.UnlockItem(0);
    cache.UnlockItem(0); // unpaired: nothing
    EXPECT_EQ(0, cache.GetLockCount(0));
    // Purge answers the bytes it freed: 16 here, and 0 above while a lock still held the block.
    EXPECT_EQ(16, cache.Purge(0));
    EXPECT_TRUE(cache.WasPurged(0));
    EXPECT_FALSE(cache.IsAllocated(0));
    EXPECT_EQ(0u, MMResourceCache::currentlyAllocatedMemory);
    ASSERT_TRUE(cache.Allocate(0, 8));
    EXPECT_FALSE(cache.WasPurged(0));
}

TEST_F(ResourceCache, AllocatingAgainFreesTheItemsOlderBlock) {
    TestCache cache("again", 1);
    ASSERT_TRUE(cache.Allocate(0, 100));
    ASSERT_TRUE(cache.Allocate(0, 30));
    // The total is 30 and not 130, because the older block is given back.
    EXPECT_EQ(30u, MMResourceCache::currentlyAllocatedMemory);
}

// A locked block is in use by whoever locked it: allocating the item again is refused and
// the block, its contents and the lock stay.
TEST_F(ResourceCache, AllocatingALockedItemIsRefusedAndKeepsItsBlock) {
    TestCache cache("locked", 1);
    ASSERT_TRUE(cache.Allocate(0, 16));
    ASSERT_TRUE(cache.LockItem(0));
    char* block = cache.GetPointer(0);
    std::memset(block, 0x5A, 16);
    EXPECT_FALSE(cache.Allocate(0, 64));
    EXPECT_EQ(1, cache.GetLockCount(0));
    EXPECT_EQ(block, cache.GetPointer(0));
    // 0x5A is below 0x80, so the comparison holds whether char is signed or not.
    EXPECT_EQ(0x5A, block[15]);
    EXPECT_EQ(16u, MMResourceCache::currentlyAllocatedMemory);
    cache.UnlockItem(0);
    EXPECT_TRUE(cache.Allocate(0, 64));
}

TEST_F(ResourceCache, UnusedAutoPurgeItemIsPurgedAtOnce) {
    TestCache cache("auto", 2);
    cache.Allocate(0, 8);
    cache.Allocate(1, 8);
    cache.SetAutoPurge(0);
    cache.Used(0);
    cache.Used(1);
    // Both items go out of use, but only item 0 was marked for auto purge, so item 1 keeps its
    // block.
    cache.Unused(0);
    cache.Unused(1);
    EXPECT_TRUE(cache.WasPurged(0));
    EXPECT_TRUE(cache.IsAllocated(1));
}

struct EvictionItem {
    // Index into the test's caches array: 0 is older, 1 is newer.
    int cache;
    int16_t index;
    uint32_t time;
    bool used, locked, valuable;
};

struct EvictionCase {
    const char* name;
    std::vector<EvictionItem> items;
    int evictedCache; // -1: nothing evicted
    int16_t evictedIndex;
};

class CacheEviction : public ResourceCache, public testing::WithParamInterface<EvictionCase> {};

TEST_P(CacheEviction, FreesTheLeastRecentlyUsedEvictableBlock) {
    TestCache older("older", 4);
    TestCache newer("newer", 4); // the head of the chain
    TestCache* caches[] = {&older, &newer};
    for (EvictionItem const& item : GetParam().items) {
        TestCache& cache = *caches[item.cache];
        ASSERT_TRUE(cache.AllocateAt(item.index, 10, item.time));
        if (item.used)
            cache.Used(item.index);
        if (item.locked)
            cache.LockItem(item.index);
        if (item.valuable)
            cache.MarkValuable(item.index);
    }
    int32_t freed = MMResourceCache::DeallocateSomething();
    for (EvictionItem const& item : GetParam().items) {
        // With evictedCache at -1 no item matches, so each block is expected to be still there.
        bool evicted =
            item.cache == GetParam().evictedCache && item.index == GetParam().evictedIndex;
        SCOPED_TRACE(testing::Message() << "cache " << item.cache << " item " << item.index);
        EXPECT_EQ(!evicted, caches[item.cache]->IsAllocated(item.index));
        EXPECT_EQ(evicted, caches[item.cache]->WasPurged(item.index));
    }
    EXPECT_EQ(GetParam().evictedCache < 0 ? 0 : 10, freed);
}

// The rows fix the order of choice. An unused block goes before a used one, so time 9 unused goes
// before time 3 in use. Within one kind the smaller time goes, so 5 before 8. Locked and valuable
// blocks are passed over at times 1 and 2, and the used block at 6 is taken. With three blocks at
// time 4 the newer cache comes first, and in it index 2 before index 1.
INSTANTIATE_TEST_SUITE_P(
    ResourceCache, CacheEviction,
    testing::Values(EvictionCase{"OldestUnusedAcrossCaches",
                                 {{1, 0, 10, false, false, false}, {0, 0, 7, false, false, false}},
                                 0,
                                 0},
                    EvictionCase{"UnusedBeforeOlderUsed",
                                 {{0, 0, 3, true, false, false}, {1, 2, 9, false, false, false}},
                                 1,
                                 2},
                    EvictionCase{"OldestUsedWhenAllAreUsed",
                                 {{0, 1, 8, true, false, false}, {1, 3, 5, true, false, false}},
                                 1,
                                 3},
                    EvictionCase{"NeverLockedOrValuable",
                                 {{0, 0, 1, false, true, false},
                                  {0, 1, 2, false, false, true},
                                  {1, 0, 6, true, false, false}},
                                 1,
                                 0},
                    EvictionCase{"NothingWhenAllAreLocked",
                                 {{0, 0, 1, false, true, false}, {1, 1, 2, true, true, false}},
                                 -1,
                                 0},
                    EvictionCase{"EqualTimesNewestCacheAndHighestIndexFirst",
                                 {{0, 3, 4, false, false, false},
                                  {1, 1, 4, false, false, false},
                                  {1, 2, 4, false, false, false}},
                                 1,
                                 2}),
    [](testing::TestParamInfo<EvictionCase> const& row) { return row.param.name; });

TEST_F(ResourceCache, FullHeapEvictsLeastRecentlyUsedUntilTheBlockFits) {
    // Declared before the cache that is given its address, so that it is destroyed after the
    // cache.
    FakeHeap heap;
    heap.capacity = 100;
    TestCache cache("full", 4, &heap);
    ASSERT_TRUE(cache.AllocateAt(0, 40, 1));
    ASSERT_TRUE(cache.AllocateAt(1, 40, 2));
    ASSERT_TRUE(cache.AllocateAt(2, 20, 3));
    // 40 + 40 + 20 fills the heap. Freeing item 0 leaves 40 bytes and freeing item 1 leaves 80,
    // enough for 70; 20 + 70 then makes the 90 in use.
    ASSERT_TRUE(cache.AllocateAt(3, 70, 4)); // frees 0 and then 1
    EXPECT_TRUE(cache.WasPurged(0));
    EXPECT_TRUE(cache.WasPurged(1));
    EXPECT_TRUE(cache.IsAllocated(2));
    EXPECT_EQ(90u, heap.used);

    cache.LockItem(2);
    cache.LockItem(3);
    EXPECT_FALSE(cache.Allocate(0, 20)); // everything that could go is locked
    EXPECT_FALSE(cache.IsAllocated(0));
    EXPECT_EQ(0, cache.GetLockCount(0));
    cache.UnlockItem(2);
    cache.UnlockItem(3);
}

TEST_F(ResourceCache, BudgetEvictsDownToItAndRefusesWhatCannotFit) {
    TestCache cache("budget", 3);
    ASSERT_TRUE(cache.AllocateAt(0, 50, 1));
    ASSERT_TRUE(cache.AllocateAt(1, 50, 2));
    // 100 bytes are held, so a budget of 60 evicts at once, without waiting for an allocation:
    // item 0 at time 1 goes and 50 remain.
    MMResourceCache::SetMaximumAllocatedMemory(60);
    EXPECT_FALSE(cache.IsAllocated(0));
    EXPECT_EQ(50u, MMResourceCache::currentlyAllocatedMemory);
    ASSERT_TRUE(cache.Allocate(2, 30)); // 1 goes
    EXPECT_FALSE(cache.IsAllocated(1));
    cache.LockItem(2);
    // 30 + 40 is over the budget of 60 and the one block left is locked, so the request is refused
    // and the total stays.
    EXPECT_FALSE(cache.Allocate(0, 40));
    EXPECT_EQ(30u, MMResourceCache::currentlyAllocatedMemory);
    cache.UnlockItem(2);
}

TEST_F(ResourceCache, UseClockScalesDownAtTwoToTheThirtyOneKeepingTheOrder) {
    TestCache cache("clock", 3);
    ASSERT_TRUE(cache.AllocateAt(0, 1, 0x7FFEFFFFu));
    ASSERT_TRUE(cache.Allocate(1, 1)); // 0x7FFF0000
    ASSERT_TRUE(cache.AllocateAt(2, 1, 0x7FFFFFFFu));
    EXPECT_EQ(0x80000000u, MMResourceCache::time);
    // At 0x80000000 the clock and the stored use times are divided by 65536. The clock becomes
    // 32768, which is handed out, and then moves on to 32769.
    EXPECT_EQ(32768u, MMResourceCache::GetNextTime());
    EXPECT_EQ(32769u, MMResourceCache::time);
    // 0x7FFEFFFF scales to 0x7FFE, while 0x7FFF0000 and 0x7FFFFFFF both become 0x7FFF. Close times
    // can turn equal, but an older item does not end up with the greater time.
    const uint32_t expected[] = {0x7FFE, 0x7FFF, 0x7FFF};
    for (int16_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(expected[index], cache.GetLastUseTime(index));
    }
}

} // namespace
