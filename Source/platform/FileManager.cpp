// The File Manager stand-in over POSIX: the volume and directory-id tables, catalog
// queries, bulk listings, data forks, type and creator codes and path conversions.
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

namespace {

// Seconds between 1 January 1970 and 1 January 2001.
constexpr int64_t cUnixToAbsoluteOffset = 978307200;
// Folders other than roots are numbered from here, as the Mac numbers them.
constexpr int32_t cFirstDirectoryID = 16;
constexpr int16_t cLastForkRefNum = 32767;
constexpr uint32_t cUTF8Encoding = 0x08000100;
// Linux lets ordinary processes set attributes on their own files only under the "user." prefix,
// so both names need it.
constexpr const char* cTypeAttribute = "user.mac.type";
constexpr const char* cCreatorAttribute = "user.mac.creator";
constexpr size_t cMaximumNameLength = 255;

// A volume is recognised by its mount point; the name may change at a refresh while ref stays the
// same.
struct Volume {
    FSVolumeRefNum ref;
    std::string name;
    std::string mountPoint;
};

// The attributes of the real file system. Get succeeds only when the stored value has exactly the
// wanted size, so a shorter or longer one counts as absent.
class RealExtendedAttributes : public ExtendedAttributes {
public:
    bool Get(const char* path, const char* name, void* value, size_t size) override {
        return getxattr(path, name, value, size) == ssize_t(size);
    }
    bool Set(const char* path, const char* name, const void* value, size_t size) override {
        return setxattr(path, name, value, size, 0) == 0;
    }
};

// An open data fork. The path is kept beside the descriptor so that an injected fault can be
// chosen by file.
struct Fork {
    int descriptor;
    std::string path;
};

using DirectoryKey = std::pair<FSVolumeRefNum, int32_t>;
using PathKey = std::pair<FSVolumeRefNum, std::string>;

// The one record behind all calls here. The three pointers are borrowed and may be null: null
// means the mount table, the real attributes and no faults. The two directory maps are inverses of
// each other and must change together.
struct State {
    VolumeSource* source = nullptr;
    ExtendedAttributes* attributes = nullptr;
    FileManagerFaults* faults = nullptr;
    std::vector<Volume> known;           // every volume seen, in order of first sight
    std::vector<FSVolumeRefNum> mounted; // the last listing, in the platform's order
    std::map<DirectoryKey, std::string> pathOfDirectory; // paths relative to the mount point
    std::map<PathKey, int32_t> directoryOfPath;
    int32_t nextDirectoryID = cFirstDirectoryID;
    std::map<int16_t, Fork> forks; // by reference number
};

// A function's static is built at first use, so the state is ready even for a call made while
// other globals are being constructed.
State& TheState() {
    static State state;
    return state;
}

// Asks the state at each call, so a source set later takes effect at once and null falls back to
// the mount table.
VolumeSource& Source() {
    static MountTableVolumes mountTable;
    VolumeSource* source = TheState().source;
    return source ? *source : mountTable;
}

ExtendedAttributes& Attributes() {
    static RealExtendedAttributes real;
    ExtendedAttributes* attributes = TheState().attributes;
    return attributes ? *attributes : real;
}

// ---- Volumes and directory ids ----

void RefreshVolumes() {
    // Only the mounted list is rebuilt. Records in known stay after an unmount, so a volume that
    // returns at the same mount point gets its old reference number and its directory ids still
    // hold.
    State& state = TheState();
    state.mounted.clear();
    for (const MountedVolume& mounted : Source().GetVolumes()) {
        auto known = std::find_if(state.known.begin(), state.known.end(), [&](const Volume& v) {
            return v.mountPoint == mounted.mountPoint;
        });
        if (known == state.known.end()) {
            // Numbers run downwards from -1: with two volumes known, the third gets -2 - 1 = -3.
            // As known only grows until the source is replaced, no number is given twice.
            FSVolumeRefNum ref = FSVolumeRefNum(-int32_t(state.known.size()) - 1);
            state.known.push_back({ref, mounted.name, mounted.mountPoint});
            known = state.known.end() - 1;
        }
        known->name = mounted.name;
        // A source may list one mount point more than once; the volume is still listed a single
        // time.
        if (std::find(state.mounted.begin(), state.mounted.end(), known->ref) ==
            state.mounted.end())
            state.mounted.push_back(known->ref);
    }
}

// Searches known, not mounted, so an unmounted volume is still found. The pointer leads into the
// known vector and holds only until a refresh adds a volume or the source is replaced.
const Volume* VolumeOfRef(FSVolumeRefNum ref) {
    for (const Volume& volume : TheState().known)
        if (volume.ref == ref)
            return &volume;
    return nullptr;
}

// Refreshes first, so a disk plugged in a moment ago is found. Case is ignored, and of two volumes
// with the same name the first listed wins.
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
    // The character after the prefix must be a separator or the end: "/media/a" is a prefix of
    // "/media/a/x" but not of "/media/ab".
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
        // The longest mount point wins because mounts nest: for "/media/disk/x" both "/" and
        // "/media/disk" match, and the file lives on the second.
        if (IsPathPrefix(volume->mountPoint, path) &&
            (!best || volume->mountPoint.size() > best->mountPoint.size()))
            best = volume;
    }
    if (best) {
        // Skips the mount point and the slash after it. For "/media/disk" (11 characters) and
        // "/media/disk/a/b" the skip is 12 and leaves "a/b"; for the mount point itself the skip
        // lies past the end and the relative path is empty.
        size_t skip = best->mountPoint == "/" ? 1 : best->mountPoint.size() + 1;
        *relative = skip < path.size() ? path.substr(skip) : std::string();
    }
    return best;
}

// An empty part adds no separator, so the empty relative path of a volume's root joins to the
// mount point itself, and a folder "/" does not give "//".
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (name.empty())
        return folder;
    if (folder.empty())
        return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The parent of a name directly in the root is the empty path, which DirectoryIDOf turns into the
// root's id.
std::string ParentOf(const std::string& relative) {
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

std::string LastComponentOf(const std::string& relative) {
    size_t slash = relative.rfind('/');
    return slash == std::string::npos ? relative : relative.substr(slash + 1);
}

// Gives a folder its id at first request and the same id from then on. The root is never stored.
// The counter is shared by all volumes, and ids follow the path text, so a renamed folder gets a
// new one.
int32_t DirectoryIDOf(FSVolumeRefNum ref, const std::string& relative) {
    if (relative.empty())
        return fsRtDirID;
    State& state = TheState();
    auto found = state.directoryOfPath.find({ref, relative});
    if (found != state.directoryOfPath.end())
        return found->second;
    int32_t id = state.nextDirectoryID++;
    // Both maps are filled together; with only one of them an id handed out here could not be
    // turned back into a path by RelativePathOf.
    state.directoryOfPath[{ref, relative}] = id;
    state.pathOfDirectory[{ref, id}] = relative;
    return id;
}

// The inverse of DirectoryIDOf. Only the root and ids already handed out for this volume are
// known; for others the result is false and relative is left as it was.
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

// An item of a volume: its absolute path and its path relative to the mount point.
struct Item {
    const Volume* volume = nullptr;
    std::string relative;
    std::string path;
};

// Works from the tables alone and does not touch the disk, so noErr does not mean that the folder
// still exists.
OSErr FolderItem(FSVolumeRefNum ref, int32_t dirID, Item* folder) {
    folder->volume = VolumeOfRef(ref);
    if (!folder->volume)
        return nsvErr;
    if (!RelativePathOf(ref, dirID, &folder->relative))
        return dirNFErr;
    folder->path = JoinPath(folder->volume->mountPoint, folder->relative);
    return noErr;
}

OSErr SpecItem(const FSSpec* spec, Item* item) {
    // The parent id fsRtParID names the volume itself; the spec's name is not looked at, so a spec
    // made before the volume was renamed still leads to it.
    if (spec->parID == fsRtParID) {
        item->volume = VolumeOfRef(spec->vRefNum);
        if (!item->volume)
            return nsvErr;
        item->relative.clear();
        item->path = item->volume->mountPoint;
        return noErr;
    }
    // Checked before joining, since a name with a slash or ".." would lead out of the parent
    // folder.
    if (!IsValidEntryName(spec->name))
        return bdNamErr;
    OSErr error = FolderItem(spec->vRefNum, spec->parID, item);
    if (error != noErr)
        return error;
    // FolderItem has filled in the folder; the item's name is now added to both paths so that they
    // keep naming the same thing.
    item->relative = JoinPath(item->relative, spec->name);
    item->path = JoinPath(item->path, spec->name);
    return noErr;
}

// stat, falling back to the link itself for a link that leads nowhere.
int StatItem(int folder, const char* path, struct stat* status) {
    // The folder descriptor matters only for a relative path; callers with an absolute path pass
    // AT_FDCWD. The result is 0 or an errno value, not -1.
    if (fstatat(folder, path, status, 0) == 0)
        return 0;
    if (fstatat(folder, path, status, AT_SYMLINK_NOFOLLOW) == 0)
        return 0;
    return errno;
}

bool IsFolder(const std::string& path) {
    struct stat status;
    // Links are followed, so a link to a folder counts as a folder.
    return StatItem(AT_FDCWD, path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void FillSpec(FSVolumeRefNum ref, int32_t parID, const std::string& name, FSSpec* spec) {
    spec->vRefNum = ref;
    spec->parID = parID;
    // Keeps one byte for the closing zero; a name longer than the buffer is cut, not refused.
    size_t length = std::min(name.size(), sizeof(spec->name) - 1);
    std::memcpy(spec->name, name.data(), length);
    spec->name[length] = 0;
}

// The spec of a folder known by its relative path.
void FolderSpec(const Volume& volume, const std::string& relative, FSSpec* spec) {
    // The root has no parent folder, so its spec is the volume's name under fsRtParID, the form
    // SpecItem recognises. For "DCIM/100" the spec is "100" with the id of "DCIM", which is
    // assigned here if it is new.
    if (relative.empty())
        FillSpec(volume.ref, fsRtParID, volume.name, spec);
    else
        FillSpec(volume.ref, DirectoryIDOf(volume.ref, ParentOf(relative)),
                 LastComponentOf(relative), spec);
}

// ---- Type and creator codes ----

OSType ReadCode(const std::string& path, const char* attribute) {
    // The code is stored highest byte first, whatever the processor's order, so 0x41424344 is the
    // bytes "ABCD". A file without the attribute reads as kUnknownType.
    unsigned char bytes[4];
    if (!Attributes().Get(path.c_str(), attribute, bytes, sizeof bytes))
        return kUnknownType;
    return OSType(bytes[0]) << 24 | OSType(bytes[1]) << 16 | OSType(bytes[2]) << 8 | bytes[3];
}

void WriteCode(const std::string& path, const char* attribute, OSType code) {
    unsigned char bytes[4] = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8),
                              uint8_t(code)};
    // The result is dropped: on a file system without user attributes the file is still created,
    // and its codes later read as unknown.
    Attributes().Set(path.c_str(), attribute, bytes, sizeof bytes);
}

FInfo ReadFinderInfo(const std::string& path) {
    return {ReadCode(path, cTypeAttribute), ReadCode(path, cCreatorAttribute)};
}

void WriteFinderInfo(const std::string& path, const FInfo& info) {
    WriteCode(path, cTypeAttribute, info.fdType);
    WriteCode(path, cCreatorAttribute, info.fdCreator);
}

// ---- Catalog information ----

void FillCatalogInfo(const struct stat& status, const Item& item, int32_t parentID,
                     uint32_t whichInfo, FSCatalogInfo* info) {
    bool isFolder = S_ISDIR(status.st_mode);
    info->nodeFlags = isFolder ? kFSNodeIsDirectoryMask : 0;
    info->volume = item.volume->ref;
    info->parentDirID = parentID;
    // Files keep the id 0. A folder gets one only when the caller asks, because DirectoryIDOf may
    // add an entry to the tables.
    info->nodeID = 0;
    if (isFolder && (whichInfo & kFSCatInfoNodeID))
        info->nodeID = DirectoryIDOf(item.volume->ref, item.relative);
    info->textEncoding = cUTF8Encoding;
    // Uses the inode's change time, which also moves when only attributes change, counted from
    // 2001. A status time of 978307260 becomes 60.
    info->attributeModDate = int64_t(status.st_ctime) - cUnixToAbsoluteOffset;
    info->finderInfo = {kUnknownType, kUnknownType};
    // Reading the codes costs two attribute calls for each file, so it is done only on request;
    // otherwise they stay kUnknownType.
    if (!isFolder && (whichInfo & kFSCatInfoFinderInfo))
        info->finderInfo = ReadFinderInfo(item.path);
    info->dataLogicalSize = isFolder ? 0 : uint64_t(status.st_size);
}

OSErr ItemCatalogInfo(const Item& item, int32_t parentID, uint32_t whichInfo, FSCatalogInfo* info) {
    struct stat status;
    int error = StatItem(AT_FDCWD, item.path.c_str(), &status);
    if (error != 0)
        return OSErrFromErrno(error);
    // Reached only with a filled status, so on an error info is left untouched.
    FillCatalogInfo(status, item, parentID, whichInfo, info);
    return noErr;
}

// ---- Colon paths ----

std::string SwapColonsAndSlashes(std::string text) {
    for (char& c : text)
        c = c == ':' ? '/' : c == '/' ? ':' : c;
    return text;
}

// The volume and the Linux names of an absolute colon path.
OSErr ParseHFSPath(const char* hfs, const Volume** volume, std::vector<std::string>* names) {
    const char* colon = std::strchr(hfs, ':');
    // A path needs a volume name before its first colon, so "Disk" alone and ":a" are both
    // refused.
    if (!colon || colon == hfs)
        return bdNamErr;
    *volume = MountedVolumeNamed(std::string(hfs, colon));
    if (!*volume)
        return nsvErr;
    names->clear();
    const char* start = colon + 1;
    // "Disk:DCIM:a.jpg" gives "DCIM" and "a.jpg". One final colon adds nothing, because the loop
    // ends at the closing zero, while a doubled colon gives an empty name and bdNamErr.
    while (*start) {
        const char* end = std::strchr(start, ':');
        // Swapped only after the split; done earlier, a slash within a name would become a
        // separator.
        std::string name = SwapColonsAndSlashes(end ? std::string(start, end) : start);
        if (!IsValidEntryName(name.c_str()))
            return bdNamErr;
        names->push_back(name);
        start = end ? end + 1 : start + std::strlen(start);
    }
    return noErr;
}

// Joins the first count names; count must not exceed the number of names. Zero gives the empty
// path of the root.
std::string JoinNames(const std::vector<std::string>& names, size_t count) {
    std::string relative;
    for (size_t i = 0; i < count; ++i)
        relative = JoinPath(relative, names[i]);
    return relative;
}

// A POSIX path without repeated or final separators; false for a relative path or one with
// "." or ".." components.
bool CanonicalPOSIXPath(const char* posix, std::string* canonical) {
    // Works on the text alone, with no look at the disk: "//a//b/" becomes "/a/b", and links are
    // not resolved. On false the canonical text may be partly built.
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
        // Only slashes were left at the end of the path; start already stands on the closing zero
        // and the loop ends.
        if (name.empty())
            continue;
        if (name == "." || name == "..")
            return false;
        *canonical = JoinPath(*canonical, name);
    }
    return true;
}

OSErr CopyOut(const std::string& text, char* destination, int32_t capacity) {
    // Equal size is refused too, since the closing zero needs a byte: 255 characters fit into 256,
    // 256 do not. Nothing is written on failure.
    if (text.size() >= size_t(capacity))
        return bdNamErr;
    std::memcpy(destination, text.c_str(), text.size() + 1);
    return noErr;
}

// ---- Listing ----

std::vector<std::string> SortedNames(DIR* folder) {
    // readdir gives no useful order, so the names are sorted by bytes; capitals therefore come
    // before small letters. The folder's stream stays open and belongs to the caller.
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && name.size() <= cMaximumNameLength)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- Special folders ----

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // A relative value counts as unset, because the callers need an absolute path.
    return value && value[0] == '/' ? value : "";
}

// An empty result means that there is no such folder, either for an unknown type or because HOME
// is not usable; FindFolder turns it into fnfErr.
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

// ---- Forks ----

int ForkDescriptor(int16_t refNum) {
    // -1 marks a number that is not open; the fork calls answer it with rfNumErr.
    auto found = TheState().forks.find(refNum);
    return found == TheState().forks.end() ? -1 : found->second.descriptor;
}

// Lets a test make SetEOF fail for a chosen path. Without faults installed, or for an unknown
// fork, it gives noErr.
OSErr InjectedSetEOFError(int16_t refNum) {
    FileManagerFaults* faults = TheState().faults;
    auto found = TheState().forks.find(refNum);
    if (!faults || found == TheState().forks.end())
        return noErr;
    return faults->SetEOFError(found->second.path.c_str());
}

// Takes over the descriptor: it is stored under the lowest free number or, when none is left,
// closed here. A number is used again after FSClose, so an old copy of it may then name another
// file.
OSErr AddFork(int descriptor, const std::string& path, int16_t* refNum) {
    std::map<int16_t, Fork>& forks = TheState().forks;
    // The bound must stay exclusive: an int16_t cannot pass 32767, so a test with "<=" would never
    // become false. The numbers given are 1 to 32766, and 0 is never a valid one.
    for (int16_t candidate = 1; candidate < cLastForkRefNum; ++candidate) {
        if (forks.find(candidate) == forks.end()) {
            forks[candidate] = {descriptor, path};
            *refNum = candidate;
            return noErr;
        }
    }
    close(descriptor);
    return tmfoErr;
}

OSErr ForkLength(int descriptor, off_t* length) {
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return OSErrFromErrno(errno);
    *length = status.st_size;
    return noErr;
}

// The callers report positions and lengths as int32_t; 2147483647 is the largest that passes.
bool FitsIn32Bits(off_t value) {
    return value >= 0 && value <= off_t(INT32_MAX);
}

// Repeats readSome(done), a read of the bytes after the first done that answers as read(2)
// does, until wanted bytes are in, retrying interrupted reads; *count says how many came.
// A read that brings nothing has met the end of the fork.
template <typename ReadSome> OSErr ReadAll(int32_t wanted, int32_t* count, ReadSome readSome) {
    // The count must start at 0. With 100 bytes wanted and 60 left, the first read brings 60 and
    // the next none: the result is eofErr with a count of 60. Wanting 0 bytes succeeds without a
    // read.
    while (*count < wanted) {
        ssize_t got = readSome(*count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return OSErrFromErrno(errno);
        if (got == 0)
            return eofErr;
        *count += int32_t(got);
    }
    return noErr;
}

} // namespace

// One open listing. The names are a snapshot taken at opening, and next is the index of the first
// one not yet handed out. The descriptor lets entries be looked up relative to the folder itself.
struct FSIteratorRecord {
    Item folder;
    int32_t dirID;
    int descriptor;
    std::vector<std::string> names; // sorted by bytes
    size_t next;
};

VolumeSource* SetVolumeSource(VolumeSource* source) {
    State& state = TheState();
    VolumeSource* previous = state.source;
    state.source = source;
    // Volume numbers and directory ids belong to the old source, so all tables are emptied
    // together and numbering starts again; ids and specs obtained before must not be used
    // afterwards. Open forks are not touched.
    state.known.clear();
    state.mounted.clear();
    state.pathOfDirectory.clear();
    state.directoryOfPath.clear();
    state.nextDirectoryID = cFirstDirectoryID;
    // The caller gets the previous source back and can restore it; passing null returns to the
    // mount table.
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
    // The limit counts bytes, not characters, so a name with accented letters in UTF-8 reaches it
    // sooner.
    return std::strlen(name) <= cMaximumNameLength;
}

// Several errno values share one code, so the way back is not unique. Calls that create something
// turn ENOENT into dirNFErr themselves, because there it means that the parent folder is missing.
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
    // Callers count up from 1 until nsvErr. Index 1 takes a new listing; the later indices use the
    // stored one.
    if (volumeIndex == 1 || TheState().mounted.empty())
        RefreshVolumes();
    const std::vector<FSVolumeRefNum>& mounted = TheState().mounted;
    if (volumeIndex < 1 || size_t(volumeIndex) > mounted.size())
        return nsvErr;
    const Volume* found = VolumeOfRef(mounted[size_t(volumeIndex) - 1]);
    *volume = found->ref;
    // The name buffer must hold 256 bytes; cutting the name to 255 leaves room for the closing
    // zero, so the copy cannot fail.
    if (name)
        CopyOut(found->name.substr(0, cMaximumNameLength), name, 256);
    return noErr;
}

OSErr FSMakeFSSpec(FSVolumeRefNum volume, int32_t dirID, const char* name, FSSpec* spec) {
    // The spec is filled before any check, so with fnfErr the caller already holds a usable spec
    // for a file about to be created.
    FillSpec(volume, dirID, name ? name : "", spec);
    Item folder;
    OSErr error = FolderItem(volume, dirID, &folder);
    if (error != noErr)
        return error;
    if (!IsFolder(folder.path))
        return dirNFErr;
    // Without a name the spec describes the folder itself: its own name under its parent's id,
    // replacing what was filled in above.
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

// Fields are computed as whichInfo asks; the parent id is taken from the spec as it stands.
OSErr FSGetCatalogInfo(const FSSpec* spec, uint32_t whichInfo, FSCatalogInfo* info) {
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    return ItemCatalogInfo(item, spec->parID, whichInfo, info);
}

OSErr FSGetCatalogInfoOfHFSPath(const char* path, uint32_t whichInfo, FSCatalogInfo* info,
                                FSSpec* spec) {
    const Volume* volume = nullptr;
    std::vector<std::string> names;
    OSErr error = ParseHFSPath(path, &volume, &names);
    if (error != noErr)
        return error;
    Item item{volume, JoinNames(names, names.size()), std::string()};
    item.path = JoinPath(volume->mountPoint, item.relative);
    // For "Disk:DCIM:a.jpg" the parent is the id of "DCIM"; for "Disk:" the item is the volume
    // itself, whose parent is fsRtParID.
    int32_t parentID =
        names.empty() ? int32_t(fsRtParID) : DirectoryIDOf(volume->ref, ParentOf(item.relative));
    error = ItemCatalogInfo(item, parentID, whichInfo, info);
    // The spec is optional and is filled only for an item that was found.
    if (error == noErr && spec)
        FolderSpec(*volume, item.relative, spec);
    return error;
}

OSErr FSGetDirectoryOfPOSIXPath(const char* path, FSVolumeRefNum* volume, int32_t* dirID) {
    std::string canonical;
    std::string relative;
    if (!CanonicalPOSIXPath(path, &canonical))
        return bdNamErr;
    // The volume is chosen by the path's text, so a link into another volume counts as lying on
    // the one where the link is.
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

OSErr FSpDirCreate(const FSSpec* spec, int32_t* createdDirID) {
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    // The mode is narrowed by the process's umask. An existing folder gives dupFNErr, not success.
    if (mkdir(item.path.c_str(), 0777) != 0)
        return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    *createdDirID = DirectoryIDOf(item.volume->ref, item.relative);
    return noErr;
}

OSErr FSOpenIterator(FSVolumeRefNum volume, int32_t dirID, FSIterator* iterator) {
    *iterator = nullptr;
    Item folder;
    OSErr error = FolderItem(volume, dirID, &folder);
    if (error != noErr)
        return error;
    // O_DIRECTORY makes the open fail on anything but a folder, which comes back as dirNFErr
    // through ENOTDIR.
    int descriptor = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    // The listing reads a duplicate, so that the iterator keeps its own descriptor.
    int duplicate = dup(descriptor);
    // fdopendir takes over the duplicate on success, so closedir below closes it; on failure it
    // still has to be closed here.
    DIR* listing = duplicate < 0 ? nullptr : fdopendir(duplicate);
    if (!listing) {
        // Saved first, because the close calls may overwrite errno.
        int failure = errno;
        if (duplicate >= 0)
            close(duplicate);
        close(descriptor);
        return OSErrFromErrno(failure);
    }
    *iterator = new FSIteratorRecord{folder, dirID, descriptor, SortedNames(listing), 0};
    closedir(listing);
    return noErr;
}

// Fills up to maximumObjects entries and goes on from there at the next call. catalogInfos and
// names must each have room for that many. On an error actualObjects still tells how many entries
// are filled.
OSErr FSGetCatalogInfoBulk(FSIterator iterator, uint32_t maximumObjects, uint32_t* actualObjects,
                           uint32_t whichInfo, FSCatalogInfo* catalogInfos, FSEntryName* names) {
    *actualObjects = 0;
    FileManagerFaults* faults = TheState().faults;
    while (*actualObjects < maximumObjects && iterator->next < iterator->names.size()) {
        // The index moves on before the entry is examined, so a call after an error continues with
        // the following name.
        const std::string& name = iterator->names[iterator->next++];
        Item item{iterator->folder.volume, JoinPath(iterator->folder.relative, name),
                  JoinPath(iterator->folder.path, name)};
        OSErr fault = faults ? faults->ListingError(item.path.c_str()) : OSErr(noErr);
        if (fault != noErr)
            return fault;
        struct stat status;
        // Looked up through the open descriptor, so the listing still works if the folder is
        // renamed meanwhile.
        int error = StatItem(iterator->descriptor, name.c_str(), &status);
        if (error == ENOENT)
            continue; // removed since the folder was read
        if (error != 0)
            return OSErrFromErrno(error);
        FillCatalogInfo(status, item, iterator->dirID, whichInfo, &catalogInfos[*actualObjects]);
        CopyOut(name, names[*actualObjects].text, sizeof names->text);
        ++*actualObjects;
    }
    // The end is reported together with the last entries: 5 names taken 2 at a time give 2 and
    // noErr, 2 and noErr, then 1 and errFSNoMoreItems. The caller must use the filled entries
    // before stopping.
    return iterator->next < iterator->names.size() ? OSErr(noErr) : errFSNoMoreItems;
}

OSErr FSCloseIterator(FSIterator iterator) {
    if (!iterator)
        return paramErr;
    // Only the descriptor needs closing by hand; the listing stream was closed when the iterator
    // was opened.
    close(iterator->descriptor);
    delete iterator;
    return noErr;
}

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType) {
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    // O_EXCL makes the check and the creation one step: an existing file gives dupFNErr and is
    // never emptied.
    int descriptor = open(item.path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    close(descriptor);
    // The parameters name the creator first, but FInfo holds the type first, so the order is
    // turned round here.
    WriteFinderInfo(item.path, {fileType, creator});
    return noErr;
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info) {
    FSCatalogInfo catalog;
    // The flags are needed to refuse folders, which carry no codes.
    OSErr error = FSGetCatalogInfo(spec, kFSCatInfoNodeFlags | kFSCatInfoFinderInfo, &catalog);
    if (error != noErr)
        return error;
    if (catalog.nodeFlags & kFSNodeIsDirectoryMask)
        return notAFileErr;
    *info = catalog.finderInfo;
    return noErr;
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info) {
    FSCatalogInfo catalog;
    OSErr error = FSGetCatalogInfo(spec, kFSCatInfoNodeFlags, &catalog);
    if (error != noErr)
        return error;
    if (catalog.nodeFlags & kFSNodeIsDirectoryMask)
        return notAFileErr;
    Item item;
    // The result needs no check: the catalog query above has already resolved the same spec.
    SpecItem(spec, &item);
    WriteFinderInfo(item.path, *info);
    return noErr;
}

OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum) {
    *refNum = 0;
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    // Without blocking, so that a pipe or a device never holds the program up; only
    // regular files have data forks.
    int flags = (permission == fsRdPerm ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    // Any permission other than fsRdPerm asks for reading and writing, so a write-protected file
    // fails here and not at the first write.
    int descriptor = open(item.path.c_str(), flags);
    if (descriptor < 0)
        return OSErrFromErrno(errno);
    struct stat status;
    // Tested on the open descriptor, not on the path, so the answer holds for the very file that
    // was opened.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return notAFileErr;
    }
    // Non-blocking was wanted for the open only; the fork's reads and writes go on in the normal
    // mode.
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return AddFork(descriptor, item.path, refNum);
}

OSErr FSRead(int16_t refNum, int32_t* count, void* buffer) {
    int descriptor = ForkDescriptor(refNum);
    // The count comes in as the bytes wanted and goes out as the bytes read. It is zeroed before
    // the checks, so a refused call reports nothing read.
    int32_t wanted = *count;
    *count = 0;
    if (descriptor < 0)
        return rfNumErr;
    if (wanted < 0)
        return paramErr;
    char* bytes = static_cast<char*>(buffer);
    return ReadAll(wanted, count, [&](int32_t done) {
        return read(descriptor, bytes + done, size_t(wanted - done));
    });
}

// Goes on after a partial write until everything is out. On an error count tells how much was
// written, and the mark stands after those bytes.
OSErr FSWrite(int16_t refNum, int32_t* count, const void* buffer) {
    int descriptor = ForkDescriptor(refNum);
    int32_t wanted = *count;
    *count = 0;
    if (descriptor < 0)
        return rfNumErr;
    if (wanted < 0)
        return paramErr;
    while (*count < wanted) {
        ssize_t put =
            write(descriptor, static_cast<const char*>(buffer) + *count, size_t(wanted - *count));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return OSErrFromErrno(errno);
        if (put == 0) // nothing moved: the device takes no more
            return ioErr;
        *count += int32_t(put);
    }
    return noErr;
}

OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t offset) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    off_t length = 0;
    OSErr error = ForkLength(descriptor, &length);
    if (error != noErr)
        return error;
    off_t base = 0;
    // Relative modes add the offset to the end or to the current mark; for a fork of 100 bytes,
    // fsFromLEOF with -10 gives 90.
    if (posMode == fsFromLEOF)
        base = length;
    else if (posMode == fsFromMark)
        base = lseek(descriptor, 0, SEEK_CUR);
    else if (posMode != fsFromStart)
        return paramErr;
    if (base < 0)
        return OSErrFromErrno(errno);
    off_t target = base + offset;
    // Before the start is an error that leaves the mark where it was.
    if (target < 0)
        return posErr;
    // Past the end the mark goes to the end and eofErr is returned: 150 in a fork of 100 bytes
    // gives 100. Exactly 100 is no error.
    bool pastEnd = target > length;
    if (lseek(descriptor, pastEnd ? length : target, SEEK_SET) < 0)
        return OSErrFromErrno(errno);
    return pastEnd ? eofErr : OSErr(noErr);
}

OSErr GetFPos(int16_t refNum, int32_t* position) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    off_t mark = lseek(descriptor, 0, SEEK_CUR);
    if (mark < 0)
        return OSErrFromErrno(errno);
    // A mark beyond the 32-bit range gives posErr and leaves position unwritten, so a cut-off
    // number is never returned.
    if (!FitsIn32Bits(mark))
        return posErr;
    *position = int32_t(mark);
    return noErr;
}

// Asks the file itself at each call, so growth through another descriptor is seen.
OSErr GetEOF(int16_t refNum, int32_t* length) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    off_t size = 0;
    OSErr error = ForkLength(descriptor, &size);
    if (error != noErr)
        return error;
    if (!FitsIn32Bits(size))
        return posErr;
    *length = int32_t(size);
    return noErr;
}

OSErr SetEOF(int16_t refNum, int32_t length) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    if (length < 0)
        return posErr;
    // Asked before the truncation, so an injected failure leaves the file as it was.
    OSErr fault = InjectedSetEOFError(refNum);
    if (fault != noErr)
        return fault;
    if (ftruncate(descriptor, length) != 0)
        return OSErrFromErrno(errno);
    // ftruncate does not move the mark. With the mark at 80 and the fork cut to 50, it is pulled
    // back to 50; otherwise the next write would start at 80 and leave a gap of zeros.
    if (lseek(descriptor, 0, SEEK_CUR) > off_t(length))
        lseek(descriptor, length, SEEK_SET);
    return noErr;
}

OSErr FSFlushFork(int16_t refNum) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    // Waits until the system has passed the file's data to the device; FSClose does not do this.
    return fsync(descriptor) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}

OSErr FSClose(int16_t refNum) {
    int descriptor = ForkDescriptor(refNum);
    if (descriptor < 0)
        return rfNumErr;
    // The number is released before the close and stays released if the close reports an error, so
    // a failed FSClose must not be repeated.
    TheState().forks.erase(refNum);
    return close(descriptor) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}

OSErr FindFolder(int16_t, OSType folderType, bool createFolder, FSVolumeRefNum* foundVolume,
                 int32_t* foundDirID) {
    std::string path = SpecialFolderPath(folderType);
    if (path.empty())
        return fnfErr;
    std::error_code ignored;
    // A failed creation is not reported here; the lookup below then fails and gives the reason.
    // The volume parameter is not used.
    if (createFolder)
        std::filesystem::create_directories(path, ignored);
    return FSGetDirectoryOfPOSIXPath(path.c_str(), foundVolume, foundDirID);
}

OSErr GetApplicationFile(FSSpec* executable, char* processName) {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return OSErrFromErrno(errno);
    // readlink adds no closing zero; the size passed to it leaves one byte free for this.
    path[length] = 0;
    std::string full(path);
    std::string name = LastComponentOf(full);
    // Keeps the final slash, so a program directly in the root still has the folder "/". The
    // lookup drops the slash elsewhere: "/opt/bin/prog" gives "/opt/bin/" and then "/opt/bin".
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
    // The volume must be mounted, but the item need not exist, so the path of a file still to be
    // written can be converted.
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
    // One swap over the whole relative path turns separators and names together: "DCIM/1:2" on
    // "Disk" becomes "Disk:DCIM:1/2". A mount point itself gives the bare volume name.
    if (!relative.empty())
        text += ":" + SwapColonsAndSlashes(relative);
    return CopyOut(text, hfs, capacity);
}

bool FileExistsAtPath(const char* path) {
    struct stat status;
    // Follows links, so a link that leads nowhere does not exist here, although the catalog calls
    // describe it.
    return stat(path, &status) == 0;
}

bool IsReadableFileAtPath(const char* path) {
    return access(path, R_OK) == 0;
}

bool IsWritableFileAtPath(const char* path) {
    return access(path, W_OK) == 0;
}

bool IsDeletableFileAtPath(const char* path) {
    struct stat status;
    // lstat looks at the link itself, so a link to a folder counts as a file that can be deleted.
    if (lstat(path, &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    std::string full(path);
    // Removing a file needs rights on its folder, not on the file. "/media/a.jpg" gives "/media/";
    // for a bare name rfind finds nothing, npos + 1 is 0, and the empty text becomes "." below.
    std::string folder = full.substr(0, full.rfind('/') + 1);
    return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

OSErr MovePath(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return noErr;
    // Only these two codes mean that the flag or the call is not supported. Others, such as an
    // existing target, are final and must not reach the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return OSErrFromErrno(errno);
    // File systems without the no-replace flag: a hard link never replaces either.
    if (link(from, to) != 0)
        return OSErrFromErrno(errno);
    // Between the link and this step the file has both names; if the removal fails, both remain
    // and the error is returned.
    return unlink(from) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}

OSErr RemoveFileAtPath(const char* path) {
    struct stat status;
    // A link is removed itself, never the file it leads to, and folders are refused.
    if (lstat(path, &status) != 0)
        return OSErrFromErrno(errno);
    if (S_ISDIR(status.st_mode))
        return notAFileErr;
    return unlink(path) == 0 ? OSErr(noErr) : OSErrFromErrno(errno);
}

// ---- Asynchronous reads ----

namespace {

// pread takes its own offset and leaves the fork's mark alone, so these reads do not disturb
// FSRead. Each repeat moves both the buffer and the offset by the bytes already in.
OSErr ReadAt(int descriptor, char* buffer, int32_t wanted, off_t offset, int32_t* count) {
    return ReadAll(wanted, count, [&](int32_t done) {
        return pread(descriptor, buffer + done, size_t(wanted - done), offset + done);
    });
}

OSErr CheckReadBlock(const ParamBlockRec& block, int descriptor) {
    if (descriptor < 0)
        return rfNumErr;
    // Completion routines are not supported, and positions count from the start only; the no-cache
    // bit is masked out and has no effect.
    if (block.ioCompletion || (block.ioPosMode & ~noCacheMask) != fsFromStart)
        return paramErr;
    if (block.ioReqCount < 0 || block.ioPosOffset < 0)
        return paramErr;
    return noErr;
}

} // namespace

// The read is finished when this returns: ioResult holds the final result and never a pending
// state. Reading past the end gives eofErr, with the bytes that came in ioActCount.
OSErr PBReadAsync(ParamBlockRec* block) {
    int descriptor = ForkDescriptor(block->ioRefNum);
    block->ioActCount = 0;
    block->ioResult = CheckReadBlock(*block, descriptor);
    if (block->ioResult == noErr)
        block->ioResult = ReadAt(descriptor, static_cast<char*>(block->ioBuffer), block->ioReqCount,
                                 off_t(block->ioPosOffset), &block->ioActCount);
    return block->ioResult;
}
