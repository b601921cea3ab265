// Scanning a folder into the thumbnail list and keeping it newest first.
#include "VLThumbnailDataManager.h"

#include <cstring>

#include "ALMemtools.h"
#include "UUAlgorithms.h"
#include "UULanguageUtilities.h"
#include "VLMediaSources.h"

namespace {

// The two names compared without regard to case (diacritical marks count), then byte for
// byte, so that names differing only in case still have an order.
int32_t CompareNames(const UUFileSystemString<256>& a, const UUFileSystemString<256>& b) {
    UUFileSystemString<256> upperA = a, upperB = b;
    UULanguageUtilities::StringToUpperCase(upperA.GetBuffer());
    UULanguageUtilities::StringToUpperCase(upperB.GetBuffer());
    int32_t order = UULanguageUtilities::Compare(upperA.GetString(), upperB.GetString());
    return order != 0 ? order : std::strcmp(a.GetString(), b.GetString());
}

} // namespace

VLThumbnailDataManager::VLThumbnailDataManager(const UUDeltaBase<>& thumbnailSize)
    : mThumbnailSize(thumbnailSize) {}

VLThumbnailDataManager::~VLThumbnailDataManager() {
    ClearList();
}

int32_t VLThumbnailDataManager::UpdateThumbnails(const UUDirectory& folder) {
    if (!folder.IsValid())
        return 0;
    for (int32_t i = 0; i < mEntries.GetSize(); ++i)
        mEntries[i]->mSeen = false;
    int32_t listed = mEntries.GetSize();
    VLDirectoryEntryProcessor& processor = *GetDirectoryEntryProcesser();
    processor.StartScan();
    VLFolderListing::Current().GetDirectoryEntries(folder, processor);
    processor.FinishScan();
    int32_t added = mEntries.GetSize() - listed;
    DropUnseenEntries();
    PutAddedEntriesInOrder(added);
    return mEntries.GetSize();
}

void VLThumbnailDataManager::PutAddedEntriesInOrder(int32_t added) {
    // No two entries are the same file, so the order has no ties and every way of sorting
    // gives the one SortListByDate gives. The entries kept are still in it; a few added
    // ones are put in their places, more are sorted with the others.
    if (added > cAddedEntriesPutInPlace) {
        SortListByDate();
        return;
    }
    int32_t kept = mEntries.GetSize() - added;
    for (int32_t i = kept; i < mEntries.GetSize(); ++i) {
        VLThumbnailData* entry = mEntries[i];
        int32_t place = PlaceInOrder(entry, i);
        if (place == i)
            continue;
        mEntries.Erase(i, i + 1);
        mEntries.Insert(place, 1, entry);
    }
}

int32_t VLThumbnailDataManager::PlaceInOrder(VLThumbnailData* entry, int32_t count) const {
    // The first of the first count entries (newest first) that sorts before entry.
    int32_t low = 0, high = count;
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (SortByDateCallback(mEntries[middle], entry))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

void VLThumbnailDataManager::DropUnseenEntries() {
    UUVector<VLThumbnailData*> kept;
    for (int32_t i = 0; i < mEntries.GetSize(); ++i) {
        if (mEntries[i]->mSeen)
            kept.Append(mEntries[i]);
        else
            delete mEntries[i];
    }
    mEntries = kept;
}

void VLThumbnailDataManager::SortListByDate() {
    if (mEntries.GetSize() >= 2)
        UUQuickSort(mEntries, 0, mEntries.GetSize() - 1, SortByDateCallback);
}

void VLThumbnailDataManager::ClearList() {
    for (int32_t i = mEntries.GetSize() - 1; i >= 0; --i)
        delete mEntries[i];
    mEntries.Erase(0, mEntries.GetSize());
}

bool VLThumbnailDataManager::SortByDateCallback(VLThumbnailData* const& a,
                                                VLThumbnailData* const& b) {
    if (a->mEntry.mTime != b->mEntry.mTime)
        return a->mEntry.mTime < b->mEntry.mTime;
    return CompareNames(a->mEntry.mName, b->mEntry.mName) < 0;
}

VLStillThumbnailDataManager::VLStillThumbnailDataManager(const UUDeltaBase<>& thumbnailSize)
    : VLThumbnailDataManager(thumbnailSize),
      mProcessor(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                     VLStillImageFileProcessor(thumbnailSize, &mEntries)) {}

VLVideoThumbnailDataManager::VLVideoThumbnailDataManager(const UUDeltaBase<>& thumbnailSize)
    : VLThumbnailDataManager(thumbnailSize),
      mProcessor(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                     VLVideoFileProcessor(thumbnailSize, &mEntries)) {}
