// The sound loader: opening the file, the items' block layout, reading blocks, and the
// sources over whole and streamed items.
#include "MMSoundLoader.h"

#include <new>

#include "ALMemCopy.h"
#include "ALMemtools.h"
#include "MMSoundManager.h"
#include "MMSoundResourceFile.h"
#include "UUBufferedInput.h"
#include "UUBufferedInputFromAsyncFile.h"
#include "UUPulseTaskManager.h"
#include "UUSoundBytesUncompressFromBufferedInput.h"

namespace {

// Turns the items of a sound file into cached blocks and into sources that decode them.
// CreateSoundSource locks the item's block, loading it first if the cache lacks it, then stacks an
// input over the buffer and a decoder over the input. The lock lasts as long as the source, whose
// destructor calls back into OnSoundSourceGone to release it. Blocking reads here and the
// background reads of streamed items share one file stream, so both are given the same critical
// section.
constexpr int32_t cStreamedHeaderSize = 4;
constexpr int32_t cStreaming = -1;

void DeleteFile(MMSoundResourceFile* file) {
    if (!file)
        return;
    file->Finalize();
    delete file;
}

// Holds the section for a scope.
class SectionLock {
public:
    explicit SectionLock(ALCriticalSection& section) : mSection(section) { mSection.Lock(); }
    ~SectionLock() { mSection.Release(); }
    SectionLock(SectionLock const&) = delete;
    SectionLock& operator=(SectionLock const&) = delete;

private:
    ALCriticalSection& mSection;
};

} // namespace

MMLoaderSoundSource::~MMLoaderSoundSource() {
    // The input must go before the callback runs, because the callback unlocks the block the input
    // works on and may deallocate it.
    mInput = UUOwned<UUInputFromBufferedInput>();
    if (mGone)
        mGone->Callback();
}

bool MMSoundLoader::TryConstruction(UUDirectory const& directory,
                                    UUFileSystemString<256> const& name, bool readNames,
                                    SoundCollectionInfo* info) {
    MMSoundResourceFile* file = ALNewMustSucceed<MMSoundResourceFile>();
    if (!file->OpenForReading(directory, name, readNames, false) || !file->VerifyTimeStamp()) {
        DeleteFile(file);
        return false;
    }
    // The info changes only once the new file has passed every check, so a failed attempt leaves
    // an earlier file in place.
    DeleteFile(info->file);
    info->itemCount = file->GetItemCount();
    info->collectionId = file->GetCollectionId();
    info->file = file;
    return true;
}

MMSoundLoader* MMSoundLoader::Create(UUDirectory const& directory,
                                     UUFileSystemString<256> const& name, bool readNames) {
    SoundCollectionInfo info;
    MMSoundLoader* loader = nullptr;
    if (TryConstruction(directory, name, readNames, &info)) {
        if (!allCollections.Get(info.collectionId))
            loader = ALNewMustSucceed<MMSoundLoader>(info);
        else
            info.file->ReportRefusal(); // the id is taken
    }
    // The loader's constructor nulls info.file when it takes the file, so this deletes only a file
    // that no loader took.
    DeleteFile(info.file);
    return loader;
}

// The cache is declared before the reference manager and the helper, which are both built on it,
// and members are initialized in declaration order.
MMSoundLoader::MMSoundLoader(SoundCollectionInfo& info)
    : MMSoundCollection(info.collectionId),
      mCache(UUFixedSizeString<32>("sound resouce cache"), info.itemCount), mReferences(mCache),
      mHelper(mCache, *this), mFile(info.file), mItemCount(info.itemCount) {
    info.file = nullptr;
}

MMSoundLoader::~MMSoundLoader() {
    mCache.DeallocateItems();
    DeleteFile(mFile);
}

// Builds the format word from the file's codes: 44k, 16-bit and stereo give 4 + 8 + 16 = 28. A
// rate that is neither 22k nor 44k counts as 1.
MMSoundFormat MMSoundLoader::GetFormat(int16_t i) const {
    MMSoundFormat rate = 1;
    if (mFile->GetSampleRate(i) == MMSoundResourceInfo::cRate22k)
        rate = 2;
    else if (mFile->GetSampleRate(i) == MMSoundResourceInfo::cRate44k)
        rate = 4;
    if (mFile->GetSampleSize(i) == MMSoundResourceInfo::cSize16Bit)
        rate |= cMMSoundFormat16Bit;
    if (mFile->GetChannelType(i) == MMSoundResourceInfo::cStereo)
        rate |= cMMSoundFormatStereo;
    return rate;
}

int32_t MMSoundLoader::GetPlayingTime(int16_t i) const {
    return mFile->GetPlayingTime(i);
}

// This is the size after decoding, whereas soundDataSize in the layout counts bytes as stored in
// the file.
int32_t MMSoundLoader::GetSoundDataSize(int16_t i) const {
    return mFile->GetUncompressedSize(i);
}

bool MMSoundLoader::HasLipsData(int16_t i) const {
    return mFile->GetLipsType(i) == MMSoundResourceInfo::cLipsByVolume;
}

MMSoundLoader::BufferLayout MMSoundLoader::CalculateBufferLayout(int16_t i) const {
    BufferLayout layout;
    bool whole = mFile->GetSoundLoad(i) == MMSoundResourceInfo::cLoadWhole;
    layout.headerSize = whole ? 0 : cStreamedHeaderSize;
    layout.pad = 0;
    layout.lipsDataSize = mFile->GetLipsDataSize(i);
    // The stored size covers the lips bytes too: 10,000 bytes with 400 of lips leave 9,600 of
    // sound.
    layout.soundDataSize = mFile->GetDataSize(i) - layout.lipsDataSize;
    layout.soundBufferSize = layout.soundDataSize;
    if (!whole) {
        // Uncompressed items carry ratio 0: they keep one stored byte per decoded byte.
        int32_t ratio = mFile->GetCompressionRatio(i);
        // The stream size is in decoded bytes, so it is divided by the ratio to get stored bytes:
        // 32,768 at ratio 2 needs 16,384. An item with no more sound data than that keeps it all
        // in the block, and MakeBufferedInput then serves it from memory.
        int32_t stream =
            MMSoundManager::GetStreamBufferSize(GetFormat(i)) / (ratio > 0 ? ratio : 1);
        if (stream < layout.soundBufferSize)
            layout.soundBufferSize = stream;
    }
    return layout;
}

int32_t* MMSoundLoader::SourceCount(int16_t i) {
    return reinterpret_cast<int32_t*>(mCache.GetPointer(i));
}

int32_t MMSoundLoader::GetSourceCount(int16_t i) {
    return CalculateBufferLayout(i).headerSize > 0 ? *SourceCount(i) : 0;
}

// A block that was allocated but cannot be locked is given back, so failure leaves nothing behind.
bool MMSoundLoader::AllocateAndLockItem(int16_t i) {
    if (!IsItem(i) || !mCache.Allocate(i, CalculateBufferLayout(i).GetTotalSize()))
        return false;
    if (mCache.LockItem(i))
        return true;
    mCache.Deallocate(i);
    return false;
}

// Fills a block from the file. The lips bytes come first in the file but last in the block, hence
// the two reads with crossed offsets. For a streamed item longer than its buffer, only the
// beginning of the sound is read.
bool MMSoundLoader::RefreshItem(int16_t i) {
    BufferLayout layout = CalculateBufferLayout(i);
    char* block = mCache.GetPointer(i);
    if (!block)
        return false;
    // Pulse tasks get a turn before the blocking reads, while the section is still free.
    UUPulseTaskManager::Run();
    SectionLock lock(mSection);
    if (layout.headerSize > 0)
        *SourceCount(i) = 0;
    if (layout.lipsDataSize != 0 &&
        !mFile->ReadItemBytes(i, 0, block + layout.GetLipsOffset(), layout.lipsDataSize))
        return false;
    return mFile->ReadItemBytes(i, layout.lipsDataSize, block + layout.headerSize + layout.pad,
                                layout.soundBufferSize);
}

// Tries the cached block first, and otherwise replaces it with a newly allocated and filled one.
// Each successful call must be matched by one UnlockSound.
bool MMSoundLoader::LockSound(int16_t i) {
    if (!IsItem(i))
        return false;
    if (mCache.LockItem(i))
        return true;
    mCache.Deallocate(i);
    if (!AllocateAndLockItem(i))
        return false;
    if (RefreshItem(i))
        return true;
    // The block must not stay cached after a failed read, or the next LockItem could succeed on
    // bytes that were never filled.
    mCache.UnlockItem(i);
    mCache.Deallocate(i);
    return false;
}

// Unlocking at once leaves the block in the cache without holding it there.
void MMSoundLoader::DoForceLoad(int16_t i) {
    if (LockSound(i))
        UnlockSound(i);
}

UUOwned<UUBufferedInput> MMSoundLoader::MakeBufferedInput(int16_t i, BufferLayout const& layout) {
    auto* buffer =
        reinterpret_cast<unsigned char*>(mCache.GetPointer(i) + layout.headerSize + layout.pad);
    // The block has all the sound data, so several sources can read it side by side. Only blocks
    // with a header count them.
    if (layout.soundBufferSize == layout.soundDataSize) {
        if (layout.headerSize > 0)
            ++*SourceCount(i);
        return UUOwned<UUBufferedInput>(
            ALNewMustSucceed<UUBufferedInputFromMemory>(buffer, layout.soundDataSize, false));
    }
    // A partial buffer is refilled while it plays, so it can serve one source at a time. A second
    // request, or one without a task manager for the background reads, gets no input.
    if (*SourceCount(i) == cStreaming || !MMSoundManager::processTaskManager)
        return UUOwned<UUBufferedInput>();
    *SourceCount(i) = cStreaming;
    // The stream begins behind the lips bytes: an item at 5,000 with 400 of them starts at 5,400.
    int32_t start = mFile->GetSeekLocation(i) + layout.lipsDataSize;
    return UUOwned<UUBufferedInput>(ALNewMustSucceed<UUBufferedInputFromAsyncFile>(
        *MMSoundManager::processTaskManager, buffer, layout.soundBufferSize,
        layout.soundBufferSize / 4, mFile->GetFileStream(), start, layout.soundDataSize, mSection,
        true));
}

UUOwned<UUInputFromBufferedInput>
MMSoundLoader::MakeDecoder(int16_t i, UUOwned<UUBufferedInput> const& input) {
    MMSoundFormat format = GetFormat(i);
    // Compressed data is tested first and so is never swapped here. Swapping concerns only
    // uncompressed 16-bit samples stored big-endian, as single bytes have no order.
    if (mFile->GetCompressionType(i) == MMSoundResourceInfo::cSoundBytes)
        return UUOwned<UUInputFromBufferedInput>(
            ALNewMustSucceed<UUSoundBytesUncompressFromBufferedInput>(
                input, MMSoundFormatChannels(format)));
    if (MMSoundFormatIs16Bit(format) && mFile->GetByteOrder() == UUReader::cBigEndian)
        return UUOwned<UUInputFromBufferedInput>(
            ALNewMustSucceed<UUSwapWordsFromBufferedInput>(input));
    return UUOwned<UUInputFromBufferedInput>(ALNewMustSucceed<UUInputFromBufferedInput>(input));
}

UUOwned<MMSoundSource> MMSoundLoader::CreateSoundSource(int16_t i) {
    if (!LockSound(i))
        return UUOwned<MMSoundSource>();
    BufferLayout layout = CalculateBufferLayout(i);
    UUOwned<UUCallback> gone(
        ALNewMustSucceed<
            UUClassCallback1Parameter<MMSoundLoader, void (MMSoundLoader::*)(int16_t), int16_t>>(
            this, &MMSoundLoader::OnSoundSourceGone, i));
    UUOwned<UUBufferedInput> input = MakeBufferedInput(i, layout);
    if (!input) {
        // No source exists to run the callback, so the lock taken above is released here.
        UnlockSound(i);
        return UUOwned<MMSoundSource>();
    }
    UUOwned<UUInputFromBufferedInput> decoder = MakeDecoder(i, input);
    return UUOwned<MMSoundSource>(
        ALNewMustSucceed<MMLoaderSoundSource>(GetFormat(i), decoder, gone));
}

// A positive count belongs to memory sources: two of them take it from 2 to 0 and the block stays
// usable. A count of -1 means the buffer was streamed over and no longer holds the beginning of
// the sound, so the block is dropped and the next LockSound reads it afresh.
void MMSoundLoader::OnSoundSourceGone(int16_t i) {
    BufferLayout layout = CalculateBufferLayout(i);
    bool free = false;
    if (layout.headerSize > 0) {
        int32_t* count = SourceCount(i);
        if (*count > 0)
            --*count;
        else
            free = true;
    }
    // The count is read before this unlock, while the block is still held, and the block is
    // deallocated only after it.
    mCache.UnlockItem(i);
    if (free)
        mCache.Deallocate(i);
}

// Lips bytes lie at the start of the item, hence offset 0. The section keeps background reads from
// moving the file position in between.
bool MMSoundLoader::ReadLipsFromFile(int16_t i, char* lips, int32_t size) {
    SectionLock lock(mSection);
    return mFile->ReadItemBytes(i, 0, lips, size);
}

MMLipsData MMSoundLoader::GetLipsData(int16_t i) {
    if (!IsItem(i) || !HasLipsData(i))
        return MMLipsData();
    BufferLayout layout = CalculateBufferLayout(i);
    if (layout.lipsDataSize <= 0)
        return MMLipsData();
    char* lips =
        ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), uint32_t(layout.lipsDataSize),
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail);
    if (!lips)
        return MMLipsData();
    // This step only tries to get the block into the cache and drops its lock either way; the copy
    // below takes a lock of its own.
    if (mCache.LockItem(i))
        mCache.UnlockItem(i);
    else if (LockSound(i))
        UnlockSound(i);
    bool read = false;
    if (mCache.LockItem(i)) {
        ALMemCopyDisjoint(lips, mCache.GetPointer(i) + layout.GetLipsOffset(),
                          uint32_t(layout.lipsDataSize));
        mCache.UnlockItem(i);
        read = true;
    } else {
        // When the whole block cannot be loaded, the lips bytes alone may still be read straight
        // into the new array.
        read = ReadLipsFromFile(i, lips, layout.lipsDataSize);
    }
    if (!read) {
        ALMemtoolsTemplateDeleteArray(lips);
        return MMLipsData();
    }
    return MMLipsData(lips, layout.lipsDataSize, true);
}
