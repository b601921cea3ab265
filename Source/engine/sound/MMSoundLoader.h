// MMSoundLoader, the sound collection over an open sound file: it keeps the items' blocks
// in a resource cache and builds the sources that decode them, from memory for items loaded
// whole and from a ring filled by background reads for streamed ones; and
// MMLoaderSoundSource, the source it hands out.
//
// An item's block holds, in order: for streamed items a 32-bit source count (-1 while a
// source streams the item), the sound buffer (the whole sound data, or its beginning), and
// the lips bytes.
#pragma once

#include <cstdint>

#include "ALCriticalSection.h"
#include "MMReferenceManager.h"
#include "MMResourceCache.h"
#include "MMSoundCollection.h"
#include "MMStandardResourceHelper.h"
#include "UUCallback.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUInputStream.h"

class MMSoundResourceFile;

class MMLoaderSoundSource : public MMSoundSource {
public:
    // Takes both; the gone-callback runs once the input is deleted.
    MMLoaderSoundSource(MMSoundFormat format, UUOwned<UUInputFromBufferedInput> const& input,
                        UUOwned<UUCallback> const& gone)
        : MMSoundSource(format), mInput(input), mGone(gone) {}
    ~MMLoaderSoundSource() override;

    bool IsDone() const override { return mInput->IsDone(); }
    int32_t GetPosition() const override { return mInput->GetPosition(); }
    int32_t Seek(int32_t position) override { return mInput->Seek(position); }
    int32_t Read(unsigned char* buffer, int32_t size, bool wait) override {
        return mInput->Read(buffer, size, wait);
    }
    int32_t GetError() const override { return mInput->GetError(); }

private:
    UUOwned<UUInputFromBufferedInput> mInput;
    UUOwned<UUCallback> mGone;
};

class MMSoundLoader : public MMSoundCollection {
public:
    struct SoundCollectionInfo {
        int16_t itemCount = 0;
        uint16_t collectionId = 0;
        MMSoundResourceFile* file = nullptr; // owned while here
    };

    struct BufferLayout {
        int32_t headerSize;
        int32_t pad;
        int32_t soundBufferSize;
        int32_t soundDataSize;
        int32_t lipsDataSize;

        int32_t GetTotalSize() const { return headerSize + pad + soundBufferSize + lipsDataSize; }
        int32_t GetLipsOffset() const { return headerSize + pad + soundBufferSize; }
    };

    // Null, with the failure recorded, when the file cannot be opened or stamped, or
    // another collection has its id. The loader belongs to the registry.
    static MMSoundLoader* Create(UUDirectory const& directory, UUFileSystemString<256> const& name,
                                 bool readNames);
    static bool TryConstruction(UUDirectory const& directory, UUFileSystemString<256> const& name,
                                bool readNames, SoundCollectionInfo* info);

    // Takes the file out of the info.
    explicit MMSoundLoader(SoundCollectionInfo& info);
    ~MMSoundLoader() override;

    bool BeginLoadingUsed() override { return mHelper.BeginLoadingUsed(); }
    void EndLoadingUsed(bool ok) override { mHelper.EndLoadingUsed(ok); }
    void DoUnloadUnused() override { mHelper.DoUnloadUnused(); }
    MMSoundFormat GetFormat(int16_t i) const override;
    int32_t GetPlayingTime(int16_t i) const override;
    int32_t GetSoundDataSize(int16_t i) const override;
    UUOwned<MMSoundSource> CreateSoundSource(int16_t i) override;
    bool HasLipsData(int16_t i) const override;
    MMLipsData GetLipsData(int16_t i) override;
    MMReferenceManager* GetReferenceManager() override { return &mReferences; }
    void DoForceLoad(int16_t i) override;
    void DoForceUnload(int16_t i) override { mCache.Purge(i); }

    bool AllocateAndLockItem(int16_t i);
    bool RefreshItem(int16_t i);
    bool LockSound(int16_t i);
    void UnlockSound(int16_t i) { mCache.UnlockItem(i); }
    void OnSoundSourceGone(int16_t i);

    BufferLayout CalculateBufferLayout(int16_t i) const;
    MMResourceCache& GetCache() { return mCache; }
    // The source count of a streamed item's block; the item must be locked.
    int32_t GetSourceCount(int16_t i);

private:
    bool IsItem(int16_t i) const { return i >= 0 && i < mItemCount; }
    int32_t* SourceCount(int16_t i);
    UUOwned<UUBufferedInput> MakeBufferedInput(int16_t i, BufferLayout const& layout);
    UUOwned<UUInputFromBufferedInput> MakeDecoder(int16_t i, UUOwned<UUBufferedInput> const& input);
    bool ReadLipsFromFile(int16_t i, char* lips, int32_t size);

    MMResourceCache mCache;
    MMStandardReferenceManager mReferences;
    MMStandardResourceHelper<MMSoundLoader> mHelper;
    MMSoundResourceFile* mFile; // owned
    int16_t mItemCount;
    ALCriticalSection mSection; // around every positioning and read of the file
};
