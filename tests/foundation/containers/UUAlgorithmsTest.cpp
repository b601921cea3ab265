// The quick sort against std::sort in descending order, and the linear search and the
// for-each over vectors, sets, the iterator adaptors and character ranges.
#include "UUAlgorithms.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UUList.h"
#include "UUPointerFunctor.h"
#include "UUSet.h"

namespace {

// Checks a sort, a linear search and a for-each against small fixed inputs, and the sort also
// against the standard library on random data. The sort takes a less-than function and inclusive
// index bounds, and leaves the largest element first. The search and the for-each take a half-open
// pair of iterators, which may be container iterators or, for the search, reverse adaptors and
// plain pointers. Make and Contents convert between the tested vector and std::vector, so that
// expected values can be written as lists and printed on failure.
bool IntLess(int const& first, int const& second) {
    return first < second;
}

std::vector<int> Contents(UUVector<int> const& vector) {
    std::vector<int> contents;
    for (int32_t i = 0; i < vector.GetSize(); ++i)
        contents.push_back(vector[i]);
    return contents;
}

UUVector<int> Make(std::vector<int> const& values) {
    UUVector<int> vector;
    for (int value : values)
        vector.Append(value);
    return vector;
}

TEST(UUQuickSort, SortsInDescendingOrderOfTheComparison) {
    struct Case {
        const char* name;
        std::vector<int> input;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"three", {1, 3, 2}, {3, 2, 1}},
        {"two equal", {4, 4}, {4, 4}},
        {"two", {1, 2}, {2, 1}},
        {"already descending", {9, 7, 5, 3}, {9, 7, 5, 3}},
        {"ascending", {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}},
        {"duplicates", {2, 1, 2, 3, 1, 3}, {3, 3, 2, 2, 1, 1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        UUVector<int> vector = Make(c.input);
        // The upper bound is the index of the last element, not one past it.
        UUQuickSort(vector, 0, vector.GetSize() - 1, IntLess);
        EXPECT_EQ(c.expected, Contents(vector));
    }
}

TEST(UUQuickSort, MatchesStdSortOnRandomSubranges) {
    // A fixed seed makes a failing round repeat when the test is run again with the same library.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        int32_t size = std::uniform_int_distribution<int32_t>(1, 120)(random);
        // A small spread forces many duplicates: with 1, up to 120 elements are all 0 or 1.
        int32_t spread = std::uniform_int_distribution<int32_t>(1, 50)(random);
        std::vector<int> values;
        for (int32_t i = 0; i < size; ++i)
            values.push_back(std::uniform_int_distribution<int>(0, spread)(random));
        // low may equal high, so ranges of a single element occur too, but never an empty one.
        int32_t low = std::uniform_int_distribution<int32_t>(0, size - 1)(random);
        int32_t high = std::uniform_int_distribution<int32_t>(low, size - 1)(random);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << low << " to " << high);

        UUVector<int> vector = Make(values);
        UUQuickSort(vector, low, high, IntLess);
        // std::sort excludes its end, hence the + 1 to match the inclusive high. Only this part of
        // values is sorted, so the comparison of the whole vector also shows that elements outside
        // the range stayed where they were.
        std::sort(values.begin() + low, values.begin() + high + 1, std::greater<int>());
        ASSERT_EQ(values, Contents(vector));
    }
}

// As the thumbnail list sorts its entries: by date, then by name, newest first.
struct Entry {
    int32_t date;
    std::string name;
};

// The parameters are references to pointers because the vector's element type is Entry*. Without a
// comparison of its own the sort would have only addresses to order by.
bool EntryLess(Entry* const& first, Entry* const& second) {
    if (first->date != second->date)
        return first->date < second->date;
    return first->name < second->name;
}

TEST(UUQuickSort, SortsPointersThroughTheirComparison) {
    Entry entries[] = {{10, "b"}, {30, "a"}, {10, "c"}, {20, "z"}, {30, "b"}};
    UUVector<Entry*> vector;
    // The vector holds addresses into the array, so sorting reorders the pointers and the entries
    // themselves don't move.
    for (Entry& entry : entries)
        vector.Append(&entry);
    UUQuickSort(vector, 0, vector.GetSize() - 1, EntryLess);
    std::vector<std::string> order;
    for (int32_t i = 0; i < vector.GetSize(); ++i)
        order.push_back(std::to_string(vector[i]->date) + vector[i]->name);
    // Names descend as well within one date, so "30b" comes before "30a".
    EXPECT_EQ(std::vector<std::string>({"30b", "30a", "20z", "10c", "10b"}), order);
}

TEST(UUFindMember, FindsTheFirstEqualElementOrReturnsLast) {
    UUVector<int> vector = Make({4, 7, 5, 7});
    // 7 stands at indexes 1 and 3, and the first one is expected.
    EXPECT_EQ(vector.Begin().GetElement() + 1,
              UUFindMember(vector.Begin(), vector.End(), 7).GetElement());
    EXPECT_EQ(vector.End(), UUFindMember(vector.Begin(), vector.End(), 8));
    // With an empty range the result is last, even though the element at that position equals the
    // value sought.
    EXPECT_EQ(vector.Begin(), UUFindMember(vector.Begin(), vector.Begin(), 4));

    UUVector<int> const& constant = vector;
    EXPECT_EQ(5, *UUFindMember(constant.Begin(), constant.End(), 5));
}

TEST(UUFindMember, SearchesBackwardsThroughTheReverseAdaptor) {
    UUVector<int> vector = Make({4, 7, 5, 7, 1});
    typedef UUReverseBidirectionalIteratorAdaptor<UUVector<int>::Iterator> Reverse;
    // A backward range starts at the container's end and stops at its beginning, so the arguments
    // are swapped.
    Reverse found = UUFindMember(Reverse(vector.End()), Reverse(vector.Begin()), 7);
    // The element of a reverse position is the one just before its base.
    EXPECT_EQ(vector.Begin().GetElement() + 4, found.GetBase().GetElement());
    // A failed search returns the end of the reverse range, which is the reverse of Begin().
    EXPECT_EQ(Reverse(vector.Begin()),
              UUFindMember(Reverse(vector.End()), Reverse(vector.Begin()), 9));
}

TEST(UUFindMember, SearchesListsForwardsReadOnlyAndBackwards) {
    UUList<int> list;
    for (int value : {3, 8, 5, 8, 2})
        list.Append(value);
    UUList<int>::Iterator second = list.Begin();
    ++second;
    EXPECT_EQ(second, UUFindMember(list.Begin(), list.End(), 8));
    EXPECT_EQ(list.End(), UUFindMember(list.Begin(), list.End(), 4));

    UUList<int> const& constant = list;
    // The list's iterator converts to its read-only form, which allows the comparison with a
    // search over a constant list.
    EXPECT_EQ(UUList<int>::ConstIterator(second),
              UUFindMember(constant.Begin(), constant.End(), 8));

    typedef UUReverseBidirectionalIteratorAdaptor<UUList<int>::Iterator> Reverse;
    Reverse found = UUFindMember(Reverse(list.End()), Reverse(list.Begin()), 8);
    UUList<int>::Iterator fourth = second;
    // Two steps from index 1 reach index 3, the second 8.
    ++ ++fourth;
    // The element found is the one just before the base: the last 8.
    UUList<int>::Iterator base = found.GetBase();
    // List nodes can't be reached by pointer arithmetic, so the base is stepped back once to land
    // on the element.
    --base;
    EXPECT_EQ(fourth, base);
}

// Plain pointers serve as iterators here. The end is the terminator's position, which is not
// searched itself.
TEST(UUFindMember, SearchesCharacterRanges) {
    const char* text = "colon:path";
    const char* end = text + std::strlen(text);
    EXPECT_EQ(text + 5, UUFindMember(text, end, ':'));
    EXPECT_EQ(end, UUFindMember(text, end, '/'));
}

class Counter {
public:
    void Bump() { ++mCount; }
    // Takes its amount by reference, so the functor with one parameter is tried with a reference
    // parameter.
    void Add(int const& amount) { mCount += amount; }
    int mCount = 0;
};

TEST(UUForEach, AppliesMemberFunctorsToEveryObjectInOrder) {
    Counter counters[3];
    UUVector<Counter*> vector;
    for (Counter& counter : counters)
        vector.Append(&counter);
    UUForEach(vector.Begin(), vector.End(), UUCreatePointerFunctor(&Counter::Bump));
    UUForEach(vector.Begin(), vector.End(), UUCreatePointerFunctor1Parameter(&Counter::Add, 10));
    // Bump adds 1 and Add adds 10, so 11 shows that each ran exactly once per object.
    for (Counter const& counter : counters)
        EXPECT_EQ(11, counter.mCount);
}

// Its results live inside the functor, so they can be read only from the object that UUForEach
// returns.
struct Recorder {
    void operator()(int value) { seen.push_back(value); }
    std::vector<int> seen;
};

TEST(UUForEach, ReturnsTheFunctorAndCallsNothingOnAnEmptyRange) {
    UUVector<int> vector = Make({3, 1, 2});
    EXPECT_EQ(std::vector<int>({3, 1, 2}),
              UUForEach(vector.Begin(), vector.End(), Recorder()).seen);
    EXPECT_TRUE(UUForEach(vector.End(), vector.End(), Recorder()).seen.empty());
}

// Erasing a node makes iterators to it useless, so the loop must step to the next element before
// it calls the function. The set visits its values in ascending order, whatever the order of
// insertion.
TEST(UUForEach, TheFunctionMayEraseTheElementItIsGiven) {
    UUSet<int> set;
    for (int value : {5, 1, 4, 2, 3})
        set.InsertUnique(value);
    struct EraseOdd {
        UUSet<int>* set;
        std::vector<int> seen;
        // The value is a copy, so it stays valid while EraseKey removes the element it came from.
        void operator()(int value) {
            seen.push_back(value);
            if (value % 2)
                set->EraseKey(value);
        }
    };
    EraseOdd eraser = UUForEach(set.Begin(), set.End(), EraseOdd{&set, {}});
    // All five values are seen although 1, 3 and 5 vanish on the way; 2 and 4 remain.
    EXPECT_EQ(std::vector<int>({1, 2, 3, 4, 5}), eraser.seen);
    EXPECT_EQ(2, set.GetCount());
    EXPECT_EQ(2, set.First());
}

} // namespace
