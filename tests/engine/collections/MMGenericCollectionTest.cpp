// The registry of collections by id: slots and map, refusal of a taken id, removal only of
// the collection registered, and the typed deletion in id order.
#include "MMGenericCollection.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Registers itself on construction and unregisters on destruction, as collections do.
class SelfRegisteringCollection {
public:
    SelfRegisteringCollection(MMGenericCollection* registry, uint16_t id,
                              std::vector<uint16_t>* deleted = nullptr)
        : mRegistry(registry), mId(id), mDeleted(deleted) {
        registered = mRegistry->Add(this, mId);
    }
    ~SelfRegisteringCollection() {
        mRegistry->Remove(this, mId);
        if (mDeleted)
            mDeleted->push_back(mId);
    }

    bool registered;

private:
    MMGenericCollection* mRegistry; // borrowed: outlives the collection
    uint16_t mId;
    std::vector<uint16_t>* mDeleted;
};

TEST(MMGenericCollectionRegistry, AnIdAlreadyPresentIsRefusedAndKeepsTheFirst) {
    MMGenericCollection registry;
    for (uint16_t id : {uint16_t(3), uint16_t(300)}) {
        SCOPED_TRACE(id);
        SelfRegisteringCollection first(&registry, id);
        {
            SelfRegisteringCollection second(&registry, id);
            EXPECT_TRUE(first.registered);
            EXPECT_FALSE(second.registered);
        } // the refused one's unregistering leaves the first in place
        EXPECT_EQ(&first, registry.Get(id));
        EXPECT_TRUE(registry.IsMember(&first));
    }
    EXPECT_EQ(0, registry.GetCollectionCount());
    int dummy = 0;
    EXPECT_FALSE(registry.Add(nullptr, 1));
    EXPECT_FALSE(registry.IsMember(&dummy));
    EXPECT_EQ(nullptr, registry.Get(9));
}

TEST(MMGenericCollectionRegistry, CountsAndIndexesSlotsFirstThenTheMapByAscendingId) {
    MMGenericCollection registry;
    int collections[5] = {};
    const uint16_t ids[] = {500, 7, 8, 0, 65535};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(registry.Add(&collections[i], ids[i]));
    EXPECT_EQ(5, registry.GetCollectionCount());
    const int order[] = {3, 1, 2, 0, 4}; // ids 0, 7, 8, 500, 65535
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(&collections[order[n]], registry.GetIndexedCollection(n));
    }
    EXPECT_EQ(nullptr, registry.GetIndexedCollection(5));
    EXPECT_EQ(nullptr, registry.GetIndexedCollection(-1));
}

TEST(MMGenericCollectionRegistry, DeleteAllGoesInIdOrderAndLeavesTheRegistryEmpty) {
    MMGenericCollection registry;
    std::vector<uint16_t> deleted;
    for (uint16_t id : {uint16_t(300), uint16_t(2), uint16_t(9)})
        new SelfRegisteringCollection(&registry, id, &deleted);
    MMCollectionOf<SelfRegisteringCollection>::DeleteAll(registry);
    EXPECT_EQ((std::vector<uint16_t>{2, 9, 300}), deleted);
    EXPECT_EQ(0, registry.GetCollectionCount());
    EXPECT_EQ(nullptr, registry.Get(9));
}

} // namespace
