// The sound collections' registry and the sound references into them.
#include "MMSoundCollection.h"

#include "MMReferenceManager.h"

// Keeps sound collections findable by their 16-bit id and ties counted sound references to them. A
// collection registers in its constructor and unregisters in its destructor; the static calls
// split a sound id into collection and index, and do nothing when no collection answers. A sound
// made from an id takes the same path, then checks the index and refers to the item through the
// collection's reference manager.
MMGenericCollection MMSoundCollection::allCollections;

MMSoundCollection::MMSoundCollection(uint16_t id) : mCollectionId(id) {
    allCollections.Add(this, id);
}

MMSoundCollection::~MMSoundCollection() {
    allCollections.Remove(this, mCollectionId);
}

MMSoundID MMSoundCollection::GetSoundID(MMSoundCollection const* collection, int16_t index) {
    if (!collection || !collection->IsRegistered())
        return cNoSoundID;
    // Item 7 of collection 2 gives 0x00020007. The shift is done unsigned because a collection id
    // from 0x8000 up reaches the sign bit.
    return MMSoundID(uint32_t(collection->mCollectionId) << 16 | uint16_t(index));
}

MMSoundCollection* MMSoundCollection::GetCollection(MMSoundID id) {
    return static_cast<MMSoundCollection*>(allCollections.Get(uint16_t(uint32_t(id) >> 16)));
}

void MMSoundCollection::ForceLoad(MMSoundID id) {
    if (MMSoundCollection* collection = GetCollection(id))
        collection->DoForceLoad(int16_t(id & 0xFFFF));
}

void MMSoundCollection::ForceUnload(MMSoundID id) {
    if (MMSoundCollection* collection = GetCollection(id))
        collection->DoForceUnload(int16_t(id & 0xFFFF));
}

void MMSoundCollection::IncrementUsage(MMSoundID id) {
    if (MMSoundCollection* collection = GetCollection(id))
        collection->GetReferenceManager()->IncrementUse(int16_t(id & 0xFFFF));
}

void MMSoundCollection::DecrementUsage(MMSoundID id) {
    if (MMSoundCollection* collection = GetCollection(id))
        collection->GetReferenceManager()->DecrementUse(int16_t(id & 0xFFFF));
}

void MMSoundCollection::ShutDownCollections() {
    MMCollectionOf<MMSoundCollection>::DeleteAll(allCollections);
}

MMSound::MMSound(MMSoundCollection* collection, int16_t index) {
    Refer(collection, index);
}

MMSound::MMSound(MMSoundID id) {
    // Without this test -1 would be looked up as index -1 of collection 65535.
    if (id != cNoSoundID)
        Refer(MMSoundCollection::GetCollection(id), int16_t(id & 0xFFFF));
}

void MMSound::Refer(MMSoundCollection* collection, int16_t index) {
    if (!collection)
        return;
    MMReferenceManager* manager = collection->GetReferenceManager();
    if (index < 0 || index >= manager->GetCount())
        return;
    // Set only after both checks, so a refused sound keeps a null collection and IsEmpty answers
    // true.
    mCollection = collection;
    Set(manager, index);
}

MMSoundID MMSound::GetSoundID() const {
    if (!GetReferenceManager())
        return cNoSoundID;
    return MMSoundCollection::GetSoundID(mCollection, GetIndex());
}

UUOwned<MMSoundSource> MMSound::CreateSoundSource() const {
    // The sound must not be empty, as the collection is used without a test.
    return mCollection->CreateSoundSource(GetIndex());
}
