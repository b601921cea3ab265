// The typed list: edge cases of erasing, splicing, sorting and assigning, element
// lifetimes, and a differential run of random operation sequences against std::list.
#include "UUList.h"

#include <list>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LifetimeCounting.h"
#include "UUOwned.h"

namespace {

// Runs hand-written edge cases on the typed list and then mirrors random operations on std::list.
// Elements carry a key and a running payload number, so comparing both shows order, stability and
// which element moved, while the fixture's counters track how many elements live. One helper reads
// a list along its next links and another along its previous links, and the differential fixture
// compares both readings with the model after each operation. The counters have to outlive the
// lists, because the elements hold their address.
typedef std::pair<int32_t, int32_t> KeyAndPayload;

std::vector<KeyAndPayload> Contents(UUList<CountedValue> const& list) {
    std::vector<KeyAndPayload> contents;
    for (auto i = list.Begin(); i != list.End(); ++i)
        contents.push_back({i->Key(), i->Payload()});
    return contents;
}

// Steps back before reading, since End() stands on no element, and inserts at the front so that
// the result is in forward order. A list whose previous links are wrong then differs from Contents
// even if its next links are right.
std::vector<KeyAndPayload> BackwardContents(UUList<CountedValue> const& list) {
    std::vector<KeyAndPayload> contents;
    for (auto i = list.End(); i != list.Begin();) {
        --i;
        contents.insert(contents.begin(), {i->Key(), i->Payload()});
    }
    return contents;
}

// Leaves the payload out, so elements of equal key tie and their payloads show whether a sort kept
// their order.
bool KeyLess(CountedValue const& a, CountedValue const& b) {
    return a.Key() < b.Key();
}
// Makes every pair of elements tie, so a stable sort has to leave any order as it is.
bool NeverLess(CountedValue const&, CountedValue const&) {
    return false;
}
bool IntLess(int32_t const& a, int32_t const& b) {
    return a < b;
}

class UUListTest : public testing::Test {
protected:
    // Runs after the lists local to a test body are gone, so their destructions are counted too.
    // Lists that are fixture members are still alive at this point.
    void TearDown() override { EXPECT_EQ(0, mCounts.destroyedTwice); }
    // Appends one element per key; payloads number the elements from 0.
    void Fill(UUList<CountedValue>& list, std::vector<int32_t> const& keys) {
        // The numbering goes on across calls and lists: filling one list with {1, 2} and another
        // with {3, 4, 5} gives payloads 0, 1 and 2, 3, 4. Each temporary dies with its statement,
        // so the live count grows by one per key.
        for (int32_t key : keys)
            list.Append(CountedValue(&mCounts, key, mNextPayload++));
    }
    // Held in the base fixture, so it is destroyed after the list members of a derived fixture.
    LifetimeCounts mCounts;
    int32_t mNextPayload = 0;
};

TEST_F(UUListTest, AnEmptyListHasBeginAtEndAndCountZero) {
    UUList<CountedValue> list;
    EXPECT_TRUE(list.Begin() == list.End());
    EXPECT_EQ(0, list.GetCount());
    EXPECT_TRUE(list.IsEmpty());
    // The end iterator stands on the anchor node, which in an empty list links to itself in both
    // directions.
    EXPECT_EQ(list.End().GetNode(), list.End().GetNode()->GetNext());
    EXPECT_EQ(list.End().GetNode(), list.End().GetNode()->GetPrevious());
    list.Sort(KeyLess);
    list.Reverse();
    list.EraseAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(UUListTest, ErasingAnEmptyRangeChangesNothing) {
    UUList<CountedValue> list;
    Fill(list, {1, 2, 3});
    auto second = ++list.Begin();
    // The range [second, second) holds nothing, so the call returns the end of the range, which is
    // the same iterator.
    EXPECT_TRUE(list.Erase(second, second) == second);
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(0, mCounts.Live() - 3);
}

TEST_F(UUListTest, ErasingTheWholeRangeDestroysEachElementOnceAfterTheRangeLeftTheList) {
    UUList<CountedValue> list;
    Fill(list, {5, 6, 7, 8});
    list.Erase(list.Begin(), list.End());
    EXPECT_EQ(0, list.GetCount());
    EXPECT_TRUE(list.Begin() == list.End());
    EXPECT_EQ(0, mCounts.Live());

    // The anchor links to itself before the first element's destructor runs.
    struct Probe {
        UUList<Probe>* list;
        int32_t* linkedAtDestruction;
        // Counts a destruction that happens while the list still shows elements. A null list
        // pointer switches the check off.
        ~Probe() {
            if (list && list->Begin() != list->End())
                ++*linkedAtDestruction;
        }
    };
    int32_t linkedAtDestruction = 0;
    {
        UUList<Probe> probes;
        // The probes go in with a null list, and get the pointer only once all three are stored.
        // Otherwise the temporaries, destroyed while the list has elements, would be counted as
        // well.
        for (int32_t i = 0; i < 3; ++i)
            probes.Append(Probe{nullptr, &linkedAtDestruction});
        for (auto i = probes.Begin(); i != probes.End(); ++i)
            i->list = &probes;
        // All three destructors have to see an empty list here, which keeps the counter at 0.
        probes.EraseAll();
        EXPECT_EQ(0, probes.GetCount());
    }
    EXPECT_EQ(0, linkedAtDestruction);
}

TEST_F(UUListTest, SplicingAWholeListMovesItsNodesInOrderAndEmptiesTheSource) {
    UUList<CountedValue> target;
    UUList<CountedValue> source;
    Fill(target, {1, 2});
    Fill(source, {3, 4, 5});
    // Splicing relinks the existing nodes, so the number of constructions must be the same
    // afterwards.
    int32_t constructedBefore = mCounts.constructed;
    // Taken while the element is in the source; it has to stay valid in the target and step on to
    // 5 there.
    auto four = ++source.Begin();
    // The position is element 2, so 3, 4 and 5 land between 1 and 2.
    target.Splice(++target.Begin(), source);
    EXPECT_EQ(4, four->Key());
    EXPECT_EQ(5, (++four)->Key());
    EXPECT_EQ((std::vector<KeyAndPayload>{{1, 0}, {3, 2}, {4, 3}, {5, 4}, {2, 1}}),
              Contents(target));
    EXPECT_EQ(5, target.GetCount());
    EXPECT_EQ(0, source.GetCount());
    EXPECT_TRUE(source.Begin() == source.End());
    EXPECT_EQ(constructedBefore, mCounts.constructed);
    // The source is empty by now, so a second splice has nothing to move.
    target.Splice(target.Begin(), source);
    EXPECT_EQ(5, target.GetCount());
}

TEST_F(UUListTest, SplicingARangeBetweenListsCountsItByWalking) {
    UUList<CountedValue> target;
    UUList<CountedValue> source;
    Fill(target, {1});
    Fill(source, {2, 3, 4, 5});
    auto first = ++source.Begin();
    auto last = first;
    // Two steps take last from 3 to 5, so the range is {3, 4} and 5 stays behind. The target count
    // goes from 1 to 3 and the source count from 4 to 2.
    ++ ++last;
    target.Splice(target.End(), source, first, last);
    EXPECT_EQ((std::vector<KeyAndPayload>{{1, 0}, {3, 2}, {4, 3}}), Contents(target));
    EXPECT_EQ(3, target.GetCount());
    EXPECT_EQ(2, source.GetCount());
    EXPECT_EQ((std::vector<KeyAndPayload>{{2, 1}, {5, 4}}), Contents(source));
}

TEST_F(UUListTest, SplicingWithinOneListKeepsTheCountAndBeforeTheFollowingNodeDoesNothing) {
    UUList<CountedValue> list;
    Fill(list, {0, 1, 2, 3});
    auto first = ++list.Begin();
    auto last = first;
    ++ ++last; // range {1, 2}, followed by 3
    // The position is the node right after the range, so the range already stands where it is to
    // go.
    list.Splice(last, list, first, last);
    EXPECT_EQ((std::vector<KeyAndPayload>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}), Contents(list));
    // Both iterators still stand on their elements, so the range is again {1, 2} and moves behind
    // 3.
    list.Splice(list.End(), list, first, last);
    EXPECT_EQ((std::vector<KeyAndPayload>{{0, 0}, {3, 3}, {1, 1}, {2, 2}}), Contents(list));
    EXPECT_EQ(4, list.GetCount());
    // Moves a single element to before itself, which must not change the count.
    list.Splice(first, list, first);
    EXPECT_EQ(4, list.GetCount());
}

TEST_F(UUListTest, SortIsStableAndKeepsIteratorsOnTheirElements) {
    UUList<CountedValue> list;
    Fill(list, {3, 1, 3, 2}); // 3a, 1, 3b, 2
    // Stands on the second 3, whose payload is 2. After the sort it must be the last element,
    // behind the 3 with payload 0.
    auto threeB = ++ ++list.Begin();
    int32_t constructedBefore = mCounts.constructed;
    list.Sort(KeyLess);
    EXPECT_EQ((std::vector<KeyAndPayload>{{1, 1}, {2, 3}, {3, 0}, {3, 2}}), Contents(list));
    // Read backward as well, because a sort that restored only the next links would pass the
    // forward comparison.
    EXPECT_EQ((std::vector<KeyAndPayload>{{1, 1}, {2, 3}, {3, 0}, {3, 2}}), BackwardContents(list));
    EXPECT_EQ(2, threeB->Payload());
    EXPECT_TRUE(++threeB == list.End());
    EXPECT_EQ(constructedBefore, mCounts.constructed);
}

TEST_F(UUListTest, SortingAnAscendingListOrWithAnAlwaysFalseComparisonKeepsTheOrder) {
    UUList<CountedValue> list;
    Fill(list, {1, 2, 2, 5, 9});
    std::vector<KeyAndPayload> before = Contents(list);
    // The two 2s carry payloads 1 and 2, so swapping them would show even though the keys stay
    // ascending.
    list.Sort(KeyLess);
    EXPECT_EQ(before, Contents(list));
    list.Reverse();
    std::vector<KeyAndPayload> reversed = Contents(list);
    // The list is descending now, so any reordering by key would show.
    list.Sort(NeverLess);
    EXPECT_EQ(reversed, Contents(list));
    EXPECT_EQ(reversed, BackwardContents(list));
}

TEST_F(UUListTest, AssignmentCopiesInOrderAndSelfAssignmentChangesNothing) {
    UUList<CountedValue> source;
    UUList<CountedValue> target;
    Fill(source, {4, 5, 6});
    Fill(target, {9});
    target = source;
    EXPECT_EQ(Contents(source), Contents(target));
    // Six elements live, three in each list: the 9 that the target held before must be gone.
    EXPECT_EQ(3, mCounts.Live() - 3);
    // Source and target are the same object through this reference, so an assignment that first
    // emptied its target would lose the elements.
    UUList<CountedValue>& alias = target;
    target = alias;
    EXPECT_EQ(Contents(source), Contents(target));
    UUList<CountedValue> copy(source);
    EXPECT_EQ(Contents(source), Contents(copy));
}

TEST_F(UUListTest, AListOfOwnersDestroysTheirObjectsWithFinalize) {
    LifetimeCounts objects;
    {
        UUList<UUOwned<FinalizedObject>> list;
        for (int32_t i = 0; i < 3; ++i)
            list.Append(UUOwned<FinalizedObject>(ALNewMustSucceed<FinalizedObject>(&objects, i)));
        // Only object 0 may be destroyed by now. Had the temporary owners kept their objects, the
        // count would already be higher.
        list.Erase(list.Begin());
        EXPECT_EQ(1, objects.destroyed);
        EXPECT_EQ(1, list.Front()->Id());
    }
    // The list's destructor released the two remaining owners, and each of the three objects was
    // finalized as well.
    EXPECT_EQ(3, objects.destroyed);
    EXPECT_EQ(3, objects.finalized);
}

TEST_F(UUListTest, ReverseReversesBothDirections) {
    UUList<int32_t> list;
    for (int32_t i = 0; i < 5; ++i)
        list.Append(i);
    list.Reverse();
    std::vector<int32_t> forward;
    for (auto i = list.Begin(); i != list.End(); ++i)
        forward.push_back(*i);
    EXPECT_EQ((std::vector<int32_t>{4, 3, 2, 1, 0}), forward);
    EXPECT_EQ(0, list.Back());
    list.Sort(IntLess);
    EXPECT_EQ(0, list.Front());
    EXPECT_EQ(4, list.Back());
}

TEST_F(UUListTest, IteratorsAreBidirectionalAndCountTheirDistanceByTag) {
    UUList<int32_t> list;
    for (int32_t i = 0; i < 3; ++i)
        list.Append(i);
    // Compiles only if the iterator's category converts to the bidirectional tag, which then
    // selects the distance overload.
    UUBidirectionalIteratorTag tag = UUIteratorCategory(list.Begin());
    EXPECT_EQ(3, UUDistanceFromTag(list.Begin(), list.End(), tag));
    EXPECT_EQ(0, UUDistanceFromTag(list.End(), list.End(), tag));
    // The adaptor reads the element before the one it is built on, so starting from the end it
    // gives the last value, 2.
    UUReverseBidirectionalIteratorAdaptor<UUList<int32_t>::Iterator> last(list.End());
    EXPECT_EQ(2, *last);
}

// Random operation sequences on two lists, mirrored on two std::lists.
class UUListDifferentialTest : public UUListTest {
protected:
    typedef std::list<KeyAndPayload> Model;

    // Both ends are included: Random(n) on a list of n elements gives n + 1 positions, the last
    // being the end. The bound must not be negative.
    int32_t Random(int32_t bound) {
        return std::uniform_int_distribution<int32_t>(0, bound)(mRandom);
    }
    // An index equal to the count gives End(), and a larger one would walk past it.
    static UUList<CountedValue>::Iterator At(UUList<CountedValue>& list, int32_t index) {
        auto i = list.Begin();
        while (index-- > 0)
            ++i;
        return i;
    }
    static Model::iterator At(Model& model, int32_t index) {
        return std::next(model.begin(), index);
    }
    void Step(int32_t which);
    // A failed ASSERT leaves only this function, so the caller has to ask for fatal failures
    // itself.
    void Check() {
        for (int32_t which = 0; which < 2; ++which) {
            std::vector<KeyAndPayload> expected(mModels[which].begin(), mModels[which].end());
            ASSERT_EQ(int32_t(expected.size()), mLists[which].GetCount());
            ASSERT_EQ(expected, Contents(mLists[which]));
            ASSERT_EQ(expected, BackwardContents(mLists[which]));
        }
    }

    std::mt19937 mRandom;
    // Each list is paired with the model of the same index, and an operation has to change both
    // alike.
    UUList<CountedValue> mLists[2];
    Model mModels[2];
};

// Draws indices once and turns them into iterators separately for the list and for the model, so
// both get the same operation.
void UUListDifferentialTest::Step(int32_t which) {
    UUList<CountedValue>& list = mLists[which];
    UUList<CountedValue>& other = mLists[1 - which];
    Model& model = mModels[which];
    Model& otherModel = mModels[1 - which];
    int32_t n = list.GetCount();
    int32_t m = other.GetCount();
    switch (Random(8)) {
    case 0:
    case 1: { // insert, with few keys so that the sort meets many ties
        int32_t at = Random(n);
        int32_t key = Random(4);
        list.Insert(At(list, at), CountedValue(&mCounts, key, mNextPayload));
        // The payload number is raised only here, after the list has used it, so both sides store
        // the same one.
        model.insert(At(model, at), {key, mNextPayload++});
        break;
    }
    case 2: { // erase a range
        int32_t first = Random(n);
        // With n = 5 and first = 2 the end falls in 2 to 5. If first is n, the range is empty and
        // stands at the end.
        int32_t last = first + Random(n - first);
        list.Erase(At(list, first), At(list, last));
        model.erase(At(model, first), At(model, last));
        break;
    }
    case 3: { // splice the whole other list
        int32_t at = Random(n);
        list.Splice(At(list, at), other);
        model.splice(At(model, at), otherModel);
        break;
    }
    case 4: { // splice a range of the other list
        int32_t at = Random(n);
        int32_t first = Random(m);
        int32_t last = first + Random(m - first);
        list.Splice(At(list, at), other, At(other, first), At(other, last));
        model.splice(At(model, at), otherModel, At(otherModel, first), At(otherModel, last));
        break;
    }
    case 5: { // splice a range within the list, to a position outside it
        int32_t first = Random(n);
        int32_t last = first + Random(n - first);
        // A position inside the moved range is not allowed, so the draw runs over the allowed ones
        // and is then mapped. With n = 5, first = 1 and last = 3 there are 4 choices: 0 stays 0,
        // while 1, 2 and 3 become 3, 4 and 5.
        int32_t choices = first + (n - last + 1); // [0, first) and [last, n]
        int32_t at = Random(choices - 1);
        if (at >= first)
            at = last + (at - first);
        list.Splice(At(list, at), list, At(list, first), At(list, last));
        model.splice(At(model, at), model, At(model, first), At(model, last));
        break;
    }
    case 6:
        list.Reverse();
        model.reverse();
        break;
    case 7:
        list.Sort(KeyLess);
        // std::list sorts stably, so the payloads of tied keys must come out in the same order on
        // both sides.
        model.sort(
            [](KeyAndPayload const& a, KeyAndPayload const& b) { return a.first < b.first; });
        break;
    case 8:
        // Assigns in about one of four such draws, replacing whatever the other list held.
        if (Random(3) == 0) {
            other = list;
            otherModel = model;
        }
        break;
    }
}

TEST_F(UUListDifferentialTest, RandomOperationSequencesMatchTheStandardList) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        mRandom.seed(seed);
        for (int32_t step = 0; step < 300; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            Step(Random(1));
            Check();
            // Stops at the first mismatch, while the traces still name the seed and the step.
            if (HasFatalFailure())
                return;
        }
        // The lists and models are fixture members and would carry over into the next seed. With
        // all four empty, no counted element may be left.
        mLists[0].EraseAll();
        mLists[1].EraseAll();
        mModels[0].clear();
        mModels[1].clear();
        EXPECT_EQ(0, mCounts.Live());
    }
}

TEST_F(UUListDifferentialTest, SortOfKeyedRecordsMatchesTheStableStandardSort) {
    for (int32_t size : {2, 3, 7, 64, 255, 1000}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        mRandom.seed(uint32_t(size));
        UUList<CountedValue> list;
        Model model;
        for (int32_t i = 0; i < size; ++i) {
            // Keys run from 0 to size / 3, so they repeat: 1000 elements share 334 possible keys.
            // At size 2 both keys are 0 and the sort meets only a tie.
            int32_t key = Random(size / 3);
            // The payload is the position before sorting, so tied elements must come out with
            // ascending payloads.
            list.Append(CountedValue(&mCounts, key, i));
            model.push_back({key, i});
        }
        list.Sort(KeyLess);
        model.sort(
            [](KeyAndPayload const& a, KeyAndPayload const& b) { return a.first < b.first; });
        std::vector<KeyAndPayload> expected(model.begin(), model.end());
        EXPECT_EQ(expected, Contents(list));
        EXPECT_EQ(expected, BackwardContents(list));
    }
    EXPECT_EQ(0, mCounts.Live());
}

} // namespace
