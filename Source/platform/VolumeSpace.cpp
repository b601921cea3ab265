// Volume sizes: the volume's mount point found through the File Manager's own table, then
// asked through the installed free-space source.
#include "VolumeSpace.h"

#include <sys/statvfs.h>

namespace {

// Answers a volume size query by turning the volume's root into a POSIX path and asking the
// current free-space source about it. That source is process-wide state: statvfs, unless another
// such as the fake has been set.
StatvfsFreeSpace gStatvfs;
FreeSpaceSource* gSource = &gStatvfs;

} // namespace

bool StatvfsFreeSpace::GetFreeBytes(const char* posixPath, uint64_t* freeBytes) {
    struct statvfs info {};
    if (statvfs(posixPath, &info) != 0)
        return false;
    *freeBytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

bool FakeFreeSpace::GetFreeBytes(const char*, uint64_t* freeBytes) {
    ++mQueries;
    if (mFails)
        return false;
    *freeBytes = mBytes;
    return true;
}

// Null selects the statvfs source, and null comes back when that one was in use, so passing the
// result to a second call restores the earlier source.
FreeSpaceSource* SetFreeSpaceSource(FreeSpaceSource* source) {
    FreeSpaceSource* previous = gSource;
    gSource = source ? source : &gStatvfs;
    return previous == &gStatvfs ? nullptr : previous;
}

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, int32_t volumeIndex, FSVolumeRefNum* actualVolume,
                      uint32_t whichInfo, FSVolumeInfo* info, void* volumeName,
                      void* rootDirectory) {
    if (volumeIndex != 0 || volumeName || rootDirectory || !info)
        return paramErr;
    FSSpec root{};
    OSErr error = FSMakeFSSpec(volume, fsRtDirID, "", &root);
    if (error != noErr)
        return nsvErr;
    char path[1024];
    if (FSpGetPOSIXPath(&root, path, int32_t(sizeof path)) != noErr)
        return nsvErr;
    if (actualVolume)
        *actualVolume = volume;
    if (whichInfo & kFSVolInfoSizes) {
        // The sources report free bytes alone, so the total is given as 0.
        info->totalBytes = 0;
        if (!gSource->GetFreeBytes(path, &info->freeBytes))
            return ioErr;
    }
    return noErr;
}
