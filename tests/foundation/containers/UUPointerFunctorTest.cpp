// Pointer functors applied to several objects, with and without a stored argument.
#include "UUPointerFunctor.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks that a functor made from a member function calls it on whichever object it is given,
// respecting overrides and passing results back, and that the form with a stored argument gives
// every object the same copy.
struct Box {
    int16_t top, left, bottom, right;
};

class View {
public:
    virtual ~View() = default;
    virtual void Invalidate() { ++mInvalidations; }
    void SetBox(Box const& box) {
        mBox = box;
        // The address is kept only for comparison, to show that two calls received the very same
        // box.
        mBoxAddresses.push_back(&box);
    }
    int32_t Invalidations() const { return mInvalidations; }

    int32_t mInvalidations = 0;
    Box mBox{};
    std::vector<Box const*> mBoxAddresses;
};

class CountingView : public View {
public:
    // Adds 10 instead of 1, so the total tells which version ran.
    void Invalidate() override { mInvalidations += 10; }
};

TEST(UUPointerFunctor, CallsTheMemberFunctionOnEachObjectItIsAppliedTo) {
    View plain;
    CountingView counting;
    std::vector<View*> views{&plain, &counting, &plain};
    auto functor = UUCreatePointerFunctor(&View::Invalidate);
    for (View* view : views)
        functor(view);
    // The plain view is in the list twice.
    EXPECT_EQ(2, plain.mInvalidations);
    EXPECT_EQ(10, counting.mInvalidations);
    EXPECT_EQ(2, UUCreatePointerFunctor(&View::Invalidations)(&plain));
}

TEST(UUPointerFunctor1Parameter, PassesEveryObjectTheSameStoredBox) {
    View first;
    View second;
    Box box{1, 2, 30, 40};
    auto functor = UUCreatePointerFunctor1Parameter(&View::SetBox, box);
    box.top = 99; // the functor holds its own copy
    functor(&first);
    functor(&second);
    EXPECT_EQ(1, first.mBox.top);
    EXPECT_EQ(40, second.mBox.right);
    // The sizes are checked first because the first elements are read next.
    ASSERT_EQ(1u, first.mBoxAddresses.size());
    ASSERT_EQ(1u, second.mBoxAddresses.size());
    EXPECT_EQ(first.mBoxAddresses[0], second.mBoxAddresses[0]);
}

} // namespace
