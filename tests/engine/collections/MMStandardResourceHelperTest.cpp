// The two-phase load of a cache's used items through a loader: reserve and lock all, then
// read, and a failure in either phase leaves no half-read item and no lock behind.
#include "MMStandardResourceHelper.h"

#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "CacheTesting.h"

namespace {

// Runs the helper over a small cache with a loader whose failures are chosen by item index. The
// fixture marks items 0, 2 and 3 as used and puts 3 and 4 in memory, so a pass has only 0 and 2 to
// load. BeginLoadingUsed must come first, and EndLoadingUsed then either reads the reserved blocks
// or, given false, frees them. The tests judge a pass by the loader's read count, the lock counts
// and which items remain allocated.
constexpr int32_t cItemSize = 16;
// Differs from the zeros that SetUp puts into item 3, so a second read of that item would show.
constexpr char cFreshByte = 0x5A;

class FakeLoader {
public:
    explicit FakeLoader(MMResourceCache& cache) : mCache(cache) {}

    bool AllocateAndLockItem(int16_t index) {
        if (refusedAllocations.count(index))
            return false;
        // The lock is tried only once the block exists, and a failure of either step is reported
        // as a refusal.
        return mCache.Allocate(index, cItemSize) && mCache.LockItem(index);
    }
    bool RefreshItem(int16_t index) {
        // Counted before the failure check, so a failed read counts as an attempt.
        ++reads;
        if (failedReads.count(index))
            return false;
        // Writes the whole block, so the item must have been allocated with cItemSize bytes
        // before.
        std::memset(mCache.GetPointer(index), cFreshByte, cItemSize);
        return true;
    }

    std::set<int16_t> refusedAllocations;
    std::set<int16_t> failedReads;
    int32_t reads = 0;

private:
    MMResourceCache& mCache;
};

class LoadPass : public testing::Test {
protected:
    void SetUp() override {
        for (int16_t index : {0, 2, 3})
            cache.Used(index);
        ASSERT_TRUE(cache.Allocate(3, cItemSize)); // already in memory
        std::memset(cache.GetPointer(3), 0, cItemSize);
        ASSERT_TRUE(cache.Allocate(4, cItemSize)); // in memory, unused
    }
    void ExpectNoLocks() {
        for (int16_t index = 0; index < cache.GetCount(); ++index)
            EXPECT_EQ(0, cache.GetLockCount(index)) << "item " << index;
    }

    TestCache cache{"load", 5};
    FakeLoader loader{cache};
    MMStandardResourceHelper<FakeLoader> helper{cache, loader};
};

TEST_F(LoadPass, ReadsTheUsedItemsThatWereNotInMemoryAndUnlocksAll) {
    ASSERT_TRUE(helper.BeginLoadingUsed());
    EXPECT_EQ(1, cache.GetLockCount(0));
    // Item 3 needs no reading but is locked with the others until the load ends.
    EXPECT_EQ(1, cache.GetLockCount(3));
    EXPECT_EQ(0, loader.reads); // nothing is read before every block is reserved
    helper.EndLoadingUsed(true);
    // Three items are used, but item 3 was in memory, which leaves 0 and 2.
    EXPECT_EQ(2, loader.reads);
    EXPECT_EQ(cFreshByte, cache.GetPointer(0)[0]);
    EXPECT_EQ(cFreshByte, cache.GetPointer(2)[0]);
    EXPECT_EQ(0, cache.GetPointer(3)[0]); // already loaded: not read again
    EXPECT_FALSE(cache.IsAllocated(1));
    ExpectNoLocks();
}

TEST_F(LoadPass, FailedReservationUndoesThePhaseAndKeepsWhatWasLoaded) {
    // Item 0 can be reserved although 2 is refused, so its block has to be given back.
    loader.refusedAllocations.insert(2);
    EXPECT_FALSE(helper.BeginLoadingUsed());
    EXPECT_FALSE(cache.IsAllocated(0));
    EXPECT_FALSE(cache.IsAllocated(2));
    EXPECT_TRUE(cache.IsAllocated(3));
    ExpectNoLocks();
    helper.EndLoadingUsed(false); // not called by the pass; harmless
    EXPECT_EQ(0, loader.reads);
}

TEST_F(LoadPass, EndWithoutSuccessFreesTheReservedBlocksUnread) {
    ASSERT_TRUE(helper.BeginLoadingUsed());
    helper.EndLoadingUsed(false);
    EXPECT_EQ(0, loader.reads);
    EXPECT_FALSE(cache.IsAllocated(0));
    EXPECT_FALSE(cache.IsAllocated(2));
    EXPECT_TRUE(cache.IsAllocated(3));
    ExpectNoLocks();
}

TEST_F(LoadPass, ItemThatCannotBeReadIsFreed) {
    loader.failedReads.insert(0);
    ASSERT_TRUE(helper.BeginLoadingUsed());
    // The failed read of item 0 costs only that item its block; item 2 is still read and kept.
    helper.EndLoadingUsed(true);
    EXPECT_FALSE(cache.IsAllocated(0));
    EXPECT_TRUE(cache.IsAllocated(2));
    ExpectNoLocks();
}

TEST_F(LoadPass, UnloadFreesOnlyItemsNeitherUsedNorLocked) {
    ASSERT_TRUE(cache.Allocate(1, cItemSize));
    // Item 1 is unused, so the lock alone keeps it. Item 3 stays because it is used, and 4 has
    // neither protection.
    cache.LockItem(1);
    helper.DoUnloadUnused();
    EXPECT_TRUE(cache.IsAllocated(1));
    EXPECT_TRUE(cache.IsAllocated(3));
    EXPECT_FALSE(cache.IsAllocated(4));
    cache.UnlockItem(1);
}

} // namespace
