// The visitors of a thumbnail scan: each listed entry of the folder is matched against the
// list's entries (marked seen when its file is unchanged) or, when it is a new picture or
// movie file, read and given a thumbnail and appended to the list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

    // Between these two, the list's entries are found by name through an index made from the
    // list as it stands at the start (and kept up with the entries appended), in place of a
    // search of the whole list per listed file. The list changes only by appending meanwhile.
    void StartScan();
    void FinishScan();

protected:
    // Marks the list's first entry, in list order, for an unchanged file seen; false when
    // there is none.
    bool MarkSeen(const UUDirectoryEntryInfo& entry);
    // MacOSXUtils::IsSymlink. During a scan the folder's part of the path is made once, from
    // the first entry of the folder, and the entries whose names need no conversion (plain
    // ASCII without colons and slashes) whose paths fit are tested on it; the others go the
    // whole way, as outside a scan.
    bool IsSymlink(const UUDirectoryEntryInfo& entry);
    // A thumbnail of the picture, whose full box is bounds: the thumbnail size, transparent
    // white, with the picture fitted and centred in it (kept at its size when it fits) by a
    // scaling blit; then the entry is appended. Nothing is appended when the thumbnail's
    // pixels cannot be had.
    void AppendEntry(const UUDirectoryEntryInfo& entry, const UUBitmapWithPixels& picture,
                     const UUBox& bounds);

    const UUDeltaBase<>& GetThumbnailSize() const { return mThumbnailSize; }

private:
    void IndexEntry(int32_t index);
    // Makes the folder's part of the path from the entry's whole path; false when its paths
    // cannot be made or do not end in the name.
    bool LearnFolderPath(const UUDirectoryEntryInfo& entry);
    int32_t FindEqual(const UUDirectoryEntryInfo& entry) const;

    UUDeltaBase<> mThumbnailSize;
    UUVector<VLThumbnailData*>* mEntries; // the list's; borrowed
    // While a scan runs: the first list index of each name (the names are the entries' own)
    // and, per list index, the next index of the same name or -1.
    bool mScanning = false;
    std::unordered_map<std::string_view, int32_t> mFirstOfName;
    std::vector<int32_t> mNextOfName;
    // The folder whose path part was tried in this scan, whether it was made, the length of
    // its colon path part (up to the name) and its POSIX path part.
    UUDirectory mPathFolder;
    bool mPathTried = false;
    bool mPathKnown = false;
    size_t mColonPathLength = 0;
    std::string mPOSIXPath;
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
