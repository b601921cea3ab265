// The visitors of a thumbnail scan: each listed entry of the folder is matched against the
// list's entries (marked seen when its file is unchanged) or, when it is a new picture or
// movie file, read and given a thumbnail and appended to the list.
#pragma once

#include "UUBitmapWithPixels.h"
#include "UUDirectoryEntryInfo.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "UUVector.h"

struct VLThumbnailData;

class VLDirectoryEntryProcessor : public UUDirectoryEntryProcessor {
public:
    // entries is the list's vector, which the processor fills; borrowed for its life.
    VLDirectoryEntryProcessor(const UUDeltaBase<>& thumbnailSize,
                              UUVector<VLThumbnailData*>* entries);

    // True when a and b are the same file unchanged: the same folder, the same name byte
    // for byte (names that differ only in case are two files), size and time.
    static bool IsEqual(const UUDirectoryEntryInfo& a, const UUDirectoryEntryInfo& b);

protected:
    // Marks the list's entry for an unchanged file seen; false when there is none.
    bool MarkSeen(const UUDirectoryEntryInfo& entry);
    // A thumbnail of the picture, whose full box is bounds: the thumbnail size, transparent
    // white, with the picture fitted and centred in it (kept at its size when it fits) by a
    // scaling blit; then the entry is appended. Nothing is appended when the thumbnail's
    // pixels cannot be had.
    void AppendEntry(const UUDirectoryEntryInfo& entry, const UUBitmapWithPixels& picture,
                     const UUBox& bounds);

    const UUDeltaBase<>& GetThumbnailSize() const { return mThumbnailSize; }

private:
    UUDeltaBase<> mThumbnailSize;
    UUVector<VLThumbnailData*>* mEntries; // the list's; borrowed
};

// "jpg", "jpeg" and "pict" files, symbolic links and dot-names left out.
class VLStillImageFileProcessor : public VLDirectoryEntryProcessor {
public:
    using VLDirectoryEntryProcessor::VLDirectoryEntryProcessor;
    bool ProcessEntry(const UUDirectoryEntryInfo& entry) override;
};

// "mov" and "avi" files, dot-names left out; the thumbnail shows the frame at time 0.
class VLVideoFileProcessor : public VLDirectoryEntryProcessor {
public:
    using VLDirectoryEntryProcessor::VLDirectoryEntryProcessor;
    bool ProcessEntry(const UUDirectoryEntryInfo& entry) override;
};
