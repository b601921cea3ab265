// Matching listed entries against the list and making thumbnails of new files.
#include "VLDirectoryEntryProcessor.h"

#include <cstring>

#include "ALMemtools.h"
#include "MacOSXUtils.h"
#include "UUBitmapBlitRequest.h"
#include "VLGraphicsUtilities.h"
#include "VLMediaSources.h"
#include "VLThumbnailDataManager.h"

namespace {

// White with transparency 255: the margins show what lies behind the thumbnail.
constexpr uint32_t cInvisibleWhite = 0xFFFFFFFF;

bool IsDotName(const UUDirectoryEntryInfo& entry) {
    return entry.mName.GetString()[0] == '.';
}

void FillBitmap(const UUBitmapWithPixels& bitmap, uint32_t value) {
    for (int32_t v = 0; v < bitmap.GetHeight(); ++v) {
        unsigned char* row = bitmap.GetPixelAddress(0, v);
        for (int32_t h = 0; h < bitmap.GetWidth(); ++h)
            std::memcpy(row + 4 * h, &value, 4);
    }
}

} // namespace

VLDirectoryEntryProcessor::VLDirectoryEntryProcessor(const UUDeltaBase<>& thumbnailSize,
                                                     UUVector<VLThumbnailData*>* entries)
    : mThumbnailSize(thumbnailSize), mEntries(entries) {}

bool VLDirectoryEntryProcessor::IsEqual(const UUDirectoryEntryInfo& a,
                                        const UUDirectoryEntryInfo& b) {
    return a.mFolder == b.mFolder && std::strcmp(a.mName.GetString(), b.mName.GetString()) == 0 &&
           a.mDataSize == b.mDataSize && a.mTime == b.mTime;
}

bool VLDirectoryEntryProcessor::MarkSeen(const UUDirectoryEntryInfo& entry) {
    for (int32_t i = 0; i < mEntries->GetSize(); ++i) {
        VLThumbnailData* data = (*mEntries)[i];
        if (IsEqual(data->mEntry, entry)) {
            data->mSeen = true;
            return true;
        }
    }
    return false;
}

void VLDirectoryEntryProcessor::AppendEntry(const UUDirectoryEntryInfo& entry,
                                            const UUBitmapWithPixels& picture,
                                            const UUBox& bounds) {
    UUBox box(UUBox::Point(0, 0), mThumbnailSize);
    UUOwned<UUBitmapWithPixels> thumbnail =
        UUBitmapWithPixels::Create(box, cFormatXRGB, cAlpha, ALMemtools::defaultUnsafeAllocator);
    if (thumbnail.IsEmpty())
        return;
    FillBitmap(*thumbnail, cInvisibleWhite);
    UUBitmapBlitRequest blit;
    if (blit.Setup(thumbnail.Get(), VLGraphicsUtilities::GetNewCenteredBounds(bounds, box, true),
                   &picture))
        blit.Draw();
    VLThumbnailData* data =
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) VLThumbnailData;
    data->mEntry = entry;
    data->mThumbnail = thumbnail;
    data->mSeen = true;
    mEntries->Append(data);
}

bool VLStillImageFileProcessor::ProcessEntry(const UUDirectoryEntryInfo& entry) {
    if (!entry.mIsFile || MacOSXUtils::IsSymlink(entry) || IsDotName(entry) || MarkSeen(entry))
        return true;
    const UUFileSystemString<256>& name = entry.mName;
    if (!MacOSXUtils::FileHasExtension(name, "jpg") &&
        !MacOSXUtils::FileHasExtension(name, "jpeg") &&
        !MacOSXUtils::FileHasExtension(name, "pict"))
        return true;
    UUOwned<UUBitmapWithPixels> picture;
    UUBox bounds;
    if (VLThumbnailPictureReader::Current().ReadStillPicture(entry, GetThumbnailSize(), picture,
                                                             &bounds))
        AppendEntry(entry, *picture, bounds);
    return true;
}

bool VLVideoFileProcessor::ProcessEntry(const UUDirectoryEntryInfo& entry) {
    if (!entry.mIsFile || IsDotName(entry) || MarkSeen(entry))
        return true;
    if (!MacOSXUtils::FileHasExtension(entry.mName, "avi") &&
        !MacOSXUtils::FileHasExtension(entry.mName, "mov"))
        return true;
    UUOwned<UUBitmapWithPixels> frame = VLThumbnailPictureReader::Current().ReadMovieFrame(entry);
    if (!frame.IsEmpty())
        AppendEntry(entry, *frame, frame->GetBox());
    return true;
}
