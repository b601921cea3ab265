// The map: pairs of constant keys and values, against std::map on random sequences, and
// owned values that the map keeps, hands back and destroys.
#include "UUMap.h"

#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "LifetimeCounting.h"
#include "RedBlackTreeChecking.h"
#include "UUOwned.h"

namespace {

// Compares the map with std::map over random erasures, lookups and insertions, and follows owned
// objects as they enter, leave or are refused by a map. Whole states are compared by copying the
// map into a std::map, and a check of the underlying tree follows each sequence. In the ownership
// tests an inserted pair gives up its object only if its key was new, and the counters are
// declared outside the map's block so that they outlive it.
typedef UUMap<int32_t, int32_t> IntMap;

std::map<int32_t, int32_t> Contents(IntMap const& map) {
    std::map<int32_t, int32_t> contents;
    for (IntMap::ConstIterator it = map.Begin(); it != map.End(); ++it)
        contents[it->first] = it->second;
    return contents;
}

TEST(UUMapDifferential, RandomSequencesMatchStdMap) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        IntMap map;
        std::map<int32_t, int32_t> model;
        for (int step = 0; step < 2000; ++step) {
            // Only 151 keys over 2000 steps, so erasures, lookups and insertions often meet a key
            // that is present.
            int32_t key = std::uniform_int_distribution<int32_t>(0, 150)(random);
            // The step number differs on each write, so a stale value shows in the comparison.
            int32_t value = step;
            // Draws 2 and 3 both reach the default branch, so half of the steps insert.
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0:
                ASSERT_EQ(int32_t(model.erase(key)), map.EraseKey(key));
                break;
            case 1: {
                IntMap::Iterator found = map.FindMember(key);
                ASSERT_EQ(model.count(key) != 0, found != map.End());
                if (found != map.End()) {
                    // Writes through the iterator into the stored pair; the final comparison shows
                    // whether the value arrived.
                    found->second = value;
                    model[key] = value;
                }
                break;
            }
            default: {
                UUPair<IntMap::Iterator, bool> result =
                    map.InsertUnique(IntMap::ValueType(key, value));
                ASSERT_EQ(model.insert({key, value}).second, result.second);
                // Neither map replaces the value of a key it already has, so after a refused
                // insertion this compares the older values.
                ASSERT_EQ(model[key], result.first->second);
            }
            }
        }
        ASSERT_EQ(model, Contents(map));
        ASSERT_EQ("", CheckRedBlackTree(map).fault);
    }
}

typedef UUMap<int32_t, UUOwned<FinalizedObject>> OwnedMap;

TEST(UUMapOwned, ARejectedPairKeepsItsObjectAndTheStoredOneStays) {
    LifetimeCounts counts;
    {
        OwnedMap map;
        FinalizedObject* stored = new FinalizedObject(&counts, 1);
        map.InsertUnique(OwnedMap::ValueType(7, UUOwned<FinalizedObject>(stored)));
        {
            OwnedMap::ValueType rejected(7,
                                         UUOwned<FinalizedObject>(new FinalizedObject(&counts, 2)));
            // The pair is a named variable so that it can be examined after the refusal: it must
            // still own object 2.
            UUPair<OwnedMap::Iterator, bool> result = map.InsertUnique(rejected);
            EXPECT_FALSE(result.second);
            EXPECT_EQ(stored, result.first->second.Get());
            // Fatal on failure, because the next check goes through the owner.
            ASSERT_FALSE(rejected.second.IsEmpty());
            EXPECT_EQ(2, rejected.second->Id());
            EXPECT_EQ(0, counts.destroyed);
        }
        // The caller's pair released the rejected object.
        EXPECT_EQ(1, counts.destroyed);
        EXPECT_EQ(stored, map.FindMember(7)->second.Get());
    }
    EXPECT_EQ(2, counts.destroyed);
    EXPECT_EQ(2, counts.finalized);
}

TEST(UUMapOwned, ErasingAndDestroyingFinalizeAndDeleteEachObjectOnce) {
    LifetimeCounts counts;
    {
        OwnedMap map;
        for (int32_t key = 0; key < 30; ++key) {
            OwnedMap::ValueType pair(key,
                                     UUOwned<FinalizedObject>(new FinalizedObject(&counts, key)));
            // A successful insertion takes the object out of the caller's pair and leaves its
            // owner empty.
            EXPECT_TRUE(map.InsertUnique(pair).second);
            EXPECT_TRUE(pair.second.IsEmpty());
        }
        EXPECT_EQ(1, map.EraseKey(4));
        map.Erase(map.FindMember(10), map.FindMember(20));
        // Key 4 and the half-open range from 10 up to 20 make 1 + 10 = 11 objects, which leaves 19
        // of 30.
        EXPECT_EQ(11, counts.destroyed);
        EXPECT_EQ(11, counts.finalized);
        EXPECT_EQ(19, map.GetCount());
    }
    EXPECT_EQ(30, counts.destroyed);
    EXPECT_EQ(30, counts.finalized);
}

// The values are out of order and one is negative. An unsigned comparison would put cGreen last
// instead of first.
enum Colour { cRed = 2, cGreen = -1, cBlue = 7 };

TEST(UUMapKeys, EnumerationsOrderBySignedValue) {
    UUMap<Colour, int32_t> map;
    for (Colour colour : {cRed, cGreen, cBlue})
        map.InsertUnique(UUMap<Colour, int32_t>::ValueType(colour, 0));
    std::vector<Colour> order;
    for (UUMap<Colour, int32_t>::Iterator it = map.Begin(); it != map.End(); ++it)
        order.push_back(it->first);
    EXPECT_EQ(std::vector<Colour>({cGreen, cRed, cBlue}), order);
}

} // namespace
