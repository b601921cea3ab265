// The vector against std::vector on random operation sequences, with elements that count
// their lifetimes, the exact growth rule, and owned elements that move without dying.
#include "UUVector.h"

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "LifetimeCounting.h"
#include "UUOwned.h"

namespace {

// Tests the vector first with short scripted cases and then by applying random operations to it
// and to a model in parallel, comparing size, capacity and elements after each one. Contents and
// Ids turn a vector into a std::vector so that whole lists can be compared. Elements of the later
// tests report to a LifetimeCounts object, which shows whether elements are destroyed once and
// whether owners move without destroying their objects. The counts must outlive the vectors and
// elements that report to them.
std::vector<int> Contents(UUVector<int> const& vector) {
    std::vector<int> contents;
    for (int32_t i = 0; i < vector.GetSize(); ++i)
        contents.push_back(vector[i]);
    return contents;
}

// Appends one by one, so the capacity follows the growth rule: 1, 2, 4, 8...
void Fill(UUVector<int>& vector, std::vector<int> const& values) {
    for (int value : values)
        vector.Append(value);
}

TEST(UUVectorGrowth, CapacityIsTheLargerOfTwiceTheOldAndTheNeed) {
    struct Step {
        int32_t count;
        int32_t size;
        int32_t capacity;
    };
    // One vector runs through all steps. Inserting 3 at size 2 and capacity 2 takes 5, as twice 2
    // is too little; the next single insertion doubles to 10. Inserting 30 at size 11 and capacity
    // 20 needs 41, just above 40.
    const Step steps[] = {{1, 1, 1},   {1, 2, 2},   {3, 5, 5},   {1, 6, 10},
                          {4, 10, 10}, {1, 11, 20}, {0, 11, 20}, {30, 41, 41}};
    UUVector<int> vector;
    EXPECT_EQ(0, vector.GetCapacity());
    for (Step const& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << "insert " << step.count << " at size " << vector.GetSize());
        vector.Insert(vector.GetSize(), step.count, 7);
        EXPECT_EQ(step.size, vector.GetSize());
        EXPECT_EQ(step.capacity, vector.GetCapacity());
    }
}

TEST(UUVectorGrowth, FirstInsertionOfSeveralTakesExactlyThatMany) {
    UUVector<int> vector;
    vector.Insert(0, 5, 1);
    EXPECT_EQ(5, vector.GetCapacity());
}

TEST(UUVectorGrowth, IncreaseCapacityDoublesWhenThatIsMore) {
    UUVector<int> vector;
    Fill(vector, {1, 2, 3});
    ASSERT_EQ(4, vector.GetCapacity());
    vector.IncreaseCapacity(4);
    EXPECT_EQ(4, vector.GetCapacity());
    // 5 takes 8, twice the old 4, while 40 below beats twice 8 and is taken as it is.
    vector.IncreaseCapacity(5);
    EXPECT_EQ(8, vector.GetCapacity());
    vector.IncreaseCapacity(40);
    EXPECT_EQ(40, vector.GetCapacity());
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Contents(vector));
}

TEST(UUVectorEditing, InsertAndEraseInTheMiddle) {
    UUVector<int> vector;
    Fill(vector, {1, 2, 3});
    vector.Insert(1, 2, 9);
    EXPECT_EQ(std::vector<int>({1, 9, 9, 2, 3}), Contents(vector));

    UUVector<int> four;
    Fill(four, {1, 2, 3, 4});
    int32_t capacity = four.GetCapacity();
    // The range is half open: 1 to 3 removes the elements at 1 and 2. Equal bounds, as in the last
    // erase below, remove nothing.
    four.Erase(1, 3);
    EXPECT_EQ(std::vector<int>({1, 4}), Contents(four));
    EXPECT_EQ(capacity, four.GetCapacity());

    UUVector<int> tail;
    Fill(tail, {1, 2, 3, 4});
    tail.Erase(2, 4);
    EXPECT_EQ(std::vector<int>({1, 2}), Contents(tail));
    tail.Erase(1, 1);
    EXPECT_EQ(std::vector<int>({1, 2}), Contents(tail));
}

// One element follows the insertion point and five go in, so the new ones fill its old place and
// also unused room past the old end. The capacity of 20 makes sure that no reallocation is needed,
// which would bypass this case.
TEST(UUVectorEditing, InsertingMoreThanTheTailFitsInPlace) {
    UUVector<int> vector;
    Fill(vector, {1, 2, 3});
    vector.IncreaseCapacity(20);
    vector.Insert(2, 5, 0);
    EXPECT_EQ(std::vector<int>({1, 2, 0, 0, 0, 0, 0, 3}), Contents(vector));
    EXPECT_EQ(20, vector.GetCapacity());
}

TEST(UUVectorCapacity, TrimMakesTheCapacityTheSize) {
    UUVector<int> vector;
    Fill(vector, {1, 2, 3});
    vector.IncreaseCapacity(8);
    vector.TrimExcessCapacity();
    EXPECT_EQ(3, vector.GetCapacity());
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Contents(vector));

    vector.Erase(0, 3);
    vector.TrimExcessCapacity();
    EXPECT_EQ(0, vector.GetCapacity());
    EXPECT_EQ(vector.Begin().GetElement(), nullptr);
}

TEST(UUVectorCopying, AssignmentCopiesAndSelfAssignmentChangesNothing) {
    UUVector<int> vector;
    Fill(vector, {1, 2, 3});
    UUVector<int>& alias = vector;
    vector = alias;
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Contents(vector));
    EXPECT_EQ(4, vector.GetCapacity());

    UUVector<int> target;
    Fill(target, {5, 6, 7, 8, 9});
    target = vector;
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Contents(target));
    // Five appends left room for 8, and assignment reuses it; the copy constructor below takes
    // just the 3 it needs.
    EXPECT_EQ(8, target.GetCapacity());

    UUVector<int> copy(vector);
    EXPECT_EQ(std::vector<int>({1, 2, 3}), Contents(copy));
    EXPECT_EQ(3, copy.GetCapacity());
}

TEST(UUVectorIteration, IteratorsWalkTheElementsInOrder) {
    UUVector<int> vector;
    Fill(vector, {4, 5, 6});
    std::vector<int> seen;
    for (UUVector<int>::Iterator it = vector.Begin(); it != vector.End(); ++it)
        seen.push_back(*it);
    EXPECT_EQ(std::vector<int>({4, 5, 6}), seen);

    UUVector<int> const& constant = vector;
    UUVector<int>::ConstIterator last = constant.End();
    --last;
    EXPECT_EQ(6, *last);
    EXPECT_EQ(3, UUDistanceFromTag(constant.Begin(), constant.End(),
                                   UUIteratorCategory(constant.Begin())));
}

// Capacity that the growth rule predicts.
int32_t Grown(int32_t capacity, int32_t needed) {
    // Holds only when needed exceeds the capacity, so callers test that first; a need of 3 at
    // capacity 4 would otherwise predict 8.
    return std::max(capacity * 2, needed);
}

// The capacity is predicted separately because the growth of std::vector itself differs between
// libraries.
struct Model {
    std::vector<int32_t> keys;
    int32_t capacity = 0;
};

void ExpectSame(Model const& model, UUVector<CountedValue> const& vector) {
    // The size is compared first, since a mismatch returns before the loop can index past the
    // keys.
    ASSERT_EQ(int32_t(model.keys.size()), vector.GetSize());
    ASSERT_EQ(model.capacity, vector.GetCapacity());
    for (int32_t i = 0; i < vector.GetSize(); ++i)
        ASSERT_EQ(model.keys[size_t(i)], vector[i].Key());
}

// One random operation on both; returns its name for the trace.
const char* RandomOperation(std::mt19937& random, Model& model, UUVector<CountedValue>& vector,
                            LifetimeCounts* counts, int32_t& nextKey) {
    int32_t size = int32_t(model.keys.size());
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // Out of ten draws insertion gets four, erasure three and the others one each. The bounds of
    // pick are inclusive, so insertion at the end, insertion of zero elements and empty erase
    // ranges can occur too.
    switch (pick(0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3: {
        int32_t position = pick(0, size);
        int32_t count = pick(0, 4);
        // Each insertion has its own key, shared by its copies, so misplaced elements show. The
        // value dies before the caller counts live objects, as does the copy in the last case.
        CountedValue value(counts, nextKey++);
        vector.Insert(position, count, value);
        model.keys.insert(model.keys.begin() + position, size_t(count), value.Key());
        if (size + count > model.capacity)
            model.capacity = Grown(model.capacity, size + count);
        return "insert";
    }
    case 4:
    case 5:
    case 6: {
        int32_t first = pick(0, size);
        int32_t last = pick(first, std::min(size, first + 5));
        vector.Erase(first, last);
        model.keys.erase(model.keys.begin() + first, model.keys.begin() + last);
        return "erase";
    }
    case 7: {
        int32_t needed = pick(0, size + 10);
        vector.IncreaseCapacity(needed);
        if (needed > model.capacity)
            model.capacity = Grown(model.capacity, needed);
        return "increase capacity";
    }
    case 8:
        vector.TrimExcessCapacity();
        model.capacity = size;
        return "trim";
    default: {
        UUVector<CountedValue> copy(vector);
        vector = copy;
        if (size > model.capacity)
            model.capacity = Grown(model.capacity, size);
        return "copy and assign back";
    }
    }
}

TEST(UUVectorDifferential, RandomOperationsMatchStdVectorAndEveryElementDiesOnce) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        LifetimeCounts counts;
        {
            UUVector<CountedValue> vector;
            Model model;
            int32_t nextKey = 0;
            for (int step = 0; step < 400; ++step) {
                // The operation runs before its trace is set up because the trace needs the
                // returned name. A live count equal to the size then shows that unused capacity
                // holds no constructed elements.
                const char* operation = RandomOperation(random, model, vector, &counts, nextKey);
                SCOPED_TRACE(testing::Message() << "step " << step << ": " << operation);
                ExpectSame(model, vector);
                ASSERT_EQ(vector.GetSize(), counts.Live());
                ASSERT_EQ(0, counts.destroyedTwice);
            }
        }
        EXPECT_EQ(0, counts.Live());
        EXPECT_EQ(0, counts.destroyedTwice);
    }
}

typedef UUVector<UUOwned<FinalizedObject>> OwnedVector;

// An owner without an object is listed as -1, since there is nothing to ask for an id.
std::vector<int32_t> Ids(OwnedVector const& vector) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < vector.GetSize(); ++i)
        ids.push_back(vector[i].IsEmpty() ? -1 : vector[i]->Id());
    return ids;
}

TEST(UUVectorOwned, ElementsMoveWithoutBeingDestroyed) {
    LifetimeCounts counts;
    {
        OwnedVector vector;
        for (int32_t id = 0; id < 9; ++id) {
            UUOwned<FinalizedObject> owned(new FinalizedObject(&counts, id));
            // Insertion empties the owner it is given. Placing each id at half the size makes old
            // elements shift: 0, then 1 0, then 1 2 0, then 1 3 2 0. Odd ids end up rising at the
            // front and even ones falling behind them.
            vector.Insert(vector.GetSize() / 2, 1, owned);
            EXPECT_TRUE(owned.IsEmpty());
        }
        vector.IncreaseCapacity(100);
        vector.TrimExcessCapacity();
        EXPECT_EQ(9, counts.constructed);
        EXPECT_EQ(0, counts.destroyed);
        EXPECT_EQ(std::vector<int32_t>({1, 3, 5, 7, 8, 6, 4, 2, 0}), Ids(vector));

        vector.Erase(2, 3);
        EXPECT_EQ(1, counts.destroyed);
        EXPECT_EQ(1, counts.finalized);
        EXPECT_EQ(std::vector<int32_t>({1, 3, 7, 8, 6, 4, 2, 0}), Ids(vector));
    }
    // One object died in the erase and the remaining eight die with the vector, each finalized as
    // well.
    EXPECT_EQ(9, counts.destroyed);
    EXPECT_EQ(9, counts.finalized);
}

TEST(UUVectorOwned, InsertingSeveralCopiesGivesTheObjectToTheFirst) {
    LifetimeCounts counts;
    OwnedVector vector;
    UUOwned<FinalizedObject> owned(new FinalizedObject(&counts, 5));
    vector.Insert(0, 3, owned);
    // The first new element takes the object from the owner, which leaves nothing for the other
    // two.
    EXPECT_EQ(std::vector<int32_t>({5, -1, -1}), Ids(vector));
    EXPECT_TRUE(owned.IsEmpty());
}

} // namespace
