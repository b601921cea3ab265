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
    VLFolderListing::Current().GetDirectoryEntries(folder, *GetDirectoryEntryProcesser());
    DropUnseenEntries();
    SortListByDate();
    return mEntries.GetSize();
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
