// The set: order, unique values, bounds and erasing by key, against std::set on random
// sequences, with the default comparisons for numbers and pointers.
#include "UUSet.h"

#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "RedBlackTreeChecking.h"

namespace {

// Checks order, uniqueness, bounds and erasing on small fixed sets, then runs long random
// sequences beside a std::set. Sets are flattened into vectors through their const iterators, so
// one comparison covers both membership and order. The random test also checks the result of each
// operation as it happens, and the underlying tree once a sequence is done.
template <class T> std::vector<T> Contents(UUSet<T> const& set) {
    std::vector<T> contents;
    for (typename UUSet<T>::ConstIterator it = set.Begin(); it != set.End(); ++it)
        contents.push_back(*it);
    return contents;
}

TEST(UUSetInsertion, KeepsValuesUniqueAndInOrder) {
    UUSet<int32_t> set;
    for (int32_t value : {5, 3, 8})
        EXPECT_TRUE(set.InsertUnique(value).second);
    EXPECT_EQ(std::vector<int32_t>({3, 5, 8}), Contents(set));
    // A refused insertion returns the iterator to the value already stored.
    UUPair<UUSet<int32_t>::Iterator, bool> again = set.InsertUnique(5);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(set.FindMember(5), again.first);
    EXPECT_EQ(3, set.GetCount());
    EXPECT_EQ(3, UUDistanceFromTag(set.Begin(), set.End(), UUIteratorCategory(set.Begin())));
    EXPECT_EQ(0, UUDistanceFromTag(set.End(), set.End(), UUIteratorCategory(set.End())));
}

TEST(UUSetLookup, BoundsAndFindMemberOfPresentAndMissingKeys) {
    UUSet<int32_t> set;
    for (int32_t value : {10, 20, 30})
        set.InsertUnique(value);
    // The lower bound is the first value not less than the key, so 15 and 20 both give 20. The
    // upper bound is the first value greater, so 20 gives 30.
    EXPECT_EQ(20, *set.LowerBound(15));
    EXPECT_EQ(20, *set.LowerBound(20));
    EXPECT_EQ(30, *set.UpperBound(20));
    EXPECT_EQ(set.End(), set.UpperBound(30));
    EXPECT_EQ(set.End(), set.LowerBound(31));
    EXPECT_EQ(set.End(), set.FindMember(15));
    EXPECT_EQ(10, *set.FindMember(10));
    // The const reference selects the const overloads.
    UUSet<int32_t> const& constant = set;
    EXPECT_EQ(constant.End(), constant.FindMember(25));
    EXPECT_EQ(30, *constant.FindMember(30));
}

TEST(UUSetErasure, ErasingByKeyCountsWhatWasErased) {
    UUSet<int32_t> set;
    for (int32_t value : {1, 2, 3})
        set.InsertUnique(value);
    EXPECT_EQ(0, set.EraseKey(7));
    EXPECT_EQ(1, set.EraseKey(2));
    EXPECT_EQ(std::vector<int32_t>({1, 3}), Contents(set));
}

TEST(UUSetComparison, NumbersBySignAndPointersByAddress) {
    UUSet<int32_t> numbers;
    for (int32_t value : {3, -5, 0})
        numbers.InsertUnique(value);
    EXPECT_EQ(std::vector<int32_t>({-5, 0, 3}), Contents(numbers));

    UUSet<uint16_t> unsignedNumbers;
    // Read as signed 16-bit numbers, 0x8000 and 0xFFFF would be negative and come before 1.
    for (uint16_t value : {uint16_t(0xFFFF), uint16_t(1), uint16_t(0x8000)})
        unsignedNumbers.InsertUnique(value);
    EXPECT_EQ(std::vector<uint16_t>({1, 0x8000, 0xFFFF}), Contents(unsignedNumbers));

    // Elements of one array have addresses that ascend with their index, which makes the expected
    // order certain. Only the addresses are used.
    int objects[4];
    UUSet<int*> pointers;
    for (int index : {2, 0, 3, 1})
        pointers.InsertUnique(&objects[index]);
    EXPECT_EQ(std::vector<int*>({&objects[0], &objects[1], &objects[2], &objects[3]}),
              Contents(pointers));
}

bool Greater(int32_t const& first, int32_t const& second) {
    return first > second;
}

TEST(UUSetDifferential, RandomSequencesMatchStdSet) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        // The set and the model both sort in descending order, so their sequences can be compared
        // directly.
        UUSet<int32_t> set(Greater);
        std::set<int32_t, std::greater<int32_t>> model;
        for (int step = 0; step < 2000; ++step) {
            int32_t value = std::uniform_int_distribution<int32_t>(-100, 100)(random);
            // One draw in three erases and the others insert. With only 201 possible values, both
            // often meet a value that is present.
            if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
                ASSERT_EQ(int32_t(model.erase(value)), set.EraseKey(value));
            else
                ASSERT_EQ(model.insert(value).second, set.InsertUnique(value).second);
        }
        ASSERT_EQ(std::vector<int32_t>(model.begin(), model.end()), Contents(set));
        ASSERT_EQ("", CheckRedBlackTree(set).fault);
    }
}

} // namespace
