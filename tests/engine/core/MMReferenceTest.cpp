// References count their item's uses through copies, assignments and moves between items,
// and never let a held item drop to unused in between.
#include "MMReference.h"

#include <vector>

#include <gtest/gtest.h>

#include "CacheTesting.h"
#include "MMReferenceManager.h"

namespace {

class ReferenceCounting : public testing::Test {
protected:
    uint16_t Uses(int16_t index) const { return manager.GetUseCount(index); }

    TestCache cache{"references", 3};
    MMStandardReferenceManager manager{cache};
};

TEST_F(ReferenceCounting, CopiesAndAssignmentsCountAUseEach) {
    MMReference first(&manager, 0);
    EXPECT_TRUE(cache.IsUsed(0));
    {
        MMReference copy(first);
        MMReference assigned;
        assigned = first;
        MMReference other(&manager, 1);
        EXPECT_EQ(3, Uses(0));
        other = assigned; // moves other's use from 1 to 0
        EXPECT_EQ(4, Uses(0));
        EXPECT_EQ(0, Uses(1));
        EXPECT_FALSE(cache.IsUsed(1));
        other = other;
        EXPECT_EQ(4, Uses(0));
        assigned = MMReference();
        EXPECT_EQ(3, Uses(0));
    }
    EXPECT_EQ(1, Uses(0));
    first.Set(nullptr, -1);
    EXPECT_EQ(0, Uses(0));
    EXPECT_FALSE(cache.IsUsed(0));
}

TEST_F(ReferenceCounting, SettingTheHeldPairKeepsTheItemUsedThroughout) {
    ASSERT_TRUE(cache.Allocate(2, 8));
    cache.SetAutoPurge(2); // a drop to unused would purge it at once
    MMReference reference(&manager, 2);
    reference.Set(&manager, 2);
    reference = reference;
    EXPECT_TRUE(cache.IsAllocated(2));
    EXPECT_EQ(1, Uses(2));
    reference.Set(nullptr, -1);
    EXPECT_TRUE(cache.WasPurged(2));
}

TEST_F(ReferenceCounting, IndicesOutsideTheCacheCountNothing) {
    MMReference none(&manager, -1);
    MMReference beyond(&manager, 3);
    EXPECT_EQ(0, manager.GetUseCount(3));
    manager.DecrementUse(0); // no use to release
    EXPECT_EQ(0, Uses(0));
    EXPECT_EQ(3, manager.GetCount());
}

TEST(MMDummyReferenceManager, CountsOneTotalForAllItemsUpTo32767) {
    MMDummyReferenceManager manager(5);
    {
        std::vector<MMReference> references;
        for (int32_t i = 0; i < 32770; ++i)
            references.emplace_back(&manager, int16_t(i % 5));
        EXPECT_EQ(32767, manager.GetUseCount(0));
    }
    EXPECT_EQ(0, manager.GetUseCount(4));
    EXPECT_EQ(5, manager.GetCount());
}

} // namespace
