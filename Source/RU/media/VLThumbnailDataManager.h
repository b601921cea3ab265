// The list behind a library strip: the scanned entries of one folder, each with a small
// bitmap, newest first. A rescan keeps the entries of unchanged files with their
// thumbnails, makes thumbnails only for new or changed files and drops the entries of files
// that are gone. The still list takes "jpg", "jpeg" and "pict" files, the video list (also
// the time-lapse list's) "mov" and "avi" files, shown by their first frame.
#pragma once

#include <cstdint>

#include "UUBitmapWithPixels.h"
#include "UUDirectoryEntryInfo.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLDirectoryEntryProcessor.h"

struct VLThumbnailData {
    UUDirectoryEntryInfo mEntry;            // folder, name, size and time of the file
    UUOwned<UUBitmapWithPixels> mThumbnail; // XRGB with alpha, of the list's thumbnail size
    bool mSeen = false;                     // found by the scan in progress
};

class VLThumbnailDataManager {
public:
    explicit VLThumbnailDataManager(const UUDeltaBase<>& thumbnailSize);
    virtual ~VLThumbnailDataManager();
    VLThumbnailDataManager(const VLThumbnailDataManager&) = delete;
    VLThumbnailDataManager& operator=(const VLThumbnailDataManager&) = delete;

    virtual VLDirectoryEntryProcessor* GetDirectoryEntryProcesser() = 0;

    // Rescans the folder (VLFolderListing) and sorts the list; returns the number of entries
    // afterwards. An invalid folder leaves the list as it is and answers 0.
    int32_t UpdateThumbnails(const UUDirectory& folder);
    // Newest first; among equal times the name that sorts last (without regard to case,
    // then byte for byte) first.
    void SortListByDate();
    // Deletes every entry with its thumbnail, the last first.
    void ClearList();

    const UUVector<VLThumbnailData*>& GetEntries() const { return mEntries; }
    const UUDeltaBase<>& GetThumbnailSize() const { return mThumbnailSize; }

    // The order of SortListByDate as a "less": a's time is earlier than b's, or the times
    // are equal and a's name sorts before b's.
    static bool SortByDateCallback(VLThumbnailData* const& a, VLThumbnailData* const& b);

protected:
    UUVector<VLThumbnailData*> mEntries; // owned

private:
    // Deletes the entries that the scan did not see, keeping the order of the others.
    void DropUnseenEntries();
    // Sorts the list after a scan whose last added entries are new; the others are in order,
    // as every scan leaves them.
    void PutAddedEntriesInOrder(int32_t added);
    // Where entry goes among the first count entries, which are in order.
    int32_t PlaceInOrder(VLThumbnailData* entry, int32_t count) const;

    // Up to this many new entries are put in place one by one; more are sorted.
    static constexpr int32_t cAddedEntriesPutInPlace = 32;

    UUDeltaBase<> mThumbnailSize;
};

class VLStillThumbnailDataManager : public VLThumbnailDataManager {
public:
    explicit VLStillThumbnailDataManager(const UUDeltaBase<>& thumbnailSize);
    VLDirectoryEntryProcessor* GetDirectoryEntryProcesser() override { return mProcessor.Get(); }

private:
    UUOwned<VLStillImageFileProcessor> mProcessor;
};

class VLVideoThumbnailDataManager : public VLThumbnailDataManager {
public:
    explicit VLVideoThumbnailDataManager(const UUDeltaBase<>& thumbnailSize);
    VLDirectoryEntryProcessor* GetDirectoryEntryProcesser() override { return mProcessor.Get(); }

private:
    UUOwned<VLVideoFileProcessor> mProcessor;
};
