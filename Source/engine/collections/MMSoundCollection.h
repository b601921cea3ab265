// MMSoundID and MMSound, a counted reference to one item of a sound collection, and
// MMSoundCollection, the registered collections of sounds by id, whose items answer their
// format and playing time and make the sources that play them.
#pragma once

#include <cstdint>

#include "MMGenericCollection.h"
#include "MMLipsData.h"
#include "MMReference.h"
#include "MMResourceCollection.h"
#include "MMSoundSource.h"
#include "UUOwned.h"

class MMReferenceManager;

// The collection id in the high 16 bits, the item index in the low 16 bits.
typedef int32_t MMSoundID;
constexpr MMSoundID cNoSoundID = -1;

class MMSoundCollection : public MMResourceCollection {
public:
    // Registers itself under id, unless the id is taken.
    explicit MMSoundCollection(uint16_t id);
    ~MMSoundCollection() override;

    virtual MMSoundFormat GetFormat(int16_t i) const = 0;
    virtual int32_t GetPlayingTime(int16_t i) const = 0;
    virtual int32_t GetSoundDataSize(int16_t i) const = 0;
    // Empty when the sound cannot be played now.
    virtual UUOwned<MMSoundSource> CreateSoundSource(int16_t i) = 0;
    virtual bool HasLipsData(int16_t i) const = 0;
    virtual MMLipsData GetLipsData(int16_t i) = 0;
    virtual MMReferenceManager* GetReferenceManager() = 0;
    virtual void DoForceLoad(int16_t) {}
    virtual void DoForceUnload(int16_t) {}

    uint16_t GetCollectionId() const { return mCollectionId; }
    bool IsRegistered() const { return allCollections.Get(mCollectionId) == this; }

    // -1 for a null or unregistered collection.
    static MMSoundID GetSoundID(MMSoundCollection const* collection, int16_t index);
    // Null when no collection has the id's high 16 bits.
    static MMSoundCollection* GetCollection(MMSoundID id);
    static void ForceLoad(MMSoundID id);
    static void ForceUnload(MMSoundID id);
    static void IncrementUsage(MMSoundID id);
    static void DecrementUsage(MMSoundID id);
    static void ShutDownCollections();

    static MMGenericCollection allCollections;

private:
    uint16_t mCollectionId;
};

class MMSound : public MMReference {
public:
    MMSound() = default;
    // A collection's item; empty for a null collection or an index it does not have.
    MMSound(MMSoundCollection* collection, int16_t index);
    // Empty for -1, an id of no registered collection, or an index the collection lacks.
    explicit MMSound(MMSoundID id);

    bool IsEmpty() const { return !mCollection; }
    MMSoundID GetSoundID() const;
    // The collection's answers for the item; only for a sound that is not empty.
    MMSoundFormat GetFormat() const { return mCollection->GetFormat(GetIndex()); }
    int32_t GetPlayingTime() const { return mCollection->GetPlayingTime(GetIndex()); }
    int32_t GetSoundDataSize() const { return mCollection->GetSoundDataSize(GetIndex()); }
    bool HasLipsData() const { return mCollection->HasLipsData(GetIndex()); }
    UUOwned<MMSoundSource> CreateSoundSource() const;
    MMLipsData GetLipsData() const { return mCollection->GetLipsData(GetIndex()); }

private:
    void Refer(MMSoundCollection* collection, int16_t index);

    MMSoundCollection* mCollection = nullptr; // borrowed: registered collections outlive sounds
};
