// The registry's slots and map.
#include "MMGenericCollection.h"

#include <new>

#include "ALMemtools.h"

// Keeps untyped collection pointers by 16-bit id, split between a fixed array for direct ids and a
// map for the rest, made when first needed. Counts and walks take the slots first and then the
// map, and cope with a missing map. The collections themselves are not deleted here; the
// destructor frees just the map.
MMGenericCollection::~MMGenericCollection() {
    DeleteMap();
}

bool MMGenericCollection::Add(void* collection, uint16_t id) {
    // An id in use is refused, so an entry is not silently replaced. Null is refused because it
    // marks an empty slot.
    if (!collection || Get(id))
        return false;
    if (IsDirectId(id)) {
        mSlots[id] = collection;
        return true;
    }
    if (!mMap)
        mMap = ALNewMustSucceed<CollectionMap>();
    mMap->InsertUnique(CollectionMap::ValueType(id, collection));
    return true;
}

void MMGenericCollection::Remove(void* collection, uint16_t id) {
    // An id that now belongs to another collection is left alone.
    if (Get(id) == collection)
        Forget(id);
}

void MMGenericCollection::Forget(uint16_t id) {
    if (IsDirectId(id))
        mSlots[id] = nullptr;
    else if (mMap)
        mMap->EraseKey(id);
}

void* MMGenericCollection::Get(uint16_t id) const {
    if (IsDirectId(id))
        return mSlots[id];
    if (!mMap)
        return nullptr;
    auto entry = mMap->FindMember(id);
    return entry == mMap->End() ? nullptr : entry->second;
}

bool MMGenericCollection::IsMember(void const* collection) const {
    for (void* slot : mSlots) {
        if (slot && slot == collection)
            return true;
    }
    if (!mMap)
        return false;
    for (auto i = mMap->Begin(); i != mMap->End(); ++i) {
        if (i->second && i->second == collection)
            return true;
    }
    return false;
}

int32_t MMGenericCollection::GetCollectionCount() const {
    int32_t count = 0;
    for (void* slot : mSlots)
        count += slot ? 1 : 0;
    return count + (mMap ? mMap->GetCount() : 0);
}

void* MMGenericCollection::GetIndexedCollection(int32_t n) const {
    for (void* slot : mSlots) {
        // n drops only at filled slots, so what remains is the index into the map: with 3 filled
        // slots, n = 4 arrives there as 1 and gives the second entry.
        if (slot && n-- == 0)
            return slot;
    }
    if (!mMap || n < 0)
        return nullptr;
    for (auto i = mMap->Begin(); i != mMap->End(); ++i) {
        if (n-- == 0)
            return i->second;
    }
    return nullptr;
}

bool MMGenericCollection::GetFirstId(uint16_t& id) const {
    for (int32_t slot = 0; slot < cDirectSlotCount; ++slot) {
        if (mSlots[slot]) {
            id = uint16_t(slot);
            return true;
        }
    }
    // With nothing registered, id keeps the caller's value.
    if (!mMap || mMap->IsEmpty())
        return false;
    id = mMap->First().first;
    return true;
}

void MMGenericCollection::DeleteMap() {
    delete mMap;
    mMap = nullptr;
}
