// Volume sizes: the volume's mount point found through the File Manager's own table, then
// asked through the installed free-space source; a folder's free space asked at the folder.
#include "VolumeSpace.h"

#include <sys/statvfs.h>

namespace {

StatvfsFreeSpace gStatvfs;
// Both queries turn a volume and folder into a POSIX path through the File Manager and pass that
// path to this source, so replacing the source redirects them together. The pointer is never null,
// which is why neither query checks it.
FreeSpaceSource* gSource = &gStatvfs;

} // namespace

bool StatvfsFreeSpace::GetFreeBytes(const char* posixPath, uint64_t* freeBytes) {
    struct statvfs info {};
    // f_bavail counts blocks of f_frsize bytes. Both are widened before the product: 2,000,000
    // blocks of 4096 bytes are 8,192,000,000, more than 32 bits hold.
    if (statvfs(posixPath, &info) != 0)
        return false;
    *freeBytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

bool FakeFreeSpace::GetFreeBytes(const char* posixPath, uint64_t* freeBytes) {
    // Failing queries are counted and their path remembered too; only freeBytes is left alone.
    ++mQueries;
    mLastPath = posixPath;
    if (mFails)
        return false;
    auto found = mByPath.find(mLastPath);
    *freeBytes = found == mByPath.end() ? mBytes : found->second;
    return true;
}

FreeSpaceSource* SetFreeSpaceSource(FreeSpaceSource* source) {
    FreeSpaceSource* previous = gSource;
    gSource = source ? source : &gStatvfs;
    // The built-in source is reported as null, the same value that reinstalls it, so a saved
    // result can be passed straight back.
    return previous == &gStatvfs ? nullptr : previous;
}

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, int32_t volumeIndex, FSVolumeRefNum* actualVolume,
                      uint32_t whichInfo, FSVolumeInfo* info, void* volumeName,
                      void* rootDirectory) {
    if (volumeIndex != 0 || volumeName || rootDirectory || !info)
        return paramErr;
    FSSpec root{};
    // An empty name in the root directory stands for the root itself, and whatever error the
    // lookup gives becomes nsvErr.
    OSErr error = FSMakeFSSpec(volume, fsRtDirID, "", &root);
    if (error != noErr)
        return nsvErr;
    char path[1024];
    if (FSpGetPOSIXPath(&root, path, int32_t(sizeof path)) != noErr)
        return nsvErr;
    if (actualVolume)
        *actualVolume = volume;
    // Without this flag info is left untouched. When the source fails, actualVolume and a zero
    // totalBytes have already been written.
    if (whichInfo & kFSVolInfoSizes) {
        info->totalBytes = 0;
        if (!gSource->GetFreeBytes(path, &info->freeBytes))
            return ioErr;
    }
    return noErr;
}

OSErr GetFolderFreeBytes(FSVolumeRefNum volume, int32_t folderID, uint64_t* freeBytes) {
    if (!freeBytes)
        return paramErr;
    FSSpec folder{};
    if (OSErr error = FSMakeFSSpec(volume, folderID, "", &folder); error != noErr)
        return error;
    char path[1024];
    if (OSErr error = FSpGetPOSIXPath(&folder, path, int32_t(sizeof path)); error != noErr)
        return error;
    return gSource->GetFreeBytes(path, freeBytes) ? OSErr(noErr) : OSErr(ioErr);
}
