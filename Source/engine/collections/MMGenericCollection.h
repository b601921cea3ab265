// MMGenericCollection: a registry that finds a collection of one kind by its 16-bit id,
// with direct slots for ids 0 to 7 and a map made on first need for the others; and
// MMCollectionOf, the typed deletion of every collection of a registry.
#pragma once

#include <cstdint>

#include "UUMap.h"

class MMGenericCollection {
public:
    static constexpr int32_t cDirectSlotCount = 8;

    MMGenericCollection() = default;
    MMGenericCollection(MMGenericCollection const&) = delete;
    MMGenericCollection& operator=(MMGenericCollection const&) = delete;
    // Frees the map; the collections are deleted through MMCollectionOf::DeleteAll.
    ~MMGenericCollection();

    // Registers the collection under the id; false, with the registry unchanged, when the
    // id is taken already or the collection is null.
    bool Add(void* collection, uint16_t id);
    // Unregisters the id when the collection given is the one registered under it.
    void Remove(void* collection, uint16_t id);
    // The collection under the id, or null.
    void* Get(uint16_t id) const;
    bool IsMember(void const* collection) const;
    int32_t GetCollectionCount() const;
    // The n-th collection from 0: the slots in id order, then the map by ascending id.
    void* GetIndexedCollection(int32_t n) const;

private:
    template <class T> friend class MMCollectionOf;
    typedef UUMap<uint16_t, void*> CollectionMap;

    static bool IsDirectId(uint16_t id) { return id < cDirectSlotCount; }
    // The id of the first registered collection, the slots first; false when empty.
    bool GetFirstId(uint16_t& id) const;
    // Erases the id without looking at what it holds.
    void Forget(uint16_t id);
    void DeleteMap();

    void* mSlots[cDirectSlotCount] = {};
    CollectionMap* mMap = nullptr; // owned; for ids 8 and above
};

template <class T> class MMCollectionOf {
public:
    // Deletes every registered collection in id order, the slots first; each destructor
    // unregisters its collection, and what is left is erased. The map goes at the end.
    static void DeleteAll(MMGenericCollection& collections) {
        uint16_t id = 0;
        while (collections.GetFirstId(id)) {
            delete static_cast<T*>(collections.Get(id));
            collections.Forget(id);
        }
        collections.DeleteMap();
    }
};
