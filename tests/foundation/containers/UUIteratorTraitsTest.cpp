// The category tags, the distance by tag and the read-only and reverse adaptors, over
// vector iterators.
#include "UUIteratorTraits.h"

#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "UUSet.h"
#include "UUVector.h"

namespace {

// Checks iterator support partly at compile time and partly by walking a vector of four numbers.
// The static assertions fix the relation of the tags and the read-only result of the adaptors; the
// fixture's tests then step, compare, write and count. A reverse position refers to the element
// before its base, which is why a backward walk runs from End() to Begin().
typedef UUVector<int>::Iterator VectorIterator;
typedef UUReverseBidirectionalIteratorAdaptor<VectorIterator> Reverse;
typedef UUConstBidirectionalIteratorAdaptor<VectorIterator> Const;

// Inheritance lets a function that takes the forward tag accept a bidirectional iterator as well.
static_assert(std::is_base_of<UUForwardIteratorTag, UUBidirectionalIteratorTag>::value,
              "a bidirectional iterator is a forward one");
// decltype does not evaluate its operand, so no set or iterator is created here.
static_assert(
    std::is_same<UUBidirectionalIteratorTag,
                 decltype(UUIteratorCategory(std::declval<UUSet<int>::Iterator>()))>::value,
    "tree iterators are bidirectional");
static_assert(std::is_same<int const&, decltype(*std::declval<Const>())>::value,
              "the const adaptor is read-only");
static_assert(
    std::is_same<int const&,
                 decltype(*std::declval<UUReverseBidirectionalIteratorAdaptor<Const>>())>::value,
    "reversing a read-only iterator stays read-only");

class IteratorAdaptors : public testing::Test {
protected:
    void SetUp() override {
        for (int value : {1, 2, 3, 4})
            mVector.Append(value);
    }
    UUVector<int> mVector;
};

TEST_F(IteratorAdaptors, ReverseAdaptorWalksBackwardsFromItsBase) {
    std::vector<int> seen;
    for (Reverse it(mVector.End()); it != Reverse(mVector.Begin()); ++it)
        seen.push_back(*it);
    EXPECT_EQ(std::vector<int>({4, 3, 2, 1}), seen);

    // Begin() is the end of the reverse range. Stepping back moves the base forward to index 1, so
    // the element is the one at index 0.
    Reverse it(mVector.Begin());
    --it;
    EXPECT_EQ(1, *it);
    EXPECT_EQ(mVector.Begin().GetElement() + 1, it.GetBase().GetElement());
    *it = 9;
    EXPECT_EQ(9, mVector[0]);
}

TEST_F(IteratorAdaptors, ConstAdaptorStepsLikeItsBase) {
    // The position goes from 1 to 2, on to 3 and back to 2.
    Const it(mVector.Begin());
    ++it;
    EXPECT_EQ(2, *it);
    it++;
    --it;
    EXPECT_EQ(2, *it);
    EXPECT_EQ(Const(mVector.End()), Const(mVector.End()));
}

TEST_F(IteratorAdaptors, DistanceCountsForwardSteps) {
    EXPECT_EQ(0, UUDistanceFromTag(mVector.Begin(), mVector.Begin(), UUForwardIteratorTag()));
    EXPECT_EQ(
        4, UUDistanceFromTag(mVector.Begin(), mVector.End(), UUIteratorCategory(mVector.Begin())));
    // The distance is counted in the adaptor's own direction, so it is 4 and not negative.
    EXPECT_EQ(4, UUDistanceFromTag(Reverse(mVector.End()), Reverse(mVector.Begin()),
                                   UUIteratorCategory(Reverse(mVector.End()))));
}

} // namespace
