// MMScriptCollection: the registered collection of script items of one collection id,
// which fills script views; MMScriptLoader implements it over an open script file and
// reads each item afresh whenever a view of it is made.
#pragma once

#include <cstdint>

#include "MMGenericCollection.h"
#include "MMGenericScript.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"

class MMScriptFile;

class MMScriptCollection {
public:
    // Registers itself under id, unless the id is taken.
    explicit MMScriptCollection(uint16_t id);
    MMScriptCollection(const MMScriptCollection&) = delete;
    MMScriptCollection& operator=(const MMScriptCollection&) = delete;
    virtual ~MMScriptCollection();

    // Fills info with the item's data, or leaves it empty.
    virtual void GetScriptInfo(MMGenericScriptInfo* info, int16_t item) = 0;

    uint16_t GetCollectionId() const { return mCollectionId; }
    bool IsRegistered() const { return allCollections.Get(mCollectionId) == this; }

    static MMScriptCollection* GetCollection(MMScriptID scriptID);
    // -1 for a null or unregistered collection.
    static MMScriptID GetScriptID(const MMScriptCollection* collection, int16_t item);
    static void ShutDownCollections();

    static MMGenericCollection allCollections;

private:
    uint16_t mCollectionId;
};

class MMScriptLoader : public MMScriptCollection {
public:
    // Opens, stamps and language-checks the file; null, with the failure recorded, when
    // a step fails or another collection has the file's id already. The loader belongs to
    // the registry.
    static MMScriptLoader* Create(const UUDirectory& directory,
                                  const UUFileSystemString<256>& name);
    // The same over the bytes of a file in memory, which the caller keeps alive and
    // unchanged for the loader's life.
    static MMScriptLoader* CreateFromMemory(const void* bytes, int32_t size);
    ~MMScriptLoader() override;

    void GetScriptInfo(MMGenericScriptInfo* info, int16_t item) override;

private:
    MMScriptLoader(uint16_t id, MMScriptFile* file) : MMScriptCollection(id), mFile(file) {}
    static MMScriptLoader* Adopt(MMScriptFile* file, bool opened);
    // The record count and size of a readable item, false for one that cannot be read.
    bool GetItemShape(int16_t item, uint32_t* recordCount, uint32_t* recordSize) const;

    MMScriptFile* mFile; // owned
};
