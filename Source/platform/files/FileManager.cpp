// The File Manager stand-in over POSIX: the volume and directory-id tables, the volumes' walk,
// specs, colon and POSIX path conversions, special folders and the path services. Catalog
// queries and listings are in FileManagerCatalog.cpp, forks and reads in FileManagerForks.cpp.
#include "FileManager.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "FileManagerInternal.h"

using namespace FileManagerInternal;

namespace FileManagerInternal {

// The state is built on the first call, so code that runs during static initialization can use it
// too.
State& TheState() {
    static State state;
    return state;
}

// An installed source wins; with none set, the mount table serves. The installed source is
// borrowed through a plain pointer, so it must outlive its use here.
VolumeSource& Source() {
    static MountTableVolumes mountTable;
    VolumeSource* source = TheState().source;
    return source ? *source : mountTable;
}

// Rebuilds the mounted list from the source but keeps the known volumes, matched by mount point. A
// volume that goes and comes back at the same place therefore has its old reference number and its
// directory ids still fit.
void RefreshVolumes() {
    State& state = TheState();
    state.mounted.clear();
    for (const MountedVolume& mounted : Source().GetVolumes()) {
        auto known = std::find_if(state.known.begin(), state.known.end(), [&](const Volume& v) {
            return v.mountPoint == mounted.mountPoint;
        });
        if (known == state.known.end()) {
            // Numbers run downwards from the table size: the first volume gets -1, the second -2.
            // They stay unique because entries are not removed one by one; SetVolumeSource drops
            // the whole table.
            FSVolumeRefNum ref = FSVolumeRefNum(-int32_t(state.known.size()) - 1);
            state.known.push_back({ref, mounted.name, mounted.mountPoint});
            known = state.known.end() - 1;
        }
        known->name = mounted.name;
        // Two mounts on one mount point share a known entry, so the number is listed once.
        if (std::find(state.mounted.begin(), state.mounted.end(), known->ref) ==
            state.mounted.end())
            state.mounted.push_back(known->ref);
    }
}

// Searches the known volumes, mounted or not; null for an unknown number. The result points into
// the table, which RefreshVolumes may extend and SetVolumeSource empties, so don't keep it across
// those calls.
const Volume* VolumeOfRef(FSVolumeRefNum ref) {
    for (const Volume& volume : TheState().known)
        if (volume.ref == ref)
            return &volume;
    return nullptr;
}

// Ignores case, and the first match in the source's order wins when two volumes have the same
// name.
const Volume* MountedVolumeNamed(const std::string& name) {
    RefreshVolumes();
    for (FSVolumeRefNum ref : TheState().mounted) {
        const Volume* volume = VolumeOfRef(ref);
        if (strcasecmp(volume->name.c_str(), name.c_str()) == 0)
            return volume;
    }
    return nullptr;
}

bool IsPathPrefix(const std::string& prefix, const std::string& path) {
    if (prefix == "/")
        return true;
    // The character after the prefix must be a separator or the end: "/mnt/a" is a prefix of
    // "/mnt/a/b" but not of "/mnt/ab".
    return path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// The mounted volume whose mount point is the longest prefix of a canonical path, and the
// path relative to it.
const Volume* MountedVolumeOfPath(const std::string& path, std::string* relative) {
    RefreshVolumes();
    const Volume* best = nullptr;
    for (FSVolumeRefNum ref : TheState().mounted) {
        const Volume* volume = VolumeOfRef(ref);
        if (IsPathPrefix(volume->mountPoint, path) &&
            (!best || volume->mountPoint.size() > best->mountPoint.size()))
            best = volume;
    }
    if (best) {
        // Skips the mount point and the separator after it. For "/mnt/disk" (9 characters) skip is
        // 10, so "/mnt/disk/a/b" gives "a/b", and "/mnt/disk" itself gives the empty path that
        // stands for the root. "/" already ends in its separator, hence 1.
        size_t skip = best->mountPoint == "/" ? 1 : best->mountPoint.size() + 1;
        *relative = skip < path.size() ? path.substr(skip) : std::string();
    }
    return best;
}

// An empty part adds no separator, so a root's empty relative path can be joined on either side.
// "/" gets no second slash.
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (name.empty())
        return folder;
    if (folder.empty())
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// A path without a slash lies directly in the root, whose relative path is empty.
std::string ParentOf(const std::string& relative) {
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string LastComponentOf(const std::string& relative) {
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// The id stands for a path on a volume, and the disk is not consulted: callers that need the
// folder to exist check that first. The counter is shared by the volumes, so two folders on
// different volumes get different ids, apart from the roots.
int32_t DirectoryIDOf(FSVolumeRefNum ref, const std::string& relative) {
    if (relative.empty())
        return fsRtDirID;
    State& state = TheState();
    auto found = state.directoryOfPath.find({ref, relative});
    if (found != state.directoryOfPath.end())
        return found->second;
    int32_t id = state.nextDirectoryID++;
    // Both maps are written together, since RelativePathOf must be able to undo every id handed
    // out here.
    state.directoryOfPath[{ref, relative}] = id;
    state.pathOfDirectory[{ref, id}] = relative;
    return id;
}

// False for an id that was not handed out. The root is answered here because DirectoryIDOf does
// not put it in the maps.
bool RelativePathOf(FSVolumeRefNum ref, int32_t dirID, std::string* relative) {
    if (dirID == fsRtDirID) {
        relative->clear();
        return true;
    }
    State& state = TheState();
    auto found = state.pathOfDirectory.find({ref, dirID});
    if (found == state.pathOfDirectory.end())
        return false;
    *relative = found->second;
    return true;
}

OSErr FolderItem(FSVolumeRefNum ref, int32_t dirID, Item* folder) {
    folder->volume = VolumeOfRef(ref);
    if (!folder->volume)
        return nsvErr;
    if (!RelativePathOf(ref, dirID, &folder->relative))
        return dirNFErr;
    folder->path = JoinPath(folder->volume->mountPoint, folder->relative);
    return noErr;
}

// Turns a spec into a volume, a relative path and a full path without looking at the disk, so the
// item may be missing. For a root the name is ignored and the volume number decides.
OSErr SpecItem(const FSSpec* spec, Item* item) {
    if (spec->parID == fsRtParID) {
        item->volume = VolumeOfRef(spec->vRefNum);
        if (!item->volume)
            return nsvErr;
        item->relative.clear();
        item->path = item->volume->mountPoint;
        return noErr;
    }
    // Must come before the joins: a name with '/' or ".." would lead to an item outside the
    // folder.
    if (!IsValidEntryName(spec->name))
        return bdNamErr;
    OSErr error = FolderItem(spec->vRefNum, spec->parID, item);
    if (error != noErr)
        return error;
    item->relative = JoinPath(item->relative, spec->name);
    item->path = JoinPath(item->path, spec->name);
    return noErr;
}

// stat, falling back to the link itself for a link that leads nowhere.
int StatItem(int folder, const char* path, struct stat* status) {
    // Returns 0 or an errno value, not -1. The second attempt lets a dangling link count as an
    // existing item, so it can still be listed, named or removed.
    if (fstatat(folder, path, status, 0) == 0)
        return 0;
    if (fstatat(folder, path, status, AT_SYMLINK_NOFOLLOW) == 0)
        return 0;
    return errno;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    return StatItem(AT_FDCWD, path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void FillSpec(FSVolumeRefNum ref, int32_t parID, const std::string& name, FSSpec* spec) {
    spec->vRefNum = ref;
    spec->parID = parID;
    // A name of more than 255 bytes is cut to leave room for the terminator.
    size_t length = std::min(name.size(), sizeof(spec->name) - 1);
    std::memcpy(spec->name, name.data(), length);
    spec->name[length] = 0;
}

// The spec of a folder known by its relative path.
void FolderSpec(const Volume& volume, const std::string& relative, FSSpec* spec) {
    // For "a/b" the spec is the id of "a" with the name "b"; for "a" the parent is the root, id 2.
    // Naming a folder may thus give its parent a new id.
    if (relative.empty())
        FillSpec(volume.ref, fsRtParID, volume.name, spec);
    else
        FillSpec(volume.ref, DirectoryIDOf(volume.ref, ParentOf(relative)),
                 LastComponentOf(relative), spec);
}

// One pass swaps both ways, so applying it twice restores the text.
std::string SwapColonsAndSlashes(std::string text) {
    for (char& c : text)
        c = c == ':' ? '/' : c == '/' ? ':' : c;
    return text;
}

// The volume and the Linux names of an absolute colon path.
OSErr ParseHFSPath(const char* hfs, const Volume** volume, std::vector<std::string>* names) {
    const char* colon = std::strchr(hfs, ':');
    if (!colon || colon == hfs)
        return bdNamErr;
    *volume = MountedVolumeNamed(std::string(hfs, colon));
    if (!*volume)
        return nsvErr;
    names->clear();
    const char* start = colon + 1;
    while (*start) {
        const char* end = std::strchr(start, ':');
        // Swapped before the check, because a '/' is legal in a colon path and becomes a ':' that
        // the check accepts.
        std::string name = SwapColonsAndSlashes(end ? std::string(start, end) : start);
        if (!IsValidEntryName(name.c_str()))
            return bdNamErr;
        names->push_back(name);
        start = end ? end + 1 : start + std::strlen(start);
    }
    return noErr;
}

// Joins the first count names; count must not exceed the number of names. One less than the number
// gives the path of the parent folder.
std::string JoinNames(const std::vector<std::string>& names, size_t count) {
    std::string relative;
    for (size_t i = 0; i < count; ++i)
        relative = JoinPath(relative, names[i]);
    return relative;
}

// A POSIX path without repeated or final separators; false for a relative path or one with
// "." or ".." components.
bool CanonicalPOSIXPath(const char* posix, std::string* canonical) {
    if (posix[0] != '/')
        return false;
    *canonical = "/";
    const char* start = posix;
    while (*start) {
        while (*start == '/')
            ++start;
        const char* end = std::strchr(start, '/');
        std::string name = end ? std::string(start, end) : std::string(start);
        start = end ? end : start + std::strlen(start);
        // Empty after final slashes, or for "/" itself.
        if (name.empty())
            continue;
        if (name == "." || name == "..")
            return false;
        *canonical = JoinPath(*canonical, name);
    }
    return true;
}

OSErr CopyOut(const std::string& text, char* destination, int32_t capacity) {
    // The terminator needs a byte as well: 255 bytes fit in a capacity of 256, 256 do not. On
    // failure the destination is left untouched.
    if (text.size() >= size_t(capacity))
        return bdNamErr;
    std::memcpy(destination, text.c_str(), text.size() + 1);
    return noErr;
}

// A relative value counts as unset, since the callers need an absolute path.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

// An empty result means that there is no such folder, either because the kind is unknown or
// because HOME is needed and unset.
std::string SpecialFolderPath(OSType folderType) {
    std::string home = Environment("HOME");
    switch (folderType) {
    case kTemporaryFolderType:
        return Environment("TMPDIR").empty() ? "/tmp" : Environment("TMPDIR");
    case kSystemFolderType:
        return "/usr";
    case kDesktopFolderType:
        return home.empty() ? "" : home + "/Desktop";
    case kPreferencesFolderType:
        if (!Environment("XDG_CONFIG_HOME").empty())
            return Environment("XDG_CONFIG_HOME");
        return home.empty() ? "" : home + "/.config";
    default:
        return "";
    }
}

} // namespace FileManagerInternal

// Directory ids and volume numbers start over, so those handed out before the call no longer hold.
// The previous source is returned for the caller to put back; null selects the mount table.
VolumeSource* SetVolumeSource(VolumeSource* source) {
    State& state = TheState();
    VolumeSource* previous = state.source;
    state.source = source;
    state.known.clear();
    state.mounted.clear();
    state.pathOfDirectory.clear();
    state.directoryOfPath.clear();
    state.nextDirectoryID = cFirstDirectoryID;
    return previous;
}

ExtendedAttributes* SetExtendedAttributes(ExtendedAttributes* attributes) {
    ExtendedAttributes* previous = TheState().attributes;
    TheState().attributes = attributes;
    return previous;
}

FileManagerFaults* SetFileManagerFaults(FileManagerFaults* faults) {
    FileManagerFaults* previous = TheState().faults;
    TheState().faults = faults;
    return previous;
}

bool IsValidEntryName(const char* name) {
    if (!name || !name[0] || std::strchr(name, '/'))
        return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    // The limit counts bytes, not characters, so a UTF-8 name with accents reaches it sooner.
    return std::strlen(name) <= cMaximumNameLength;
}

// ENOENT is a missing item, whereas ENOTDIR means that a folder on the way is not one, hence
// dirNFErr. Unlisted values become ioErr.
OSErr OSErrFromErrno(int error) {
    switch (error) {
    case 0:
        return noErr;
    case ENOENT:
        return fnfErr;
    case ENOTDIR:
        return dirNFErr;
    case EEXIST:
    case ENOTEMPTY:
        return dupFNErr;
    case EACCES:
    case EPERM:
        return permErr;
    case EROFS:
        return vLckdErr;
    case ENOSPC:
    case EDQUOT:
        return dskFulErr;
    case EMFILE:
    case ENFILE:
        return tmfoErr;
    case ENAMETOOLONG:
    case EILSEQ:
        return bdNamErr;
    case EISDIR:
        return notAFileErr;
    case EBUSY:
    case ETXTBSY:
        return fBsyErr;
    case EBADF:
        return rfNumErr;
    case EINVAL:
    case EFBIG:
    case EOVERFLOW:
        return paramErr;
    case ENOMEM:
        return memFullErr;
    default:
        return ioErr;
    }
}

OSErr FSGetVolumeInfo(int32_t volumeIndex, FSVolumeRefNum* volume, char* name) {
    // Index 1 starts an enumeration and takes a new list; later indexes use the list as it stands,
    // so counting upwards does not itself reshuffle it.
    if (volumeIndex == 1 || TheState().mounted.empty())
        RefreshVolumes();
    const std::vector<FSVolumeRefNum>& mounted = TheState().mounted;
    if (volumeIndex < 1 || size_t(volumeIndex) > mounted.size())
        return nsvErr;
    const Volume* found = VolumeOfRef(mounted[size_t(volumeIndex) - 1]);
    *volume = found->ref;
    if (name)
        CopyOut(found->name.substr(0, cMaximumNameLength), name, 256);
    return noErr;
}

OSErr FSMakeFSSpec(FSVolumeRefNum volume, int32_t dirID, const char* name, FSSpec* spec) {
    // Filled before the checks, so the caller has a spec even when an error is returned.
    FillSpec(volume, dirID, name ? name : "", spec);
    Item folder;
    OSErr error = FolderItem(volume, dirID, &folder);
    if (error != noErr)
        return error;
    if (!IsFolder(folder.path))
        return dirNFErr;
    // The folder itself is meant: the spec is rewritten as its parent's id and its own name, or as
    // the root form for a volume.
    if (!name || !name[0]) {
        FolderSpec(*folder.volume, folder.relative, spec);
        return noErr;
    }
    if (!IsValidEntryName(name))
        return bdNamErr;
    struct stat status;
    std::string path = JoinPath(folder.path, name);
    return StatItem(AT_FDCWD, path.c_str(), &status) == 0 ? OSErr(noErr) : fnfErr;
}

// The id is assigned after the folder is found on disk, so a failed lookup adds no id and leaves
// both results unset.
OSErr FSGetDirectoryOfPOSIXPath(const char* path, FSVolumeRefNum* volume, int32_t* dirID) {
    std::string canonical;
    std::string relative;
    if (!CanonicalPOSIXPath(path, &canonical))
        return bdNamErr;
    const Volume* found = MountedVolumeOfPath(canonical, &relative);
    if (!found)
        return nsvErr;
    struct stat status;
    int error = StatItem(AT_FDCWD, canonical.c_str(), &status);
    if (error != 0)
        return OSErrFromErrno(error);
    if (!S_ISDIR(status.st_mode))
        return dirNFErr;
    *volume = found->ref;
    *dirID = DirectoryIDOf(found->ref, relative);
    return noErr;
}

OSErr FindFolder(int16_t, OSType folderType, bool createFolder, FSVolumeRefNum* foundVolume,
                 int32_t* foundDirID) {
    std::string path = SpecialFolderPath(folderType);
    if (path.empty())
        return fnfErr;
    // A failed creation is not reported here: the lookup below then fails and gives the reason as
    // its own error.
    std::error_code ignored;
    if (createFolder)
        std::filesystem::create_directories(path, ignored);
    return FSGetDirectoryOfPOSIXPath(path.c_str(), foundVolume, foundDirID);
}

OSErr GetApplicationFile(FSSpec* executable, char* processName) {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return OSErrFromErrno(errno);
    // readlink does not terminate its result; the size passed to it keeps one byte free for this.
    path[length] = 0;
    std::string full(path);
    std::string name = LastComponentOf(full);
    // Keeps its final slash, so a program directly in "/" still has a folder; the lookup drops the
    // slash from longer paths.
    std::string folder = full.substr(0, full.size() - name.size());
    FSVolumeRefNum volume = 0;
    int32_t dirID = 0;
    OSErr error = FSGetDirectoryOfPOSIXPath(folder.c_str(), &volume, &dirID);
    if (error != noErr)
        return error;
    FillSpec(volume, dirID, name, executable);
    if (processName)
        CopyOut(name.substr(0, cMaximumNameLength), processName, 256);
    return noErr;
}

OSErr HFSPathToPOSIXPath(const char* hfs, char* posix, int32_t capacity) {
    const Volume* volume = nullptr;
    std::vector<std::string> names;
    OSErr error = ParseHFSPath(hfs, &volume, &names);
    if (error != noErr)
        return error;
    return CopyOut(JoinPath(volume->mountPoint, JoinNames(names, names.size())), posix, capacity);
}

OSErr POSIXPathToHFSPath(const char* posix, char* hfs, int32_t capacity) {
    std::string canonical;
    std::string relative;
    if (!CanonicalPOSIXPath(posix, &canonical))
        return bdNamErr;
    const Volume* volume = MountedVolumeOfPath(canonical, &relative);
    if (!volume)
        return nsvErr;
    std::string text = volume->name;
    // The one swap turns separators into colons and colons within names into slashes: "a:b/c" on
    // the volume disk becomes "disk:a/b:c". A root gives just the volume's name.
    if (!relative.empty())
        text += ":" + SwapColonsAndSlashes(relative);
    return CopyOut(text, hfs, capacity);
}

OSErr FSpGetPOSIXPath(const FSSpec* spec, char* path, int32_t capacity) {
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    // A capacity below 1 is refused before the cast, which would turn a negative value into a huge
    // one.
    if (capacity < 1 || item.path.size() >= size_t(capacity))
        return bdNamErr;
    std::memcpy(path, item.path.c_str(), item.path.size() + 1);
    return noErr;
}

// Follows links, so unlike StatItem it reports a dangling link as missing.
bool FileExistsAtPath(const char* path) {
    struct stat status;
    return stat(path, &status) == 0;
}

bool IsReadableFileAtPath(const char* path) {
    return access(path, R_OK) == 0;
}

bool IsWritableFileAtPath(const char* path) {
    return access(path, W_OK) == 0;
}

// Removing a file changes its folder, so the folder's write and search permissions decide, not the
// file's own. lstat makes a link to a folder count as a plain item.
bool IsDeletableFileAtPath(const char* path) {
    struct stat status;
    if (lstat(path, &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    std::string full(path);
    // Without a slash, npos + 1 wraps to 0 and the folder is empty, meaning the current one; "/a"
    // gives "/".
    std::string folder = full.substr(0, full.rfind('/') + 1);
    return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

OSErr MovePath(const char* from, const char* to) {
    // The kernel tests for the target and renames in one step, so a target created at the last
    // moment is not replaced.
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return noErr;
    // These two mean that the flag or the call is not supported; other errors are final.
    if (errno != EINVAL && errno != ENOSYS)
        return OSErrFromErrno(errno);
    // File systems without the no-replace flag: a hard link never replaces either.
    if (link(from, to) != 0)
        return OSErrFromErrno(errno);
    // Until this succeeds the item has both names; if it fails, both remain and the error is
    // returned.
    return unlink(from) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}

OSErr RemoveFileAtPath(const char* path) {
    struct stat status;
    // lstat, so that a link to a folder is removed as a link and its target stays.
    if (lstat(path, &status) != 0)
        return OSErrFromErrno(errno);
    if (S_ISDIR(status.st_mode))
        return notAFileErr;
    return unlink(path) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}
