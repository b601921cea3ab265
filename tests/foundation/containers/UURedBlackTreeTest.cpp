// The red-black tree against std::set on random operation sequences, with its invariants
// checked after every step, the stepping at both ends, and the lifetimes of its values.
#include "UURedBlackTree.h"

#include <iterator>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "LifetimeCounting.h"
#include "RedBlackTreeChecking.h"

namespace {

// A value whose key is one of its members, as a tree keeps its records.
struct Record {
    int32_t key;
    int32_t payload;
};

// Returns a reference into the record itself, so the key lives as long as the record does.
int32_t const& SelectRecordKey(Record const& record) {
    return record.key;
}
bool KeyLess(int32_t const& first, int32_t const& second) {
    return first < second;
}
bool KeyGreater(int32_t const& first, int32_t const& second) {
    return first > second;
}

// Fixes the key selector, so a test chooses only the order.
class RecordTree : public UURedBlackTree<int32_t, Record> {
public:
    explicit RecordTree(LessFunction less = KeyLess)
        : UURedBlackTree<int32_t, Record>(SelectRecordKey, less) {}
};

std::vector<int32_t> ForwardKeys(RecordTree& tree) {
    std::vector<int32_t> keys;
    for (RecordTree::Iterator it = tree.Begin(); it != tree.End(); ++it)
        keys.push_back(it->key);
    return keys;
}

// Steps back from the end before each read and inserts at the front, so the result compares
// directly with the forward order.
std::vector<int32_t> BackwardKeys(RecordTree& tree) {
    std::vector<int32_t> keys;
    RecordTree::Iterator it = tree.End();
    while (it != tree.Begin()) {
        --it;
        keys.insert(keys.begin(), it->key);
    }
    return keys;
}

// Checks the structure first and returns on a fault, so that a broken tree is not walked. The
// ASSERTs leave only this function; a caller that must stop has to ask for failures itself.
void ExpectSound(RecordTree& tree, std::set<int32_t> const& model) {
    RedBlackTreeShape shape = CheckRedBlackTree(tree);
    ASSERT_EQ("", shape.fault);
    ASSERT_LE(shape.height, MaximumRedBlackHeight(tree.GetCount()));
    std::vector<int32_t> expected(model.begin(), model.end());
    ASSERT_EQ(expected, ForwardKeys(tree));
    ASSERT_EQ(expected, BackwardKeys(tree));
}

TEST(UURedBlackTreeEnds, EmptyTreeStepsBackFromTheEndToTheHead) {
    RecordTree tree;
    EXPECT_EQ(tree.Begin(), tree.End());
    EXPECT_EQ(tree.GetHead(), tree.End().GetNode());
    EXPECT_EQ(0, tree.GetCount());
    EXPECT_TRUE(tree.IsEmpty());
    RecordTree::Iterator end = tree.End();
    // With no element to step to, going back from the end stays on the head.
    --end;
    EXPECT_EQ(tree.End(), end);
    EXPECT_EQ(tree.End(), tree.Erase(tree.Begin(), tree.End()));
    EXPECT_EQ(0, tree.EraseKey(3));
    EXPECT_EQ("", CheckRedBlackTree(tree).fault);
}

TEST(UURedBlackTreeEnds, StepsBetweenTheLargestElementAndTheEnd) {
    RecordTree tree;
    for (int32_t key : {20, 10, 30, 25})
        tree.InsertUnique(Record{key, 0});
    RecordTree::Iterator last = tree.End();
    --last;
    EXPECT_EQ(30, last->key);
    // The largest element has no right child, so the step forward has to climb and end at the
    // head.
    ++last;
    EXPECT_EQ(tree.End(), last);
    RecordTree::Iterator first = tree.Begin();
    EXPECT_EQ(10, first->key);
    EXPECT_EQ(10, tree.First().key);
}

TEST(UURedBlackTreeEnds, ErasingTheOnlyElementLeavesTheHeadLinkingToItself) {
    RecordTree tree;
    tree.InsertUnique(Record{1, 0});
    RecordTree::Iterator end = tree.End();
    --end;
    EXPECT_EQ(1, end->key);
    EXPECT_EQ(tree.End(), tree.Erase(tree.Begin()));
    EXPECT_EQ(nullptr, tree.GetRoot());
    EXPECT_EQ(tree.GetHead(), tree.GetHead()->mLeft);
    EXPECT_EQ(tree.GetHead(), tree.GetHead()->mRight);
    EXPECT_EQ(0, tree.GetCount());
}

TEST(UURedBlackTreeBalance, AscendingInsertionStaysBalanced) {
    RecordTree tree;
    std::set<int32_t> model;
    // Ascending keys would turn an unbalanced search tree into a chain of height 1000. A red-black
    // tree of that size is at most 19 high, from 2 * log2(1001).
    for (int32_t key = 1; key <= 1000; ++key) {
        EXPECT_TRUE(tree.InsertUnique(Record{key, 0}).second);
        model.insert(key);
    }
    ExpectSound(tree, model);
    // Erasing the odd keys leaves 500 elements and tests the rebalancing after erasure.
    for (int32_t key = 1; key <= 1000; key += 2) {
        tree.EraseKey(key);
        model.erase(key);
    }
    ExpectSound(tree, model);
}

TEST(UURedBlackTreeOrder, UsesTheComparisonItIsGiven) {
    RecordTree tree(KeyGreater);
    for (int32_t key : {2, 9, 4, 7})
        tree.InsertUnique(Record{key, key * 10});
    EXPECT_EQ(std::vector<int32_t>({9, 7, 4, 2}), ForwardKeys(tree));
    EXPECT_EQ(40, tree.FindMember(4)->payload);
    // Under this order the lower bound of 5 is the first key not greater than it.
    EXPECT_EQ(4, tree.LowerBound(5)->key);
}

TEST(UURedBlackTreeInsertion, DuplicateKeyReturnsTheStoredElement) {
    RecordTree tree;
    tree.InsertUnique(Record{5, 1});
    // The second record has another payload, so reading 1 back shows that the stored record was
    // neither replaced nor doubled.
    UUPair<RecordTree::Iterator, bool> again = tree.InsertUnique(Record{5, 2});
    EXPECT_FALSE(again.second);
    EXPECT_EQ(1, again.first->payload);
    EXPECT_EQ(1, tree.GetCount());
}

TEST(UURedBlackTreeErasure, ErasingNeverMovesOtherValues) {
    RecordTree tree;
    std::vector<Record*> addresses;
    // Keeps the address of each value inside the tree. Erasing a node with two children must
    // relink its neighbour in order instead of copying that value over, or these addresses would
    // no longer match.
    for (int32_t key = 0; key < 64; ++key)
        addresses.push_back(&*tree.InsertUnique(Record{key, key}).first);
    for (int32_t key = 0; key < 64; key += 3)
        tree.EraseKey(key);
    for (int32_t key = 0; key < 64; ++key) {
        if (key % 3 == 0)
            continue;
        RecordTree::Iterator found = tree.FindMember(key);
        ASSERT_EQ(addresses[size_t(key)], &*found);
        ASSERT_EQ(key, found->payload);
    }
}

TEST(UURedBlackTreeErasure, PartialRangeEraseReturnsItsEnd) {
    RecordTree tree;
    for (int32_t key = 0; key < 10; ++key)
        tree.InsertUnique(Record{key, 0});
    RecordTree::Iterator last = tree.FindMember(7);
    // The range is half-open: 2 to 6 go, and the iterator to 7 stays valid and is returned.
    EXPECT_EQ(last, tree.Erase(tree.FindMember(2), last));
    EXPECT_EQ(std::vector<int32_t>({0, 1, 7, 8, 9}), ForwardKeys(tree));
    EXPECT_EQ(tree.End(), tree.Erase(tree.FindMember(8), tree.End()));
    EXPECT_EQ(std::vector<int32_t>({0, 1, 7}), ForwardKeys(tree));
    EXPECT_EQ("", CheckRedBlackTree(tree).fault);
}

// One random operation on the tree and the model; returns its name for the trace.
const char* RandomOperation(std::mt19937& random, RecordTree& tree, std::set<int32_t>& model) {
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    // 301 possible keys keep both hits and misses frequent. The key is drawn even for operations
    // that do not use it.
    int32_t key = pick(0, 300);
    // Twenty equal draws set the weights: eight insert, four erase a key, three erase at a
    // position, two erase a range, two compare bounds, and one may clear the tree.
    switch (pick(0, 19)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
        UUPair<RecordTree::Iterator, bool> result = tree.InsertUnique(Record{key, 0});
        EXPECT_EQ(model.insert(key).second, result.second);
        EXPECT_EQ(key, result.first->key);
        return "insert";
    }
    case 8:
    case 9:
    case 10:
    case 11:
        EXPECT_EQ(int32_t(model.erase(key)), tree.EraseKey(key));
        return "erase key";
    case 12:
    case 13:
    case 14: {
        // An empty model would give the next draw an upper bound of -1, below its lower bound.
        if (model.empty())
            return "nothing";
        auto position = std::next(model.begin(), pick(0, int32_t(model.size()) - 1));
        // The tree goes first, because erasing from the model invalidates the position that
        // supplies the key.
        RecordTree::Iterator next = tree.Erase(tree.FindMember(*position));
        auto modelNext = model.erase(position);
        // Keys are never negative here, so -1 can stand for the end on both sides.
        EXPECT_EQ(modelNext == model.end() ? -1 : *modelNext, next == tree.End() ? -1 : next->key);
        return "erase position";
    }
    case 15:
    case 16: {
        // The upper key is not below the lower one, so the range cannot be reversed; equal keys
        // make it empty.
        int32_t other = pick(key, key + 30);
        tree.Erase(tree.LowerBound(key), tree.LowerBound(other));
        model.erase(model.lower_bound(key), model.lower_bound(other));
        return "erase range";
    }
    case 17:
    case 18: {
        auto lower = model.lower_bound(key);
        auto upper = model.upper_bound(key);
        EXPECT_EQ(lower == model.end() ? -1 : *lower,
                  tree.LowerBound(key) == tree.End() ? -1 : tree.LowerBound(key)->key);
        EXPECT_EQ(upper == model.end() ? -1 : *upper,
                  tree.UpperBound(key) == tree.End() ? -1 : tree.UpperBound(key)->key);
        EXPECT_EQ(model.count(key) != 0, tree.FindMember(key) != tree.End());
        return "bounds";
    }
    default:
        // Clears in a quarter of these draws, so about once in 80 operations, which leaves the
        // tree time to grow.
        if (pick(0, 3) == 0) {
            tree.Erase(tree.Begin(), tree.End());
            model.clear();
        }
        return "erase all, sometimes";
    }
}

TEST(UURedBlackTreeDifferential, RandomOperationsMatchStdSetAndKeepTheInvariants) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        RecordTree tree;
        std::set<int32_t> model;
        for (int step = 0; step < 1500; ++step) {
            // Runs before the trace is set, so the trace can name the operation when the check
            // after it fails.
            const char* operation = RandomOperation(random, tree, model);
            SCOPED_TRACE(testing::Message() << "step " << step << ": " << operation);
            ExpectSound(tree, model);
            // Asks for any failure, not just fatal ones, because the random operation reports its
            // mismatches with EXPECT.
            if (HasFailure())
                return;
        }
    }
}

bool CountedLess(CountedValue const& first, CountedValue const& second) {
    return first.Key() < second.Key();
}

// The whole value serves as its own key. Returning it by reference constructs nothing that the
// counters would see.
CountedValue const& SelectCounted(CountedValue const& value) {
    return value;
}

class CountedTree : public UURedBlackTree<CountedValue, CountedValue> {
public:
    CountedTree() : UURedBlackTree<CountedValue, CountedValue>(SelectCounted, CountedLess) {}
};

TEST(UURedBlackTreeLifetime, EveryValueIsCopiedInOnceAndDestroyedOnce) {
    LifetimeCounts counts;
    {
        CountedTree tree;
        for (int32_t key = 0; key < 50; ++key) {
            // 7 and 50 share no factor, so the keys are 0 to 49 once each in scattered order: 0,
            // 7, up to 49, then 6. No insertion is refused.
            CountedValue value(&counts, key * 7 % 50);
            tree.InsertUnique(value);
        }
        // The local value dies in each round, so the 50 live values are the tree's own copies.
        EXPECT_EQ(50, counts.Live());
        {
            CountedValue duplicate(&counts, 3);
            // Read after the duplicate is built, so it shows that a refused insertion finds the
            // stored key before copying anything.
            int32_t constructed = counts.constructed;
            EXPECT_FALSE(tree.InsertUnique(duplicate).second);
            EXPECT_EQ(constructed, counts.constructed);
        }
        tree.Erase(tree.Begin());
        EXPECT_EQ(49, counts.Live());
        tree.Erase(tree.Begin(), tree.End());
        EXPECT_EQ(0, counts.Live());
        // Fills the tree again after it was emptied, so that its destructor has 20 values to
        // destroy.
        for (int32_t key = 0; key < 20; ++key)
            tree.InsertUnique(CountedValue(&counts, key));
        EXPECT_EQ(20, counts.Live());
    }
    EXPECT_EQ(0, counts.Live());
    EXPECT_EQ(0, counts.destroyedTwice);
}

} // namespace
