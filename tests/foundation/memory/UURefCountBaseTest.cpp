// The count-cell pool: block carving, last-in first-out reuse and the release of every
// block with the last cell.
#include "UURefCountBase.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// The pool is static and shared by all tests, so each one must find it empty and leave it empty.
// Cells listed in mCells are returned by TearDown; a test that returns them itself must take them
// off the list.
class UURefCountBaseTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(UURefCountBase::IsEmpty()); }
    void TearDown() override {
        for (int32_t* cell : mCells)
            UURefCountBase::Deallocate(cell);
        EXPECT_TRUE(UURefCountBase::IsEmpty());
    }
    void AllocateCells(int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            mCells.push_back(UURefCountBase::Allocate());
    }
    std::vector<int32_t*> mCells;
};

TEST_F(UURefCountBaseTest, OneBlockHolds255CellsAndThe256thOpensASecond) {
    // The first 255 cells fill one block exactly, and the single cell after them makes the pool
    // open another.
    AllocateCells(UURefCountBase::cCellsPerBlock);
    EXPECT_EQ(1, UURefCountBase::BlockCount());
    EXPECT_EQ(255, UURefCountBase::AllocatedRefCounts());
    AllocateCells(1);
    EXPECT_EQ(2, UURefCountBase::BlockCount());
    EXPECT_EQ(256, UURefCountBase::AllocatedRefCounts());
}

TEST_F(UURefCountBaseTest, ReturningEveryCellFreesAllBlocksAndNullsBothChains) {
    AllocateCells(256);
    for (int32_t* cell : mCells)
        UURefCountBase::Deallocate(cell);
    // Without this TearDown would return each cell a second time.
    mCells.clear();
    EXPECT_EQ(0, UURefCountBase::AllocatedRefCounts());
    EXPECT_EQ(0, UURefCountBase::BlockCount());
    EXPECT_TRUE(UURefCountBase::IsEmpty());
}

TEST_F(UURefCountBaseTest, ACellReturnedAndAllocatedAgainIsTheSameCell) {
    AllocateCells(3);
    int32_t* middle = mCells[1];
    UURefCountBase::Deallocate(middle);
    // The returned cell is the first to be handed out again. It is still listed in mCells, so it
    // is not added again and TearDown returns it once.
    int32_t* again = UURefCountBase::Allocate();
    EXPECT_EQ(middle, again);
}

TEST_F(UURefCountBaseTest, CellsHoldCountsAndAFreshBlockHandsOutItsHighestCellFirst) {
    AllocateCells(UURefCountBase::cCellsPerBlock);
    // Each cell gets a value of its own, from -100 to 154, and is read back only after all are
    // written, so cells that overlapped would be found out.
    for (size_t i = 0; i < mCells.size(); ++i)
        *mCells[i] = int32_t(i) - 100;
    // Addresses fall from one cell to the next. This holds within a block, which is why the test
    // takes exactly one block's worth.
    for (size_t i = 1; i < mCells.size(); ++i)
        ASSERT_LT(mCells[i], mCells[i - 1]);
    for (size_t i = 0; i < mCells.size(); ++i)
        ASSERT_EQ(int32_t(i) - 100, *mCells[i]);
}

} // namespace
