// The file system's folder, volume, listing and file operations over the platform's File
// Manager and its catalog.
#include "UUFileSystem.h"

#include <cstring>

#include "MacOSXUtils.h"

// Shared by the whole class and not written on every path: DirectoryExists, for one, returns false
// for an invalid folder without touching it. A false result can therefore stand beside the code of
// an older query.
int32_t UUFileSystem::errorCode = 0;

namespace {

// Entries asked of the catalog at once; the whole batch lives on the stack.
constexpr uint32_t cBatchSize = 113;
// Text encoding, node flags, attribute-modification date, Finder information, data sizes.
constexpr uint32_t cListingInfo = kFSCatInfoTextEncoding | kFSCatInfoNodeFlags | kFSCatInfoAttrMod |
                                  kFSCatInfoFinderInfo | kFSCatInfoDataSizes;
// The largest value a uint32_t holds; later times are clamped to it.
constexpr int64_t cLastTime = 4294967295LL;
// Folders deeper than this are taken for a broken parent chain.
constexpr int32_t cDeepestFolder = 4096;

// The two arrays run in parallel: infos[i] and names[i] describe the same entry, as the bulk call
// fills them.
struct ListingBatch {
    FSCatalogInfo infos[cBatchSize];
    FSEntryName names[cBatchSize];
};

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// ASCII. An empty text counts as ASCII.
bool IsASCII(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > 127)
            return false;
    return true;
}

// Clamps instead of wrapping: -5 gives 0, and 4294967296 gives 4294967295 rather than 0.
uint32_t SecondsSince2001(int64_t seconds) {
    if (seconds < 0)
        return 0;
    return seconds > cLastTime ? uint32_t(cLastTime) : uint32_t(seconds);
}

// False when the name is not ASCII, so that the entry is skipped.
bool FillEntry(const UUDirectory& folder, const FSCatalogInfo& info, const FSEntryName& name,
               UUDirectoryEntryInfo* entry) {
    if (!IsASCII(name.text))
        return false;
    *entry = UUDirectoryEntryInfo();
    entry->mFolder = folder;
    entry->mName = name.text;
    entry->mIsFile = (info.nodeFlags & kFSNodeIsDirectoryMask) == 0;
    // Folders keep the default codes, size and time, so a processor must look at mIsFile before it
    // uses them.
    if (entry->mIsFile) {
        entry->mCreationInfo.mCreator = info.finderInfo.fdCreator;
        entry->mCreationInfo.mType = info.finderInfo.fdType;
        entry->mDataSize = int64_t(info.dataLogicalSize);
        entry->mTime = SecondsSince2001(info.attributeModDate);
    }
    return true;
}

// Hands a batch's ASCII entries to the processor; false when it stopped.
bool DeliverBatch(const UUDirectory& folder, const ListingBatch& batch, uint32_t count,
                  UUDirectoryEntryProcessor& processor, bool* delivered) {
    // One entry is reused for the whole batch; FillEntry resets it before filling, so a folder
    // does not inherit the size or codes of the file before it.
    UUDirectoryEntryInfo entry;
    for (uint32_t i = 0; i < count; ++i) {
        if (!FillEntry(folder, batch.infos[i], batch.names[i], &entry))
            continue;
        *delivered = true;
        if (!processor.ProcessEntry(entry))
            return false;
    }
    return true;
}

// The folder's own spec: its parent and its name.
OSErr FolderSpec(const UUDirectory& folder, FSSpec* spec) {
    return FSMakeFSSpec(folder.GetVolume(), folder.GetDirectoryID(), "", spec);
}

} // namespace

bool UUFileSystem::IsAcceptableName(const UUFileSystemString<256>& name) {
    return IsValidEntryName(name.GetString());
}

// Each character is replaced at most once, so a:b/c becomes a/b:c, and a second call restores the
// first text. The length stays the same, which lets it work in place.
void UUFileSystem::SwapColonsAndSlashes(UUFileSystemString<256>* text) {
    for (char* c = text->GetBuffer(); *c; ++c)
        *c = *c == ':' ? '/' : *c == '/' ? ':' : *c;
}

bool UUFileSystem::GetSpecialDirectory(uint32_t kind, UUDirectory* folder) {
    FSVolumeRefNum volume = 0;
    int32_t dirID = 0;
    folder->SetInvalid();
    // The platform gives the volume first and the directory id second, while SetDirectory takes
    // them the other way round.
    errorCode = FindFolder(kOnSystemDisk, kind, kCreateFolder, &volume, &dirID);
    if (errorCode != noErr)
        return false;
    folder->SetDirectory(dirID, volume);
    return true;
}

bool UUFileSystem::GetTemporaryDirectory(UUDirectory* folder) {
    return GetSpecialDirectory(kTemporaryFolderType, folder);
}

bool UUFileSystem::GetSystemDirectory(UUDirectory* folder) {
    return GetSpecialDirectory(kSystemFolderType, folder);
}

bool UUFileSystem::GetDesktopDirectory(UUDirectory* folder) {
    return GetSpecialDirectory(kDesktopFolderType, folder);
}

bool UUFileSystem::GetPreferenceDirectory(UUDirectory* folder) {
    return GetSpecialDirectory(kPreferencesFolderType, folder);
}

bool UUFileSystem::GetApplication(UUDirectory* folder, UUFileSystemString<256>* name) {
    FSSpec executable;
    char processName[256];
    folder->SetInvalid();
    *name = "";
    errorCode = GetApplicationFile(&executable, processName);
    if (errorCode != noErr)
        return false;
    // The spec's parent id is the folder that holds the executable, so no further lookup is
    // needed.
    folder->SetDirectory(executable.parID, executable.vRefNum);
    *name = processName;
    return true;
}

// Goes one level up from the executable's folder and down again: from Contents/MacOS to Contents,
// then to Contents/Resources. An executable in a volume's root has no valid parent and fails here.
bool UUFileSystem::GetApplicationDirectory(UUDirectory* folder) {
    UUDirectory executableFolder;
    UUDirectory bundle;
    UUFileSystemString<256> name;
    folder->SetInvalid();
    if (!GetApplication(&executableFolder, &name))
        return false;
    if (!GetDirectoryNameAndParent(executableFolder, &name, &bundle) || !bundle.IsValid())
        return false;
    return GetSubDirectory(bundle, "Resources", folder);
}

bool UUFileSystem::DirectoryExists(const UUDirectory& folder) {
    if (!folder.IsValid())
        return false;
    FSSpec spec;
    errorCode = FolderSpec(folder, &spec);
    return errorCode == noErr;
}

bool UUFileSystem::IsRootDirectory(const UUDirectory& folder) {
    // Existence is tested first, since the root's directory id alone would also match on a volume
    // that cannot be reached.
    return DirectoryExists(folder) && folder.GetDirectoryID() == UUDirectory::cRootDirectoryID;
}

bool UUFileSystem::GetDirectoryNameAndParent(const UUDirectory& folder,
                                             UUFileSystemString<256>* name, UUDirectory* parent) {
    FSSpec spec;
    *name = "";
    parent->SetInvalid();
    if (!folder.IsValid())
        return false;
    errorCode = FolderSpec(folder, &spec);
    if (errorCode != noErr)
        return false;
    *name = spec.name;
    // For a root the parent stays invalid but the call still succeeds, so callers that climb must
    // test the parent or recognise the root themselves.
    if (spec.parID != UUDirectory::cRootParentID)
        parent->SetDirectory(spec.parID, spec.vRefNum);
    return true;
}

bool UUFileSystem::GetSubDirectory(const UUDirectory& parent, const UUFileSystemString<256>& name,
                                   UUDirectory* sub) {
    FSSpec spec;
    FSCatalogInfo info;
    sub->SetInvalid();
    errorCode = FSMakeFSSpec(parent.GetVolume(), parent.GetDirectoryID(), name.GetString(), &spec);
    if (errorCode == noErr)
        errorCode = FSGetCatalogInfo(&spec, kFSCatInfoNodeFlags | kFSCatInfoNodeID, &info);
    if (errorCode != noErr)
        return false;
    // The lookup also finds files, so one with the wanted name is turned into a
    // directory-not-found error, and sub stays invalid.
    if (!(info.nodeFlags & kFSNodeIsDirectoryMask)) {
        errorCode = dirNFErr;
        return false;
    }
    sub->SetDirectory(info.nodeID, parent.GetVolume());
    return true;
}

bool UUFileSystem::CreateDirectory(const UUDirectory& parent, const UUFileSystemString<256>& name,
                                   UUDirectory* sub) {
    FSSpec spec;
    int32_t created = 0;
    sub->SetInvalid();
    errorCode = FSMakeFSSpec(parent.GetVolume(), parent.GetDirectoryID(), name.GetString(), &spec);
    // The codes change meaning here: finding an item is the failure, and fnfErr, a free name in an
    // existing parent, is the case that lets the folder be made. Other codes are passed on as they
    // are.
    if (errorCode == noErr)
        errorCode = dupFNErr;
    else if (errorCode == fnfErr)
        errorCode = FSpDirCreate(&spec, &created);
    if (errorCode != noErr)
        return false;
    sub->SetDirectory(created, parent.GetVolume());
    return true;
}

bool UUFileSystem::GetVolumeOfDirectory(const UUDirectory& folder,
                                        UUFileSystemString<256>* volumeName) {
    UUDirectory current = folder;
    UUDirectory parent;
    *volumeName = "";
    for (int32_t depth = 0; depth < cDeepestFolder; ++depth) {
        // Asked before the climb, because the name just read is the volume's only when current is
        // the root. For Volume:A:B: the loop reads B, then A, then Volume, each overwriting
        // volumeName, and stops there.
        bool isRoot = IsRootDirectory(current);
        if (!GetDirectoryNameAndParent(current, volumeName, &parent))
            return false;
        if (isRoot)
            return true;
        current = parent;
    }
    *volumeName = "";
    return false;
}

bool UUFileSystem::GetVolumeEntries(UUVolumeEntryProcessor& processor) {
    // Volume indexes start at 1, and nsvErr marks the end of the list rather than a failure. The
    // codes met here are not recorded in errorCode.
    for (int32_t index = 1;; ++index) {
        UUVolumeEntryInfo volume;
        FSVolumeRefNum ref = 0;
        char name[256];
        OSErr error = FSGetVolumeInfo(index, &ref, name);
        if (error == nsvErr)
            return true;
        if (error != noErr)
            return false;
        volume.mRootDirectory.SetDirectory(UUDirectory::cRootDirectoryID, ref);
        volume.mName = name;
        if (!processor.ProcessEntry(volume))
            return false;
    }
}

bool UUFileSystem::GetRootDirectoryOfVolume(const UUFileSystemString<256>& name,
                                            UUDirectory* root) {
    UUMatchVolumeName match;
    match.Prepare(name);
    // The result is not used, since false can also mean that the processor stopped the walk; the
    // folder it holds afterwards decides.
    GetVolumeEntries(match);
    *root = match.GetFoundDirectory();
    return root->IsValid();
}

bool UUFileSystem::GetDirectoryEntries(const UUDirectory& folder,
                                       UUDirectoryEntryProcessor& processor) {
    FSIterator iterator = nullptr;
    if (!folder.IsValid() ||
        FSOpenIterator(folder.GetVolume(), folder.GetDirectoryID(), &iterator) != noErr)
        return false;
    ListingBatch batch;
    bool delivered = false;
    bool result = false;
    for (;;) {
        uint32_t count = 0;
        // A folder of 150 entries needs at least two calls, as one returns 113 at most. The
        // iterator keeps the place between them.
        OSErr error = FSGetCatalogInfoBulk(iterator, cBatchSize, &count, cListingInfo, batch.infos,
                                           batch.names);
        if (error != noErr && error != errFSNoMoreItems)
            break;
        // The end-of-list code may come together with the last entries, so they are delivered
        // before that code is examined.
        if (!DeliverBatch(folder, batch, count, processor, &delivered))
            break;
        if (error == errFSNoMoreItems) {
            // A folder whose names are all non-ASCII is reported like an empty one, because
            // skipped entries do not set delivered.
            result = delivered;
            break;
        }
    }
    // Every way out of the loop is a break, not a return, so that the iterator is closed here.
    FSCloseIterator(iterator);
    return result;
}

bool UUFileSystem::BuildPOSIXPath(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                  UUFileSystemString<256>* posix) {
    // The steps below may record codes of their own; restoring the old one keeps callers such as
    // FileExists from disturbing what an earlier query left.
    int32_t savedCode = errorCode;
    UUFileSystemString<256> path;
    bool built = IsAcceptableName(name) && BuildPathName(&path, folder, name) &&
                 MacOSXUtils::ConvertHFSPathToPOSIX(path, *posix, false);
    errorCode = savedCode;
    return built;
}

bool UUFileSystem::FileExists(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    UUFileSystemString<256> posix;
    if (!folder.IsValid() || !name.GetString()[0])
        return false;
    return BuildPOSIXPath(folder, name, &posix) && FileExistsAtPath(posix.GetString());
}

bool UUFileSystem::IsFileReadOnly(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    UUFileSystemString<256> posix;
    if (!folder.IsValid() || !name.GetString()[0] || !BuildPOSIXPath(folder, name, &posix))
        return false;
    // Both tests are needed: a file that can be neither read nor written is not reported as
    // read-only, nor is one that is missing.
    return IsReadableFileAtPath(posix.GetString()) && !IsWritableFileAtPath(posix.GetString());
}

bool UUFileSystem::GetFileSize(const UUDirectory& folder, const UUFileSystemString<256>& name,
                               int64_t* size) {
    *size = -1;
    // When this fails, size stays -1 and errorCode keeps its earlier value.
    if (!FileExists(folder, name))
        return false;
    FSSpec spec = BuildFSSpec(folder, name);
    FSCatalogInfo info;
    errorCode = FSGetCatalogInfo(&spec, kFSCatInfoNodeFlags | kFSCatInfoDataSizes, &info);
    if (errorCode != noErr)
        return false;
    // FileExists accepts folders too, so they are turned away here with notAFileErr.
    if (info.nodeFlags & kFSNodeIsDirectoryMask) {
        errorCode = notAFileErr;
        return false;
    }
    *size = int64_t(info.dataLogicalSize);
    return true;
}

bool UUFileSystem::GetFileCreationInfo(const UUDirectory& folder,
                                       const UUFileSystemString<256>& name,
                                       UUFileCreationInfo* info) {
    FSSpec spec = BuildFSSpec(folder, name);
    FInfo finderInfo;
    *info = UUFileCreationInfo();
    errorCode = FSpGetFInfo(&spec, &finderInfo);
    if (errorCode != noErr)
        return false;
    info->mCreator = finderInfo.fdCreator;
    info->mType = finderInfo.fdType;
    return true;
}

bool UUFileSystem::Rename(const UUDirectory& folder, const UUFileSystemString<256>& oldName,
                          const UUFileSystemString<256>& newName) {
    UUFileSystemString<256> from;
    UUFileSystemString<256> to;
    // Both paths are built before anything moves, so an unacceptable new name leaves the item
    // untouched. The result of the move is returned but not recorded in errorCode.
    if (!BuildPOSIXPath(folder, oldName, &from) || !BuildPOSIXPath(folder, newName, &to))
        return false;
    return MovePath(from.GetString(), to.GetString()) == noErr;
}

bool UUFileSystem::Delete(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    UUFileSystemString<256> posix;
    // An unacceptable name is refused while the path is built, so it never reaches the removal.
    if (!BuildPOSIXPath(folder, name, &posix) || !IsDeletableFileAtPath(posix.GetString()))
        return false;
    return RemoveFileAtPath(posix.GetString()) == noErr;
}

FSSpec UUFileSystem::BuildFSSpec(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    FSSpec spec;
    // The result is dropped because a missing file is an ordinary case: UUFile builds the spec of
    // a file it is about to create this way. Callers learn of a problem from the call they make
    // with the spec.
    FSMakeFSSpec(folder.GetVolume(), folder.GetDirectoryID(), name.GetString(), &spec);
    return spec;
}

void UUFileSystem::ParseFSSpec(const FSSpec& spec, UUDirectory* folder,
                               UUFileSystemString<256>* name) {
    // A volume's root is described by its parent id and the volume's name. It becomes the root
    // folder with an empty name, so the volume's name is not taken for a file's.
    if (spec.parID == UUDirectory::cRootParentID) {
        folder->SetDirectory(UUDirectory::cRootDirectoryID, spec.vRefNum);
        *name = "";
        return;
    }
    folder->SetDirectory(spec.parID, spec.vRefNum);
    *name = spec.name;
}
