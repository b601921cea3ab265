// The File Manager stand-in's catalog: item information, folder creation, bulk listings
// of folders and the Finder type and creator codes kept in extended attributes.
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

namespace {

// Seconds between 1 January 1970 and 1 January 2001.
constexpr int64_t cUnixToAbsoluteOffset = 978307200;

// Reported as the text encoding of each item, file or folder, whichever fields the caller asked
// for.
constexpr uint32_t cUTF8Encoding = 0x08000100;

// Codes already stored on disk are found by this name and the next, so changing either makes
// existing files read back as kUnknownType.
constexpr const char* cTypeAttribute = "user.mac.type";

constexpr const char* cCreatorAttribute = "user.mac.creator";

// The store used when no other is installed. Both calls work on a path, not on an open descriptor.
class RealExtendedAttributes : public ExtendedAttributes {
public:
    bool Get(const char* path, const char* name, void* value, size_t size) override {
        // getxattr answers the length of the value, or -1 when the attribute is missing or too
        // long for the buffer. Asking for exactly size therefore refuses shorter, longer and
        // absent values in one test.
        return getxattr(path, name, value, size) == ssize_t(size);
    }
    bool Set(const char* path, const char* name, const void* value, size_t size) override {
        return setxattr(path, name, value, size, 0) == 0;
    }
};

// Looks the installed store up on each call, so SetExtendedAttributes takes effect at once, even
// between two reads of the same file.
ExtendedAttributes& Attributes() {
    static RealExtendedAttributes real;
    ExtendedAttributes* attributes = TheState().attributes;
    return attributes ? *attributes : real;
}

// Joins the four stored bytes with the first one highest, the order WriteCode uses: 54 45 58 54
// becomes 0x54455854. A missing attribute, or one that isn't four bytes long, reads as
// kUnknownType.
OSType ReadCode(const std::string& path, const char* attribute) {
    unsigned char bytes[4];
    if (!Attributes().Get(path.c_str(), attribute, bytes, sizeof bytes))
        return kUnknownType;
    // The bytes are widened before shifting, as a plain char would be promoted to int and a byte
    // of 0x80 or more would reach its sign bit.
    return OSType(bytes[0]) << 24 | OSType(bytes[1]) << 16 | OSType(bytes[2]) << 8 | bytes[3];
}

// Stores the code byte by byte, highest first, so the value on disk doesn't depend on the
// processor's byte order. The outcome of Set isn't passed on: on a file system without user
// attributes the code is simply not kept, and ReadCode later answers kUnknownType.
void WriteCode(const std::string& path, const char* attribute, OSType code) {
    unsigned char bytes[4] = {uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8),
                              uint8_t(code)};
    Attributes().Set(path.c_str(), attribute, bytes, sizeof bytes);
}

FInfo ReadFinderInfo(const std::string& path) {
    return {ReadCode(path, cTypeAttribute), ReadCode(path, cCreatorAttribute)};
}

void WriteFinderInfo(const std::string& path, const FInfo& info) {
    WriteCode(path, cTypeAttribute, info.fdType);
    WriteCode(path, cCreatorAttribute, info.fdCreator);
}

// Turns a stat result into catalog fields. Most are set whatever whichInfo says, since stat has
// already paid for them; only the folder id and the Finder codes wait for their bits, because they
// need a further lookup or attribute reads. Those two fall back to 0 and kUnknownType, so the
// caller never sees stale values there.
void FillCatalogInfo(const struct stat& status, const Item& item, int32_t parentID,
                     uint32_t whichInfo, FSCatalogInfo* info) {
    bool isFolder = S_ISDIR(status.st_mode);
    info->nodeFlags = isFolder ? kFSNodeIsDirectoryMask : 0;
    info->volume = item.volume->ref;
    info->parentDirID = parentID;
    info->nodeID = 0;
    // Only folders carry an id; a file reports 0 even when the id is asked for.
    if (isFolder && (whichInfo & kFSCatInfoNodeID))
        info->nodeID = DirectoryIDOf(item.volume->ref, item.relative);
    info->textEncoding = cUTF8Encoding;
    // Moves the Unix change time to the 2001 epoch: 978307200 becomes 0, and earlier times come
    // out negative. The sum is done in 64 bits.
    info->attributeModDate = int64_t(status.st_ctime) - cUnixToAbsoluteOffset;
    info->finderInfo = {kUnknownType, kUnknownType};
    if (!isFolder && (whichInfo & kFSCatInfoFinderInfo))
        info->finderInfo = ReadFinderInfo(item.path);
    info->dataLogicalSize = isFolder ? 0 : uint64_t(status.st_size);
}

// Leaves *info untouched when the item can't be examined. StatItem hands back the errno value
// itself, so errno isn't consulted here.
OSErr ItemCatalogInfo(const Item& item, int32_t parentID, uint32_t whichInfo, FSCatalogInfo* info) {
    struct stat status;
    int error = StatItem(AT_FDCWD, item.path.c_str(), &status);
    if (error != 0)
        return OSErrFromErrno(error);
    FillCatalogInfo(status, item, parentID, whichInfo, info);
    return noErr;
}

// Reads the folder to its end and sorts, because readdir gives no dependable order. The caller
// keeps ownership of the DIR and must close it.
std::vector<std::string> SortedNames(DIR* folder) {
    std::vector<std::string> names;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && name.size() <= cMaximumNameLength)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A listing in progress: the names are a snapshot taken at opening, and next is the index of the
// first one not yet handled. The record owns the descriptor, which FSCloseIterator closes before
// deleting the record.
struct FSIteratorRecord {
    Item folder;
    int32_t dirID;
    int descriptor;
    std::vector<std::string> names; // sorted by bytes
    size_t next;
};

OSErr FSGetCatalogInfo(const FSSpec* spec, uint32_t whichInfo, FSCatalogInfo* info) {
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    return ItemCatalogInfo(item, spec->parID, whichInfo, info);
}

// Works from a colon path instead of a spec. The spec is optional, and is filled in only when the
// item was found.
OSErr FSGetCatalogInfoOfHFSPath(const char* path, uint32_t whichInfo, FSCatalogInfo* info,
                                FSSpec* spec) {
    const Volume* volume = nullptr;
    std::vector<std::string> names;
    OSErr error = ParseHFSPath(path, &volume, &names);
    if (error != noErr)
        return error;
    Item item{volume, JoinNames(names, names.size()), std::string()};
    item.path = JoinPath(volume->mountPoint, item.relative);
    // A path that names just the volume has no names left, so its parent is the fixed fsRtParID
    // and not a folder on the disk.
    int32_t parentID =
        names.empty() ? int32_t(fsRtParID) : DirectoryIDOf(volume->ref, ParentOf(item.relative));
    error = ItemCatalogInfo(item, parentID, whichInfo, info);
    if (error == noErr && spec)
        FolderSpec(*volume, item.relative, spec);
    return error;
}

OSErr FSpDirCreate(const FSSpec* spec, int32_t* createdDirID) {
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    // For mkdir, ENOENT means that a folder on the way is missing, hence dirNFErr. The 0777 is
    // narrowed by the process's umask.
    if (mkdir(item.path.c_str(), 0777) != 0)
        return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    *createdDirID = DirectoryIDOf(item.volume->ref, item.relative);
    return noErr;
}

// Takes the whole list of names up front, so entries added later don't show up in the listing. On
// failure *iterator stays null; on success the caller must hand it to FSCloseIterator.
OSErr FSOpenIterator(FSVolumeRefNum volume, int32_t dirID, FSIterator* iterator) {
    *iterator = nullptr;
    Item folder;
    OSErr error = FolderItem(volume, dirID, &folder);
    if (error != noErr)
        return error;
    int descriptor = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    // The listing reads a duplicate, so that the iterator keeps its own descriptor.
    int duplicate = dup(descriptor);
    // fdopendir takes over the descriptor it is given, so the closedir below ends the duplicate
    // and leaves the iterator's own open.
    DIR* listing = duplicate < 0 ? nullptr : fdopendir(duplicate);
    if (!listing) {
        // Saved first, since the close calls may overwrite errno.
        int failure = errno;
        // A failed fdopendir hasn't taken the duplicate over, so it is still to be closed here.
        if (duplicate >= 0)
            close(duplicate);
        close(descriptor);
        return OSErrFromErrno(failure);
    }
    *iterator = new FSIteratorRecord{folder, dirID, descriptor, SortedNames(listing), 0};
    closedir(listing);
    return noErr;
}

// Fills up to maximumObjects entries and moves next along, so repeated calls walk the folder.
// errFSNoMoreItems can come together with entries: five names fetched two at a time give 2, 2 and
// 1, and the third call returns it with its one entry. Callers must use *actualObjects before
// acting on the result.
OSErr FSGetCatalogInfoBulk(FSIterator iterator, uint32_t maximumObjects, uint32_t* actualObjects,
                           uint32_t whichInfo, FSCatalogInfo* catalogInfos, FSEntryName* names) {
    *actualObjects = 0;
    FileManagerFaults* faults = TheState().faults;
    while (*actualObjects < maximumObjects && iterator->next < iterator->names.size()) {
        // The index moves on before the entry is examined, so an entry that fails is passed over
        // by the next call instead of stopping the listing for good. Entries filled before the
        // failure remain counted.
        const std::string& name = iterator->names[iterator->next++];
        Item item{iterator->folder.volume, JoinPath(iterator->folder.relative, name),
                  JoinPath(iterator->folder.path, name)};
        OSErr fault = faults ? faults->ListingError(item.path.c_str()) : OSErr(noErr);
        if (fault != noErr)
            return fault;
        struct stat status;
        // The bare name is looked up from the open folder, not through the folder's path.
        int error = StatItem(iterator->descriptor, name.c_str(), &status);
        if (error == ENOENT)
            continue; // removed since the folder was read
        if (error != 0)
            return OSErrFromErrno(error);
        FillCatalogInfo(status, item, iterator->dirID, whichInfo, &catalogInfos[*actualObjects]);
        CopyOut(name, names[*actualObjects].text, sizeof names->text);
        ++*actualObjects;
    }
    return iterator->next < iterator->names.size() ? OSErr(noErr) : errFSNoMoreItems;
}

OSErr FSCloseIterator(FSIterator iterator) {
    if (!iterator)
        return paramErr;
    close(iterator->descriptor);
    delete iterator;
    return noErr;
}

// O_EXCL makes an existing item an error, so its contents and codes are never touched. The new
// file is empty and is left closed.
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType) {
    Item item;
    OSErr error = SpecItem(spec, &item);
    if (error != noErr)
        return error;
    int descriptor = open(item.path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno == ENOENT ? dirNFErr : OSErrFromErrno(errno);
    close(descriptor);
    // FInfo holds the type first, the reverse of this function's parameter order.
    WriteFinderInfo(item.path, {fileType, creator});
    return noErr;
}

// Goes through the catalog query, which leaves a folder's codes unknown; folders are turned away
// with notAFileErr and *info is left alone.
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info) {
    FSCatalogInfo catalog{};
    OSErr error = FSGetCatalogInfo(spec, kFSCatInfoNodeFlags | kFSCatInfoFinderInfo, &catalog);
    if (error != noErr)
        return error;
    if (catalog.nodeFlags & kFSNodeIsDirectoryMask)
        return notAFileErr;
    *info = catalog.finderInfo;
    return noErr;
}

// Asks for the flags first, so a missing item or a folder is refused before any attribute is
// written.
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info) {
    FSCatalogInfo catalog;
    OSErr error = FSGetCatalogInfo(spec, kFSCatInfoNodeFlags, &catalog);
    if (error != noErr)
        return error;
    if (catalog.nodeFlags & kFSNodeIsDirectoryMask)
        return notAFileErr;
    Item item;
    SpecItem(spec, &item);
    WriteFinderInfo(item.path, *info);
    return noErr;
}
