// Stands in for the Mac File Manager and its catalog, the file URL path conversions and the
// few file-manager path services the system asks for: volumes, directory ids, catalog
// queries and bulk listings, data forks, Finder type and creator codes. Backed by POSIX
// (open, read, write, lseek, fstatat, readdir, mkdir, renameat2, unlink) and the extended
// attributes user.mac.type and user.mac.creator.
//
// Volumes: "/" is the start-up volume; mount points below /media, /run/media/<user> and
// /mnt are further volumes named by their folder (see FileManagerSeams.h). A volume's root
// folder has directory id 2 and parent id 1; every other folder gets an id the first time
// it is seen, kept for the whole run. Names are the Linux names, in UTF-8; a name is
// refused (bdNamErr) when it is empty, "." or "..", longer than 255 bytes or holds '/'.
#pragma once

#include <cstdint>

#include "FileManagerSeams.h"
#include "PlatformTypes.h"

using FSVolumeRefNum = int16_t;
using OSType = uint32_t;

constexpr OSErr dskFulErr = -34;
constexpr OSErr nsvErr = -35;
constexpr OSErr ioErr = -36;
constexpr OSErr bdNamErr = -37;
constexpr OSErr eofErr = -39;
constexpr OSErr posErr = -40;
constexpr OSErr tmfoErr = -42;
constexpr OSErr fnfErr = -43;
constexpr OSErr vLckdErr = -46;
constexpr OSErr fBsyErr = -47;
constexpr OSErr dupFNErr = -48;
constexpr OSErr rfNumErr = -51;
constexpr OSErr permErr = -54;
constexpr OSErr dirNFErr = -120;
constexpr OSErr notAFileErr = -1302;
constexpr OSErr errFSNoMoreItems = -1417;

enum : int32_t {
    fsRtParID = 1, // the parent id of every volume's root
    fsRtDirID = 2, // the id of every volume's root
};

// Permissions of FSpOpenDF.
enum : int8_t {
    fsRdPerm = 1,
    fsWrPerm = 2,
    fsRdWrPerm = 3,
};

// Positioning modes of SetFPos.
enum : int16_t {
    fsFromStart = 1,
    fsFromLEOF = 2,
    fsFromMark = 3,
};

// Selectors of the catalog information to fill.
enum : uint32_t {
    kFSCatInfoTextEncoding = 0x0001,
    kFSCatInfoNodeFlags = 0x0002,
    kFSCatInfoVolume = 0x0004,
    kFSCatInfoParentDirID = 0x0008,
    kFSCatInfoNodeID = 0x0010,
    kFSCatInfoAttrMod = 0x0080,
    kFSCatInfoFinderInfo = 0x0800,
    kFSCatInfoDataSizes = 0x4000,
};

enum : uint16_t {
    kFSNodeIsDirectoryMask = 0x0010,
};

// '????': the type and creator of a file that has none.
constexpr OSType kUnknownType = 0x3F3F3F3F;

// An item named by its folder and its name; a volume's root is (volume, fsRtParID, volume
// name). The item need not exist.
struct FSSpec {
    FSVolumeRefNum vRefNum;
    int32_t parID;
    char name[256];
};

struct FInfo {
    OSType fdType;
    OSType fdCreator;
};

struct FSCatalogInfo {
    uint16_t nodeFlags;
    FSVolumeRefNum volume;
    int32_t parentDirID;
    int32_t nodeID;           // a folder's directory id; 0 for a file
    uint32_t textEncoding;    // always 0x08000100: UTF-8
    int64_t attributeModDate; // st_ctime in seconds since 1 January 2001
    FInfo finderInfo;         // '????' for folders and files without codes
    uint64_t dataLogicalSize; // 0 for folders
};

// A listed entry's name, UTF-8, terminated.
struct FSEntryName {
    char text[256];
};

struct FSIteratorRecord;
using FSIterator = FSIteratorRecord*;

// Volumes. volumeIndex counts from 1 in the platform's order; past the last volume the
// result is nsvErr. name receives the volume's name (256 bytes).
OSErr FSGetVolumeInfo(int32_t volumeIndex, FSVolumeRefNum* volume, char* name);

// Catalog. An empty name names the folder itself: the spec becomes its parent and its name.
// noErr when the item exists, fnfErr when it does not but its folder does (the spec is
// filled either way), dirNFErr when the folder is unknown or gone, nsvErr for an unknown
// volume.
OSErr FSMakeFSSpec(FSVolumeRefNum volume, int32_t dirID, const char* name, FSSpec* spec);
OSErr FSGetCatalogInfo(const FSSpec* spec, uint32_t whichInfo, FSCatalogInfo* info);
// The same for the item that an absolute colon path names (Volume:Folder:name, a folder
// with or without its final ':'; '/' in a component stands for ':' in the name); spec, when
// given, receives the item's spec.
OSErr FSGetCatalogInfoOfHFSPath(const char* path, uint32_t whichInfo, FSCatalogInfo* info,
                                FSSpec* spec);
// The folder at a POSIX path, on the volume whose mount point is its longest prefix.
OSErr FSGetDirectoryOfPOSIXPath(const char* path, FSVolumeRefNum* volume, int32_t* dirID);
// Creates a folder; dupFNErr when anything of that name exists.
OSErr FSpDirCreate(const FSSpec* spec, int32_t* createdDirID);

// Bulk listing of a folder's direct children, in byte order of their names. Each call
// delivers up to maximumObjects entries; errFSNoMoreItems reports that the end was reached
// (together with the last entries, or with none).
OSErr FSOpenIterator(FSVolumeRefNum volume, int32_t dirID, FSIterator* iterator);
OSErr FSGetCatalogInfoBulk(FSIterator iterator, uint32_t maximumObjects, uint32_t* actualObjects,
                           uint32_t whichInfo, FSCatalogInfo* catalogInfos, FSEntryName* names);
OSErr FSCloseIterator(FSIterator iterator);

// Files. FSpCreate makes an empty file (dupFNErr when the name exists) stamped with the
// codes; codes that cannot be stored are read back as '????' and fail nothing.
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType);
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* info);
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* info);

// Data forks, by 16-bit reference number. Writable forks are also readable.
OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum);
// The POSIX path of the item a spec names, whether it exists or not; bdNamErr when it does
// not fit in capacity bytes, the spec's errors as for FSpOpenDF.
OSErr FSpGetPOSIXPath(const FSSpec* spec, char* path, int32_t capacity);
// Reads *count bytes; fewer at the end of the file give eofErr with *count the bytes read.
OSErr FSRead(int16_t refNum, int32_t* count, void* buffer);
OSErr FSWrite(int16_t refNum, int32_t* count, const void* buffer);
// A target before the start is posErr (the mark stays); past the end the mark goes to the
// end and the result is eofErr.
OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t offset);
// posErr when the value does not fit in 32 bits.
OSErr GetFPos(int16_t refNum, int32_t* position);
OSErr GetEOF(int16_t refNum, int32_t* length);
// Sets the length; a mark past the new end moves to it.
OSErr SetEOF(int16_t refNum, int32_t length);
// Writes the fork's data through to the device (fsync).
OSErr FSFlushFork(int16_t refNum);
OSErr FSClose(int16_t refNum);

// Kinds of FindFolder and its volume of the system disk.
constexpr int16_t kOnSystemDisk = -32768;
constexpr OSType kTemporaryFolderType = 0x74656D70;   // 'temp': $TMPDIR, else /tmp
constexpr OSType kSystemFolderType = 0x6D616373;      // 'macs': /usr
constexpr OSType kDesktopFolderType = 0x6465736B;     // 'desk': $HOME/Desktop
constexpr OSType kPreferencesFolderType = 0x70726566; // 'pref': $XDG_CONFIG_HOME, else ~/.config
constexpr bool kCreateFolder = true;

// A special folder of the user or the system, made (with its parents) when missing and asked
// to; fnfErr for an unknown kind or a missing folder.
OSErr FindFolder(int16_t vRefNum, OSType folderType, bool createFolder, FSVolumeRefNum* foundVolume,
                 int32_t* foundDirID);

// The running program's executable and the process's name (256 bytes).
OSErr GetApplicationFile(FSSpec* executable, char* processName);

// Path conversions of the file URL services: a colon path and a POSIX path of the same
// item. A colon path's '/' is a ':' of the Linux name and the other way round. A folder's
// colon path comes back without its final ':' and a POSIX path never ends in '/' (except
// "/" itself). bdNamErr when the result needs capacity bytes or more or a component is
// refused, nsvErr when no volume holds the item.
OSErr HFSPathToPOSIXPath(const char* hfs, char* posix, int32_t capacity);
OSErr POSIXPathToHFSPath(const char* posix, char* hfs, int32_t capacity);

// The file manager's services on POSIX paths.
bool FileExistsAtPath(const char* path);
bool IsReadableFileAtPath(const char* path);
bool IsWritableFileAtPath(const char* path);
// True for an item that is not a folder in a folder the user may change.
bool IsDeletableFileAtPath(const char* path);
// Moves an item; never replaces one (dupFNErr when the target exists).
OSErr MovePath(const char* from, const char* to);
// Removes a file; a folder is refused (notAFileErr).
OSErr RemoveFileAtPath(const char* path);

// The Mac code for a C library errno value.
OSErr OSErrFromErrno(int error);

// True for a name the catalog accepts (see above).
bool IsValidEntryName(const char* name);

// Asynchronous data-fork reads. The parameter block of one read; the platform sets ioResult
// to a positive value while the read is in progress and to noErr or an error when it is
// done, with ioActCount the bytes read.
struct ParamBlockRec {
    void* ioCompletion; // never called: callers poll ioResult; must be null
    OSErr ioResult;
    int16_t ioRefNum;
    void* ioBuffer;
    int32_t ioReqCount;
    int32_t ioActCount;
    int16_t ioPosMode; // fsFromStart, optionally with noCacheMask
    int32_t ioPosOffset;
};

// Added to a position mode: the bytes need not stay in the file system's cache.
constexpr int16_t noCacheMask = 0x20;

// Reads ioReqCount bytes at ioPosOffset from the start of the fork, without moving its mark.
// The read is done before the call returns, so no read is ever left in flight: ioResult is
// already final (eofErr with the bytes there were at the end of the file, paramErr for a
// position mode other than fsFromStart or a completion routine) and is also returned.
OSErr PBReadAsync(ParamBlockRec* block);
