// Shared references: counting, release order, assignment, and the pool left untouched by
// empty references.
#include "UURefCount.h"

#include <new>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "LifetimeCounting.h"

namespace {

// The pointer belongs to the caller until a reference takes it over.
CountedObject* NewCounted(LifetimeCounts* counts, int32_t id = 0) {
    return ALNewMustSucceed<CountedObject>(counts, id);
}

// Records the pool's live cells when it is destroyed, and drops a reference it holds.
class Observer {
public:
    explicit Observer(int32_t* cellsAtDestruction) : mCellsAtDestruction(cellsAtDestruction) {}
    // The count is recorded before mHeld is released; the other way round it would be one lower
    // and say nothing about the observer's own cell. The release also returns a cell to the pool
    // while the outer reference is still letting go.
    virtual ~Observer() {
        *mCellsAtDestruction = UURefCountBase::AllocatedRefCounts();
        mHeld.Release();
    }
    UURefCount<CountedObject> mHeld;

private:
    int32_t* mCellsAtDestruction;
};

// Counts are taken relative to the start of each test. The references are locals of the test body
// and are gone before TearDown, so a difference there means a lost cell.
class UURefCountTest : public testing::Test {
protected:
    void SetUp() override { mCellsBefore = UURefCountBase::AllocatedRefCounts(); }
    void TearDown() override { EXPECT_EQ(mCellsBefore, UURefCountBase::AllocatedRefCounts()); }
    int32_t mCellsBefore = 0;
};

TEST_F(UURefCountTest, ANullReferenceAndItsCopiesAreEmptyAndTakeNoCell) {
    UURefCount<CountedObject> empty(static_cast<CountedObject*>(nullptr));
    UURefCount<CountedObject> copy(empty);
    UURefCount<CountedObject> assigned;
    assigned = copy;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(assigned.IsEmpty());
    // An empty reference has no cell to read, so its count is 0, and releasing it below changes
    // nothing in the pool.
    EXPECT_EQ(0, assigned.GetCount());
    EXPECT_EQ(mCellsBefore, UURefCountBase::AllocatedRefCounts());
    assigned.Release();
    EXPECT_EQ(mCellsBefore, UURefCountBase::AllocatedRefCounts());
}

TEST_F(UURefCountTest, CopiesShareOneCellAndTheLastReleaseDeletesOnce) {
    LifetimeCounts counts;
    UURefCount<CountedObject> first(NewCounted(&counts));
    EXPECT_EQ(mCellsBefore + 1, UURefCountBase::AllocatedRefCounts());
    {
        UURefCount<CountedObject> second(first);
        UURefCount<CountedObject> third(second);
        // Three references share one cell holding 3, so the pool still shows a single new cell.
        EXPECT_EQ(3, first.GetCount());
        EXPECT_EQ(first.Get(), third.Get());
        EXPECT_EQ(mCellsBefore + 1, UURefCountBase::AllocatedRefCounts());
    }
    EXPECT_EQ(1, first.GetCount());
    EXPECT_EQ(0, counts.destroyed);
    first.Release();
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(1, counts.destroyed);
    // The first release emptied the reference, so this one finds nothing to count down and must
    // not delete again.
    first.Release();
    EXPECT_EQ(1, counts.destroyed);
}

TEST_F(UURefCountTest, AssignmentReleasesTheOldObjectAndSharesTheNewOne) {
    LifetimeCounts counts;
    UURefCount<CountedObject> a(NewCounted(&counts, 1));
    UURefCount<CountedObject> b(NewCounted(&counts, 2));
    // Object 1 had only this reference and dies at once. Object 2 is now shared, so its count is
    // 2.
    a = b;
    EXPECT_EQ(1, counts.destroyed);
    EXPECT_EQ(2, a->Id());
    EXPECT_EQ(2, b.GetCount());
}

TEST_F(UURefCountTest, AssigningTheOnlyReferenceToItselfKeepsTheObject) {
    LifetimeCounts counts;
    UURefCount<CountedObject> only(NewCounted(&counts, 5));
    UURefCount<CountedObject>& alias = only;
    // Releasing the old object first would take the count from 1 to 0 and delete the very object
    // about to be shared.
    only = alias;
    EXPECT_EQ(0, counts.destroyed);
    EXPECT_EQ(1, only.GetCount());
    EXPECT_EQ(5, only->Id());
}

TEST_F(UURefCountTest, ConstructionFromAnOwnerEmptiesItAndSkipsFinalize) {
    LifetimeCounts counts;
    UUOwned<FinalizedObject> owner(ALNewMustSucceed<FinalizedObject>(&counts));
    {
        // The object leaves the owner without being finalized, and the last shared reference only
        // deletes it. A class that relies on Finalize() therefore loses that step once it is
        // shared.
        UURefCount<FinalizedObject> shared(owner);
        EXPECT_TRUE(owner.IsEmpty());
        EXPECT_EQ(1, shared.GetCount());
    }
    EXPECT_EQ(1, counts.destroyed);
    EXPECT_EQ(0, counts.finalized);
}

TEST_F(UURefCountTest, AReferenceToTheDerivedClassConvertsToTheBase) {
    LifetimeCounts counts;
    UURefCount<FinalizedObject> derived(ALNewMustSucceed<FinalizedObject>(&counts));
    // The converted reference uses the same cell, so the count goes to 2 and the object outlives
    // the release of derived.
    UURefCount<CountedObject> base(derived);
    EXPECT_EQ(2, base.GetCount());
    derived.Release();
    EXPECT_EQ(0, counts.destroyed);
}

TEST_F(UURefCountTest, TheCellReturnsBeforeTheObjectIsDeletedAndItsDestructorFindsThePoolSound) {
    LifetimeCounts counts;
    // The pool's count is never negative, so -1 would show that the destructor did not run.
    int32_t cellsAtDestruction = -1;
    {
        UURefCount<Observer> observer(ALNewMustSucceed<Observer>(&cellsAtDestruction));
        // The temporary reference is gone by the end of this line, which leaves two cells in use:
        // the observer's and that of the object it holds.
        observer->mHeld = UURefCount<CountedObject>(NewCounted(&counts));
        EXPECT_EQ(mCellsBefore + 2, UURefCountBase::AllocatedRefCounts());
    }
    // The observer's own cell was back in the pool while its destructor ran.
    EXPECT_EQ(mCellsBefore + 1, cellsAtDestruction);
    EXPECT_EQ(1, counts.destroyed);
}

} // namespace
