// MMPictureCollection: the registered collection of the pictures of one collection id;
// MMPictureLoader implements it over a picture collection file and a resource cache,
// loading the used pictures after each act change and any other when first locked.
#pragma once

#include <cstdint>

#include "MMGenericCollection.h"
#include "MMPicture.h"
#include "MMReferenceManager.h"
#include "MMResourceCache.h"
#include "MMResourceCollection.h"
#include "MMStandardResourceHelper.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"

class MMEncodedImage;
class MMPictureResourceFile;

class MMPictureCollection : public MMResourceCollection {
public:
    // Registers itself under id, unless the id is taken.
    explicit MMPictureCollection(uint16_t id);
    ~MMPictureCollection() override;

    virtual UUDeltaBase<> GetSize(int16_t index) const = 0;
    virtual int32_t GetOpacity(int16_t index) const = 0;
    virtual int32_t GetPixelDepth(int16_t index) const = 0;
    virtual bool IsPictureDataBitmap(int16_t index) const = 0;
    virtual bool LockPictureDataAsBitmap(int16_t index, UUBitmap* bitmap,
                                         UUPalette const** palette) = 0;
    virtual bool LockPictureDataAsEncodedImage(int16_t index, MMEncodedImage* image,
                                               UUPalette const** palette) = 0;
    virtual void ReleasePictureData(int16_t index) = 0;
    virtual MMReferenceManager* GetReferenceManager() = 0;
    virtual void DoIncrementUsage(int16_t index);
    virtual void DoDecrementUsage(int16_t index);
    virtual void DoForceLoad(int16_t index);
    virtual void DoForceUnload(int16_t) {}

    uint16_t GetCollectionId() const { return mCollectionId; }
    bool IsRegistered() const { return allCollections.Get(mCollectionId) == this; }
    bool IsValidIndex(int16_t index) {
        return index >= 0 && index < GetReferenceManager()->GetCount();
    }

    static MMPictureCollection* GetCollection(MMPictureID id);
    // -1 when the collection is null or not registered.
    static MMPictureID GetPictureID(MMPictureCollection const* collection, int16_t index);
    static void IncrementUsage(MMPictureID id);
    static void DecrementUsage(MMPictureID id);
    static void ForceLoad(MMPictureID id);
    static void ForceUnload(MMPictureID id);
    static void ShutDownCollections();

    static MMGenericCollection allCollections;

private:
    uint16_t mCollectionId;
};

class MMPictureLoader : public MMPictureCollection {
public:
    // Opens and stamps the file; null, with the failure recorded, when a step fails or the
    // file's collection id is taken. The loader belongs to the registry.
    static MMPictureLoader* Create(UUDirectory const& directory,
                                   UUFileSystemString<256> const& name, bool readNames);
    // The same over a file's bytes in memory, kept alive and unchanged by the caller.
    static MMPictureLoader* CreateFromMemory(void const* bytes, int32_t size);
    ~MMPictureLoader() override;

    bool BeginLoadingUsed() override { return mHelper.BeginLoadingUsed(); }
    void EndLoadingUsed(bool ok) override;
    void DoUnloadUnused() override { mHelper.DoUnloadUnused(); }
    UUDeltaBase<> GetSize(int16_t index) const override;
    int32_t GetOpacity(int16_t index) const override;
    int32_t GetPixelDepth(int16_t index) const override;
    bool IsPictureDataBitmap(int16_t index) const override;
    // False for a picture that is not of the kind asked for.
    bool LockPictureDataAsBitmap(int16_t index, UUBitmap* bitmap,
                                 UUPalette const** palette) override;
    bool LockPictureDataAsEncodedImage(int16_t index, MMEncodedImage* image,
                                       UUPalette const** palette) override;
    void ReleasePictureData(int16_t index) override { UnlockPicture(index); }
    MMReferenceManager* GetReferenceManager() override { return &mReferences; }
    void DoForceUnload(int16_t index) override { mCache.Purge(index); }

    // The resource helper's steps and the locking of one picture's block.
    bool AllocateAndLockItem(int16_t index);
    bool RefreshItem(int16_t index);
    bool LockPicture(int16_t index);
    void UnlockPicture(int16_t index) { mCache.UnlockItem(index); }
    unsigned char* GetPictureData(int16_t index);
    int32_t GuessMemoryNeeded(int16_t index) const;

    MMResourceCache const& GetCache() const { return mCache; }

private:
    MMPictureLoader(uint16_t id, MMPictureResourceFile* file);
    static MMPictureLoader* Adopt(MMPictureResourceFile* file, bool opened);

    bool IsValid(int16_t index) const { return index >= 0 && index < mCount; }
    bool FillDescription(int16_t index, bool bitmap, UUImageDescription* description,
                         UUPalette const** palette);
    unsigned char* TakeSourceBuffer(int32_t size, bool* own);
    bool Unpack(int16_t index, unsigned char* destination);
    bool FailRefresh(unsigned char* destination, int32_t size);

    MMResourceCache mCache;
    MMStandardReferenceManager mReferences;
    MMStandardResourceHelper<MMPictureLoader> mHelper;
    MMPictureResourceFile* mFile; // owned
    int16_t mCount;
    int32_t mLargestUnpackSize = 0;

    // The buffer that every packed picture of a load pass is read into; only during the
    // pass's second phase.
    static unsigned char* preloadRefreshBuffer;
    static int32_t preloadRefreshBufferSize;
};
