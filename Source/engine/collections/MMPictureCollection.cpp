// The picture collections' registry and the loader that keeps a picture file's pictures
// in a resource cache: reading, unpacking and converting them, and lending them out.
#include "MMPictureCollection.h"

#include <cstring>

#include "ALMemtools.h"
#include "MMEncodedImage.h"
#include "MMPictureResourceFile.h"
#include "UULZOCompression.h"
#include "UUPulseTaskManager.h"
#include "UUReader.h"

// Keyed by collection id: the constructor adds a collection, the destructor removes it, and
// GetCollection finds it by the high 16 bits of a picture id.
MMGenericCollection MMPictureCollection::allCollections;
// Null except while EndLoadingUsed runs. TakeSourceBuffer tests for that, so a picture loaded at
// another time gets a block of its own.
unsigned char* MMPictureLoader::preloadRefreshBuffer = nullptr;
int32_t MMPictureLoader::preloadRefreshBufferSize = 0;

namespace {

constexpr int32_t cBitsPerByte = 8;

// The low half becomes a signed index, so 0x00030005 gives 5 and the low half of -1 gives -1,
// which the index checks refuse.
int16_t IndexOf(MMPictureID id) {
    return int16_t(id & 0xFFFF);
}

// A byte block from the unsafe allocator, evicting cached blocks while it cannot be had;
// null when nothing is left to evict.
unsigned char* AllocateEvicting(int32_t size) {
    for (;;) {
        // The request may fail, so that a null brings the loop to evict cached blocks and try
        // again.
        unsigned char* block =
            ALMemtoolsTemplateNewArray(static_cast<unsigned char*>(nullptr), uint32_t(size),
                                       ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
        if (block || MMResourceCache::DeallocateSomething() == 0)
            return block;
    }
}

} // namespace

MMPictureCollection::MMPictureCollection(uint16_t id) : mCollectionId(id) {
    allCollections.Add(this, id);
}

MMPictureCollection::~MMPictureCollection() {
    allCollections.Remove(this, mCollectionId);
}

void MMPictureCollection::DoIncrementUsage(int16_t index) {
    GetReferenceManager()->IncrementUse(index);
}

void MMPictureCollection::DoDecrementUsage(int16_t index) {
    GetReferenceManager()->DecrementUse(index);
}

// Locking is what loads a picture, so a lock and its release leave the block in the cache with no
// lock held. The kind is asked first because each lock call refuses the other kind. A failed lock
// holds nothing and must not be released.
void MMPictureCollection::DoForceLoad(int16_t index) {
    UUBitmap bitmap;
    MMEncodedImage image;
    bool locked = IsPictureDataBitmap(index)
                      ? LockPictureDataAsBitmap(index, &bitmap, nullptr)
                      : LockPictureDataAsEncodedImage(index, &image, nullptr);
    if (locked)
        ReleasePictureData(index);
}

MMPictureCollection* MMPictureCollection::GetCollection(MMPictureID id) {
    // The id is made unsigned before the shift so that a negative one does not smear its sign. The
    // cast down relies on only picture collections being added to this registry.
    return static_cast<MMPictureCollection*>(allCollections.Get(uint16_t(uint32_t(id) >> 16)));
}

MMPictureID MMPictureCollection::GetPictureID(MMPictureCollection const* collection,
                                              int16_t index) {
    if (!collection || !collection->IsRegistered())
        return cNoPictureID;
    // The index passes through uint16_t so that a negative one cannot overwrite the collection
    // half. Collection 3 with index 5 gives 0x00030005.
    return MMPictureID((uint32_t(collection->mCollectionId) << 16) | uint16_t(index));
}

void MMPictureCollection::IncrementUsage(MMPictureID id) {
    if (MMPictureCollection* collection = GetCollection(id))
        collection->DoIncrementUsage(IndexOf(id));
}

void MMPictureCollection::DecrementUsage(MMPictureID id) {
    if (MMPictureCollection* collection = GetCollection(id))
        collection->DoDecrementUsage(IndexOf(id));
}

void MMPictureCollection::ForceLoad(MMPictureID id) {
    MMPictureCollection* collection = GetCollection(id);
    if (collection && collection->IsValidIndex(IndexOf(id)))
        collection->DoForceLoad(IndexOf(id));
}

void MMPictureCollection::ForceUnload(MMPictureID id) {
    if (MMPictureCollection* collection = GetCollection(id))
        collection->DoForceUnload(IndexOf(id));
}

void MMPictureCollection::ShutDownCollections() {
    MMCollectionOf<MMPictureCollection>::DeleteAll(allCollections);
}

// The file object goes to Adopt whether or not it opened, and Adopt either gives it to a loader or
// destroys it.
MMPictureLoader* MMPictureLoader::Create(UUDirectory const& directory,
                                         UUFileSystemString<256> const& name, bool readNames) {
    MMPictureResourceFile* file = ALNewMustSucceed<MMPictureResourceFile>();
    return Adopt(file, file->OpenForReading(directory, name, readNames, false));
}

MMPictureLoader* MMPictureLoader::CreateFromMemory(void const* bytes, int32_t size) {
    MMPictureResourceFile* file = ALNewMustSucceed<MMPictureResourceFile>();
    return Adopt(file, file->OpenForReadingFromMemory(bytes, size, false, false));
}

MMPictureLoader* MMPictureLoader::Adopt(MMPictureResourceFile* file, bool opened) {
    // The time stamp is checked only on an opened file, and the collection id is looked up only
    // after both succeed. The lookup must come before construction, because the constructor
    // registers the loader under that id.
    bool ok = opened && file->VerifyTimeStamp();
    if (ok && allCollections.Get(file->GetCollectionId()))
        ok = file->ReportRefusal();
    if (!ok) {
        file->Finalize();
        delete file;
        return nullptr;
    }
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        MMPictureLoader(file->GetCollectionId(), file);
}

// The cache is declared before the reference manager and the helper, which are built on it. The
// initialisers read the file parameter because mFile is set after them.
MMPictureLoader::MMPictureLoader(uint16_t id, MMPictureResourceFile* file)
    : MMPictureCollection(id), mCache("picture resource cache", file->GetItemCount()),
      mReferences(mCache), mHelper(mCache, *this), mFile(file), mCount(file->GetItemCount()) {
    // Stays 0 when no picture is packed, and EndLoadingUsed then makes no shared buffer.
    for (int16_t i = 0; i < mCount; ++i)
        if (mFile->GetUnpackSize(i) > mLargestUnpackSize)
            mLargestUnpackSize = mFile->GetUnpackSize(i);
}

MMPictureLoader::~MMPictureLoader() {
    // The cached blocks go while the file is still open; the base destructor unregisters the
    // collection last.
    mCache.DeallocateItems();
    mFile->Finalize();
    delete mFile;
}

void MMPictureLoader::EndLoadingUsed(bool ok) {
    // The shared buffer receives packed streams but is sized by the largest unpacked picture.
    // Failing to get it is no error: its size stays 0 and each packed picture allocates for
    // itself.
    if (mLargestUnpackSize > 0) {
        preloadRefreshBuffer = AllocateEvicting(mLargestUnpackSize);
        preloadRefreshBufferSize = preloadRefreshBuffer ? mLargestUnpackSize : 0;
    }
    mHelper.EndLoadingUsed(ok);
    // Freed only after the helper's pass, then reset to null so that a later load cannot read into
    // the freed block.
    ALMemtoolsTemplateDeleteArray(preloadRefreshBuffer);
    preloadRefreshBuffer = nullptr;
    preloadRefreshBufferSize = 0;
}

UUDeltaBase<> MMPictureLoader::GetSize(int16_t index) const {
    return IsValid(index) ? *mFile->GetDimensions(index) : UUDeltaBase<>();
}

int32_t MMPictureLoader::GetOpacity(int16_t index) const {
    int32_t opacity = IsValid(index) ? mFile->GetOpacity(index) : 0;
    return opacity == MMPictureResourceInfo::cOpacityTransparent ||
                   opacity == MMPictureResourceInfo::cOpacityAlpha
               ? opacity
               : MMPictureResourceInfo::cOpacityOpaque;
}

int32_t MMPictureLoader::GetPixelDepth(int16_t index) const {
    return IsValid(index) ? cBitsPerByte * mFile->GetBytesPerPixel(index) : 32;
}

bool MMPictureLoader::IsPictureDataBitmap(int16_t index) const {
    // An invalid index counts as a bitmap, so DoForceLoad takes the bitmap path, where
    // FillDescription refuses it.
    return !IsValid(index) || !mFile->GetIsImageEncoded(index);
}

int32_t MMPictureLoader::GuessMemoryNeeded(int16_t index) const {
    // An unpacked size of 0 marks a picture stored as it is. With 9000 stored bytes, an unpacked
    // size of 40000 asks for 40000 and one of 0 asks for 9000.
    int32_t unpacked = mFile->GetUnpackSize(index);
    return unpacked > 0 ? unpacked : mFile->GetDataSize(index);
}

bool MMPictureLoader::AllocateAndLockItem(int16_t index) {
    if (!mCache.Allocate(index, GuessMemoryNeeded(index)))
        return false;
    if (!mCache.LockItem(index)) {
        // An allocated block that cannot be locked is given back, since nothing has filled it yet.
        mCache.Deallocate(index);
        return false;
    }
    return true;
}

unsigned char* MMPictureLoader::GetPictureData(int16_t index) {
    return reinterpret_cast<unsigned char*>(mCache.GetPointer(index));
}

bool MMPictureLoader::FailRefresh(unsigned char* destination, int32_t size) {
    // Clears the whole block so that no half-read or unconverted pixels remain. The result is
    // false in every case, so RefreshItem can return it directly.
    if (destination && size > 0)
        std::memset(destination, 0, size_t(size));
    return false;
}

// The shared pass buffer when it holds size bytes, else a block of the picture's own.
unsigned char* MMPictureLoader::TakeSourceBuffer(int32_t size, bool* own) {
    *own = !(preloadRefreshBuffer && preloadRefreshBufferSize >= size);
    return *own ? AllocateEvicting(size) : preloadRefreshBuffer;
}

// The destination must hold the picture's full unpacked size. The stream goes to a separate source
// block, which is needed only until decompression ends, so one shared buffer serves picture after
// picture.
bool MMPictureLoader::Unpack(int16_t index, unsigned char* destination) {
    int32_t stored = mFile->GetDataSize(index);
    bool own = false;
    unsigned char* source = TakeSourceBuffer(stored, &own);
    if (!source)
        return false;
    UUPulseTaskManager::Run();
    bool ok = mFile->ReadItemData(index, source);
    if (ok) {
        UUPulseTaskManager::Run();
        // A stream may end before it fills the picture: the rest then stays cleared.
        int32_t unpacked = mFile->GetUnpackSize(index);
        std::memset(destination, 0, size_t(unpacked));
        ok =
            UULZOCompression::Uncompress(source, uint32_t(stored), destination, uint32_t(unpacked));
    }
    // Only a block of its own is freed here; the shared one belongs to EndLoadingUsed.
    if (own)
        ALMemtoolsTemplateDeleteArray(source);
    return ok;
}

bool MMPictureLoader::RefreshItem(int16_t index) {
    unsigned char* destination = GetPictureData(index);
    int32_t full = GuessMemoryNeeded(index);
    if (!destination || !IsValid(index))
        return FailRefresh(destination, full);
    bool packed = mFile->GetUnpackSize(index) > 0;
    if (packed) {
        if (!Unpack(index, destination))
            return FailRefresh(destination, full);
    } else {
        UUPulseTaskManager::Run();
        if (!mFile->ReadItemData(index, destination))
            return FailRefresh(destination, full);
    }
    // Conversion works on unpacked data, so it follows decompression, and it comes before the
    // usability check, which expects the machine's byte order.
    if (mFile->GetByteOrder() != UUReader::cMachineByteOrder &&
        !mFile->SwapItemData(index, destination, uint32_t(full), true))
        return FailRefresh(destination, full);
    if (!mFile->IsItemDataUsable(index, destination, uint32_t(full)))
        return FailRefresh(destination, full);
    return true;
}

bool MMPictureLoader::LockPicture(int16_t index) {
    if (!IsValid(index))
        return false;
    // Succeeds when the picture is still cached, and nothing is read then. Otherwise the entry is
    // dropped, allocated afresh and filled. Success leaves one lock, which ReleasePictureData
    // gives back.
    if (mCache.LockItem(index))
        return true;
    mCache.Deallocate(index);
    if (!AllocateAndLockItem(index))
        return false;
    if (!RefreshItem(index)) {
        // The lock taken by AllocateAndLockItem is undone before the block is dropped, so the next
        // attempt starts from the file again.
        mCache.UnlockItem(index);
        mCache.Deallocate(index);
        return false;
    }
    return true;
}

bool MMPictureLoader::FillDescription(int16_t index, bool bitmap, UUImageDescription* description,
                                      UUPalette const** palette) {
    // The lock comes last in this test, so a false result means that no lock is held.
    if (!IsValid(index) || IsPictureDataBitmap(index) != bitmap || !LockPicture(index))
        return false;
    unsigned char* data = GetPictureData(index);
    UUPalette const* map = nullptr;
    int32_t mode = mFile->GetColorMapMode(index);
    // An own palette lies inside the locked block, so its pointer is good only as long as the
    // lock. A shared one lies in the file's table, and a number past that table gives null.
    if (mode == MMPictureResourceInfo::cOwnColorMap)
        map = reinterpret_cast<UUPalette const*>(data);
    else if (mode == MMPictureResourceInfo::cSharedColorMap)
        map = mFile->GetColorMap(int16_t(mFile->GetColorMapIndex(index)));
    if (palette)
        *palette = map;
    // Pixels start after the own palette, at byte 1024, or at byte 0 when there is none.
    unsigned char* pixels = data + mFile->GetPaletteBytes(index);
    int32_t bytes = mFile->GetBytesPerPixel(index);
    UUDeltaBase<> size = *mFile->GetDimensions(index);
    // Height comes before width: a picture 640 wide and 480 high gives (0, 0, 480, 640).
    UUBox box(0, 0, size.v, size.h);
    UUBitmapFormat format = bytes == 1 ? cFormat8Bit : cFormatXRGB;
    UUOpacity opacity = UUOpacity(GetOpacity(index));
    // The flag must match the real type behind the description, as the two public lock methods
    // ensure. Only a bitmap is given a row length.
    if (bitmap)
        *static_cast<UUBitmap*>(description) = UUBitmap(
            box, bytes, format, opacity, pixels, MMPictureResourceFile::GetRowBytes(size.h, bytes));
    else
        *static_cast<MMEncodedImage*>(description) =
            MMEncodedImage(box, bytes, format, opacity, pixels);
    return true;
}

bool MMPictureLoader::LockPictureDataAsBitmap(int16_t index, UUBitmap* bitmap,
                                              UUPalette const** palette) {
    return FillDescription(index, true, bitmap, palette);
}

bool MMPictureLoader::LockPictureDataAsEncodedImage(int16_t index, MMEncodedImage* image,
                                                    UUPalette const** palette) {
    return FillDescription(index, false, image, palette);
}
