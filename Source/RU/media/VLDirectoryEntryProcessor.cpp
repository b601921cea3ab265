// Matching listed entries against the list and making thumbnails of new files.
#include "VLDirectoryEntryProcessor.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "ALMemtools.h"
#include "MacOSXUtils.h"
#include "UUBitmapBlitRequest.h"
#include "VLGraphicsUtilities.h"
#include "UUFileSystem.h"
#include "VLMediaSources.h"
#include "VLThumbnailDataManager.h"

namespace {

// White with transparency 255: the margins show what lies behind the thumbnail.
constexpr uint32_t cInvisibleWhite = 0xFFFFFFFF;

// An empty name has only its terminator here, so it is no dot-name.
bool IsDotName(const UUDirectoryEntryInfo& entry) {
    return entry.mName.GetString()[0] == '.';
}

// The longest path a UUFileSystemString<256> holds.
constexpr size_t cLongestPath = 255;

// A name that is the same as a Linux name and as a colon-path component.
bool IsPlainName(const UUFileSystemString<256>& name) {
    // Bytes of 0x80 and above fail whether char is signed or not: as negative values they are
    // below 0x20, as positive ones above 0x7E.
    for (const char* c = name.GetString(); *c; ++c)
        if (*c < 0x20 || *c > 0x7E || *c == ':' || *c == '/')
            return false;
    return UUFileSystem::IsAcceptableName(name);
}

bool EndsWithName(const char* path, size_t length, const char* name, size_t nameLength,
                  char separator) {
    // The strict comparison comes first because the lengths are unsigned: a path no longer than
    // the name would wrap the index. For "A:b" and "b" the lengths are 3 and 1, and path[1] must
    // be the separator.
    return length > nameLength && path[length - nameLength - 1] == separator &&
           std::strcmp(path + length - nameLength, name) == 0;
}

// Writes four bytes per pixel, so the bitmap must have a 32-bit format.
void FillBitmap(const UUBitmapWithPixels& bitmap, uint32_t value) {
    for (int32_t v = 0; v < bitmap.GetHeight(); ++v) {
        // The address is asked for again in each row, so nothing is assumed about the distance
        // between rows.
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
    // A rewritten file differs in size or time and so matches nothing: it is read as a new file,
    // while its old entry stays unseen and is dropped after the scan.
    return a.mFolder == b.mFolder && std::strcmp(a.mName.GetString(), b.mName.GetString()) == 0 &&
           a.mDataSize == b.mDataSize && a.mTime == b.mTime;
}

void VLDirectoryEntryProcessor::StartScan() {
    mFirstOfName.clear();
    mNextOfName.clear();
    mFirstOfName.reserve(size_t(mEntries->GetSize()));
    mNextOfName.reserve(size_t(mEntries->GetSize()));
    // Indexing in list order makes each chain of equal names run in list order too, which lets
    // FindEqual give the same first match as a search of the whole list.
    for (int32_t i = 0; i < mEntries->GetSize(); ++i)
        IndexEntry(i);
    mScanning = true;
}

// Must run before entries are deleted, since the keys of mFirstOfName point into the entries' own
// names. The folder path is forgotten as well, so the next scan makes it afresh.
void VLDirectoryEntryProcessor::FinishScan() {
    mScanning = false;
    mPathTried = false;
    mPathKnown = false;
    mPOSIXPath.clear();
    mFirstOfName.clear();
    mNextOfName.clear();
}

// Has to be called once per entry in rising index order, because the slot pushed here is taken to
// be the one at index. Names A, B, A give the first indexes A 0 and B 1, and the next indexes 2,
// -1, -1.
void VLDirectoryEntryProcessor::IndexEntry(int32_t index) {
    mNextOfName.push_back(-1);
    // The key is a view, not a copy. It stays valid while the list grows because the vector holds
    // pointers and the entries themselves do not move.
    auto found = mFirstOfName.emplace((*mEntries)[index]->mEntry.mName.GetString(), index);
    if (found.second)
        return;
    // The name is already known: walk to the end of its chain and link the new index there,
    // keeping the chain in list order.
    int32_t last = found.first->second;
    while (mNextOfName[size_t(last)] >= 0)
        last = mNextOfName[size_t(last)];
    mNextOfName[size_t(last)] = index;
}

int32_t VLDirectoryEntryProcessor::FindEqual(const UUDirectoryEntryInfo& entry) const {
    if (!mScanning) {
        for (int32_t i = 0; i < mEntries->GetSize(); ++i)
            if (IsEqual((*mEntries)[i]->mEntry, entry))
                return i;
        return -1;
    }
    // IsEqual asks for the same name byte for byte: only entries of that name can match.
    auto found = mFirstOfName.find(entry.mName.GetString());
    for (int32_t i = found == mFirstOfName.end() ? -1 : found->second; i >= 0;
         i = mNextOfName[size_t(i)])
        if (IsEqual((*mEntries)[i]->mEntry, entry))
            return i;
    return -1;
}

bool VLDirectoryEntryProcessor::IsSymlink(const UUDirectoryEntryInfo& entry) {
    if (!mScanning || !IsPlainName(entry.mName))
        return MacOSXUtils::IsSymlink(entry);
    // A failed attempt is remembered too, so the other entries of that folder go straight to the
    // full conversion in place of trying again.
    if (!mPathTried || !(mPathFolder == entry.mFolder)) {
        mPathTried = true;
        mPathFolder = entry.mFolder;
        mPathKnown = LearnFolderPath(entry);
    }
    size_t length = std::strlen(entry.mName.GetString());
    // Both path forms must fit, as they must in the fixed strings of the full conversion. A folder
    // part of 250 characters with a name of 6 makes 256, one too many, and takes the slow way.
    if (!mPathKnown || mColonPathLength + length > cLongestPath ||
        mPOSIXPath.size() + length > cLongestPath)
        return MacOSXUtils::IsSymlink(entry);
    // With an error code the test does not throw; a file whose status cannot be read counts as no
    // link. symlink_status looks at the link itself, not at its target.
    std::error_code error;
    return std::filesystem::is_symlink(
        std::filesystem::symlink_status(mPOSIXPath + entry.mName.GetString(), error));
}

bool VLDirectoryEntryProcessor::LearnFolderPath(const UUDirectoryEntryInfo& entry) {
    UUFileSystemString<256> colon, posix;
    if (!UUFileSystem::BuildPathName(&colon, entry.mFolder, entry.mName) ||
        !MacOSXUtils::ConvertHFSPathToPOSIX(colon, posix, false))
        return false;
    const char* name = entry.mName.GetString();
    size_t nameLength = std::strlen(name);
    size_t colonLength = std::strlen(colon.GetString());
    size_t posixLength = std::strlen(posix.GetString());
    // Only when both paths end in the unchanged name can another plain name be put in its place to
    // give that entry's path.
    if (!EndsWithName(colon.GetString(), colonLength, name, nameLength, ':') ||
        !EndsWithName(posix.GetString(), posixLength, name, nameLength, '/'))
        return false;
    // The separator stays with the folder part: "Vol:Shots:a.jpg" has 15 characters, the name 5,
    // so 10 are kept.
    mColonPathLength = colonLength - nameLength;
    mPOSIXPath.assign(posix.GetString(), posixLength - nameLength);
    return true;
}

// Relies on the marks having been cleared before the scan, as UpdateThumbnails does. A true answer
// spares the caller from reading the file again.
bool VLDirectoryEntryProcessor::MarkSeen(const UUDirectoryEntryInfo& entry) {
    int32_t found = FindEqual(entry);
    if (found < 0)
        return false;
    (*mEntries)[found]->mSeen = true;
    return true;
}

void VLDirectoryEntryProcessor::AppendEntry(const UUDirectoryEntryInfo& entry,
                                            const UUBitmapWithPixels& picture,
                                            const UUBox& bounds) {
    UUBox box(UUBox::Point(0, 0), mThumbnailSize);
    UUOwned<UUBitmapWithPixels> thumbnail =
        UUBitmapWithPixels::Create(box, cFormatXRGB, cAlpha, ALMemtools::defaultUnsafeAllocator);
    if (thumbnail.IsEmpty())
        return;
    // The fill comes before the blit, which covers only the centred box and leaves the margins as
    // they are here.
    FillBitmap(*thumbnail, cInvisibleWhite);
    UUBitmapBlitRequest blit;
    // The place is worked out from bounds, not from the picture's own box, because a JPEG may
    // arrive already reduced. If Setup fails, the entry is still appended, with a wholly
    // transparent thumbnail.
    if (blit.Setup(thumbnail.Get(), VLGraphicsUtilities::GetNewCenteredBounds(bounds, box, true),
                   &picture))
        blit.Draw();
    VLThumbnailData* data =
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) VLThumbnailData;
    data->mEntry = entry;
    data->mThumbnail = thumbnail;
    // Without this mark DropUnseenEntries would delete the new entry right after the scan.
    data->mSeen = true;
    mEntries->Append(data);
    // Keeps one slot in mNextOfName per list entry, so a file listed twice in one scan is found
    // the second time.
    if (mScanning)
        IndexEntry(mEntries->GetSize() - 1);
}

bool VLStillImageFileProcessor::ProcessEntry(const UUDirectoryEntryInfo& entry) {
    // Links are tested before MarkSeen, so an entry whose file is now a link is not kept by a
    // match. Unchanged files stop here, before any decoding.
    if (!entry.mIsFile || IsDotName(entry) || IsSymlink(entry) || MarkSeen(entry))
        return true;
    const UUFileSystemString<256>& name = entry.mName;
    if (!MacOSXUtils::FileHasExtension(name, "jpg") &&
        !MacOSXUtils::FileHasExtension(name, "jpeg") &&
        !MacOSXUtils::FileHasExtension(name, "pict"))
        return true;
    UUOwned<UUBitmapWithPixels> picture;
    UUBox bounds;
    // A picture that cannot be read gets no entry, so the next scan finds no match and tries it
    // again.
    if (VLThumbnailPictureReader::Current().ReadStillPicture(entry, GetThumbnailSize(), picture,
                                                             &bounds))
        AppendEntry(entry, *picture, bounds);
    return true;
}

bool VLVideoFileProcessor::ProcessEntry(const UUDirectoryEntryInfo& entry) {
    // Unlike the still pictures, movies are not tested for being symbolic links.
    if (!entry.mIsFile || IsDotName(entry) || MarkSeen(entry))
        return true;
    if (!MacOSXUtils::FileHasExtension(entry.mName, "avi") &&
        !MacOSXUtils::FileHasExtension(entry.mName, "mov"))
        return true;
    UUOwned<UUBitmapWithPixels> frame = VLThumbnailPictureReader::Current().ReadMovieFrame(entry);
    // An empty frame leaves the file out of the list, and later scans try it again.
    if (!frame.IsEmpty())
        AppendEntry(entry, *frame, frame->GetBox());
    return true;
}
