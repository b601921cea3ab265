// Whole-file copies between POSIX paths over the platform's File Manager: the source is read
// in runs into a file beside the destination, which is renamed over the destination once
// everything is written.
#include "MacOSXUtils.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "ALMemtools.h"
#include "FileManager.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t cRunBytes = 1 << 20;
// Names tried for the file the copy is written to before it takes the destination's name.
constexpr int32_t cTemporaryNames = 100;

// The file system's own answer: the space available to the user.
class FileSystemSpace : public MacVolumeSpace {
public:
    bool GetFreeBytes(const char* posixFolder, uint64_t* bytes) override {
        std::error_code error;
        fs::space_info space = fs::space(posixFolder, error);
        if (error)
            return false;
        *bytes = space.available;
        return true;
    }
};

MacVolumeSpace* gVolumeSpace = nullptr; // installed by a test; null means the file system's

MacVolumeSpace& VolumeSpace() {
    static FileSystemSpace fileSystem;
    return gVolumeSpace ? *gVolumeSpace : fileSystem;
}

// A POSIX path split at its last '/': the folder ("/" for the root) and the name.
struct SplitPath {
    std::string folder;
    std::string name;
};

bool Split(const char* path, SplitPath* split) {
    const char* slash = std::strrchr(path, '/');
    if (!slash || !slash[1])
        return false;
    split->folder = slash == path ? "/" : std::string(path, size_t(slash - path));
    split->name = slash + 1;
    return true;
}

bool MakeSpec(const std::string& folder, const std::string& name, FSSpec* spec, OSErr* error) {
    FSVolumeRefNum volume = 0;
    int32_t dirID = 0;
    *error = FSGetDirectoryOfPOSIXPath(folder.c_str(), &volume, &dirID);
    if (*error != noErr)
        return false;
    *error = FSMakeFSSpec(volume, dirID, name.c_str(), spec);
    return *error == noErr || *error == fnfErr;
}

// What the copy takes over from its source besides the data.
struct FileAttributes {
    FInfo codes = {kUnknownType, kUnknownType};
    bool hasTimes = false; // false leaves the permissions and time of a new file
    fs::perms permissions = fs::perms::none;
    fs::file_time_type modified;
};

// A symbolic link taken as itself has nothing a regular file could take over.
FileAttributes AttributesOf(const char* path, const FSSpec& spec, bool traverseLink) {
    FileAttributes attributes;
    std::error_code error;
    if (!traverseLink && fs::is_symlink(fs::symlink_status(path, error)))
        return attributes;
    FSpGetFInfo(&spec, &attributes.codes);
    attributes.permissions = fs::status(path, error).permissions();
    if (!error)
        attributes.modified = fs::last_write_time(path, error);
    attributes.hasTimes = !error;
    return attributes;
}

void ApplyAttributes(const std::string& path, const FileAttributes& attributes) {
    std::error_code ignored;
    if (!attributes.hasTimes)
        return;
    fs::permissions(path, attributes.permissions, ignored);
    fs::last_write_time(path, attributes.modified, ignored);
}

// The open source file: its fork, length and attributes.
class SourceFile {
public:
    ~SourceFile() {
        if (mRefNum)
            FSClose(mRefNum);
    }

    bool Open(const char* path, bool traverseLink) {
        SplitPath split;
        FSSpec spec;
        OSErr error = noErr;
        FSCatalogInfo info;
        if (!Split(path, &split) || !MakeSpec(split.folder, split.name, &spec, &error) ||
            error != noErr || FSpOpenDF(&spec, fsRdPerm, &mRefNum) != noErr ||
            FSGetCatalogInfo(&spec, kFSCatInfoDataSizes, &info) != noErr)
            return false;
        mLength = info.dataLogicalSize;
        mAttributes = AttributesOf(path, spec, traverseLink);
        return true;
    }

    int16_t GetRefNum() const { return mRefNum; }
    uint64_t GetLength() const { return mLength; }
    const FileAttributes& GetAttributes() const { return mAttributes; }

private:
    int16_t mRefNum = 0;
    uint64_t mLength = 0;
    FileAttributes mAttributes;
};

// A run buffer from the unsafe allocator, as file-copy buffers are.
class RunBuffer {
public:
    RunBuffer()
        : mBytes(ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), cRunBytes,
                                            ALMemtools::defaultUnsafeAllocator,
                                            ALMemtools::cMayFail)) {}
    ~RunBuffer() { ALMemtoolsTemplateDeleteArray(mBytes); }
    RunBuffer(const RunBuffer&) = delete;
    RunBuffer& operator=(const RunBuffer&) = delete;

    char* Get() const { return mBytes; }

private:
    char* mBytes;
};

// Creates a file of a name no other item has in the destination's folder.
bool CreateTemporary(const std::string& folder, const FInfo& codes, FSSpec* spec,
                     std::string* path) {
    for (int32_t i = 0; i < cTemporaryNames; ++i) {
        std::string name = ".vistrel-zr-copy-" + std::to_string(i);
        OSErr error = noErr;
        if (!MakeSpec(folder, name, spec, &error))
            return false;
        if (error == noErr)
            continue; // taken
        error = FSpCreate(spec, codes.fdCreator, codes.fdType);
        if (error == noErr) {
            *path = (folder == "/" ? "" : folder) + "/" + name;
            return true;
        }
        if (error != dupFNErr)
            return false;
    }
    return false;
}

// Copies the source's data into the fork; the result is the CopyFile code.
int32_t CopyRuns(const SourceFile& source, int16_t target, const RunBuffer& buffer) {
    for (;;) {
        int32_t count = cRunBytes;
        OSErr readError = FSRead(source.GetRefNum(), &count, buffer.Get());
        if (readError != noErr && readError != eofErr)
            return MacOSXUtils::cCopySourceUnreadable;
        if (FSWrite(target, &count, buffer.Get()) != noErr)
            return MacOSXUtils::cCopyNotCreated;
        if (readError == eofErr)
            return MacOSXUtils::cCopyDone;
    }
}

// Writes the copy beside the destination and renames it into place.
int32_t WriteCopy(const SourceFile& source, const SplitPath& destination, const char* path) {
    RunBuffer buffer;
    if (!buffer.Get())
        return MacOSXUtils::cCopySourceUnreadable;
    FSSpec spec;
    std::string temporary;
    if (!CreateTemporary(destination.folder, source.GetAttributes().codes, &spec, &temporary))
        return MacOSXUtils::cCopyNotCreated;
    int16_t target = 0;
    int32_t result = MacOSXUtils::cCopyNotCreated;
    if (FSpOpenDF(&spec, fsWrPerm, &target) == noErr) {
        result = CopyRuns(source, target, buffer);
        if (FSFlushFork(target) != noErr && result == MacOSXUtils::cCopyDone)
            result = MacOSXUtils::cCopyNotCreated;
        if (FSClose(target) != noErr && result == MacOSXUtils::cCopyDone)
            result = MacOSXUtils::cCopyNotCreated;
    }
    std::error_code error;
    if (result == MacOSXUtils::cCopyDone) {
        ApplyAttributes(temporary, source.GetAttributes());
        fs::rename(temporary, path, error);
        if (!error)
            return result;
        result = MacOSXUtils::cCopyNotCreated;
    }
    fs::remove(temporary, error);
    return result;
}

// One file under two paths: the same device and inode. Paths differing only in case are two
// files on Linux file systems.
bool IsSameFile(const char* first, const char* second) {
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

} // namespace

MacVolumeSpace* MacOSXUtils::SetVolumeSpace(MacVolumeSpace* space) {
    MacVolumeSpace* previous = gVolumeSpace;
    gVolumeSpace = space;
    return previous;
}

int32_t MacOSXUtils::CopyFile(const UUFileSystemString<256>& source,
                              const UUFileSystemString<256>& destination, bool traverseLink) {
    if (IsSameFile(source.GetString(), destination.GetString()))
        return cCopyDone;
    SourceFile file;
    if (!file.Open(source.GetString(), traverseLink))
        return cCopySourceUnreadable;
    SplitPath target;
    uint64_t freeBytes = 0;
    if (!Split(destination.GetString(), &target) ||
        !VolumeSpace().GetFreeBytes(target.folder.c_str(), &freeBytes))
        return cCopyNotCreated;
    if (freeBytes <= file.GetLength())
        return cCopyNoRoom;
    return WriteCopy(file, target, destination.GetString());
}
