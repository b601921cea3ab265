// Stands in for the File Manager's volume sizes (FSGetVolumeInfo with kFSVolInfoSizes) and
// gives the free space of the file system that holds a folder, which the capture
// controller's disk watch reads: the bytes an ordinary user may still write there, from
// statvfs (f_bavail × f_frsize). Tests install a FakeFreeSpace.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "FileManager.h"

class FreeSpaceSource {
public:
    virtual ~FreeSpaceSource() = default;
    // False when the file system holding the path cannot be asked.
    virtual bool GetFreeBytes(const char* posixPath, uint64_t* freeBytes) = 0;
};

class StatvfsFreeSpace : public FreeSpaceSource {
public:
    bool GetFreeBytes(const char* posixPath, uint64_t* freeBytes) override;
};

// Answers per path: the bytes set for that path, else the bytes set for every other path;
// remembers the path asked last.
class FakeFreeSpace : public FreeSpaceSource {
public:
    bool GetFreeBytes(const char* posixPath, uint64_t* freeBytes) override;
    void SetFreeBytes(uint64_t bytes) { mBytes = bytes; }
    void SetFreeBytes(const std::string& posixPath, uint64_t bytes) { mByPath[posixPath] = bytes; }
    void SetFails(bool fails) { mFails = fails; }
    int32_t GetQueries() const { return mQueries; }
    const std::string& GetLastPath() const { return mLastPath; }

private:
    uint64_t mBytes = UINT64_MAX;
    std::map<std::string, uint64_t> mByPath;
    std::string mLastPath;
    bool mFails = false;
    int32_t mQueries = 0;
};

// Installs a source and returns the previous one; null puts statvfs back.
FreeSpaceSource* SetFreeSpaceSource(FreeSpaceSource* source);

class ScopedFreeSpaceSource {
public:
    explicit ScopedFreeSpaceSource(FreeSpaceSource* source)
        : mPrevious(SetFreeSpaceSource(source)) {}
    ~ScopedFreeSpaceSource() { SetFreeSpaceSource(mPrevious); }
    ScopedFreeSpaceSource(const ScopedFreeSpaceSource&) = delete;
    ScopedFreeSpaceSource& operator=(const ScopedFreeSpaceSource&) = delete;

private:
    FreeSpaceSource* mPrevious;
};

constexpr uint32_t kFSVolInfoSizes = 0x0040;

struct FSVolumeInfo {
    uint64_t totalBytes; // not filled: nothing reads it
    uint64_t freeBytes;
};

// The sizes of a volume (volumeIndex 0: the volume given); nsvErr for an unknown volume,
// ioErr when its file system cannot be asked. The name and root arguments must be null.
OSErr FSGetVolumeInfo(FSVolumeRefNum volume, int32_t volumeIndex, FSVolumeRefNum* actualVolume,
                      uint32_t whichInfo, FSVolumeInfo* info, void* volumeName,
                      void* rootDirectory);

// The free bytes of the file system that holds the folder (a mounted disk of its own below
// the volume's root counts as itself); the File Manager's error for an unknown folder, ioErr
// when the file system cannot be asked.
OSErr GetFolderFreeBytes(FSVolumeRefNum volume, int32_t folderID, uint64_t* freeBytes);
