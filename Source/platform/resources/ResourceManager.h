// Stands in for the Resource Manager: resource files opened read-only, their chain and the
// current file, resources loaded by type and number into handles, and the last call's
// result. No library backs it: the classic resource-file layout (header, data, map, all
// big-endian) is read from a plain data file through POSIX and checked by the layer's own
// code. The standard templates reach callers in machine byte order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FileManager.h"
#include "MemoryManager.h"
#include "PlatformTypes.h"

using ResType = uint32_t;
using ResID = int16_t;
// A length byte followed by up to 255 bytes of text.
using Str255 = unsigned char[256];

// The four characters of a type code, the first in the high byte.
constexpr ResType MakeResType(const char (&code)[5]) {
    return ResType(uint8_t(code[0])) << 24 | ResType(uint8_t(code[1])) << 16 |
           ResType(uint8_t(code[2])) << 8 | ResType(uint8_t(code[3]));
}

// The File Manager's codes (fnfErr, ioErr, permErr) serve as well.
enum : OSErr {
    resNotFound = -192,
    resFNotFound = -193,
    mapReadErr = -199,
};

// Opens the resource file at a POSIX path (in place of a file reference) read-only and
// makes it the current file, on top of the chain. The permission is fsRdPerm, or 0 for the
// file's own, which is reading too. A file already open keeps its reference,
// which is returned, and the current file stays as it was. -1 on failure, with ResError
// fnfErr (missing), ioErr (unreadable), permErr (a permission other than reading) or
// mapReadErr (a damaged layout).
int16_t FSOpenResFile(const char* path, int8_t permission);
// The same over bytes held in memory (they are copied); the entry point of the fuzzer.
int16_t OpenResFileFromMemory(const void* bytes, std::size_t size);
// Releases every resource the file has loaded and takes it off the chain. When it was the
// current file, the file opened before it becomes current (0 when none is left).
void CloseResFile(int16_t refNum);
// 0 when no file is open or current.
int16_t CurResFile();
// resFNotFound, and no change, for a reference that is not open.
void UseResFile(int16_t refNum);
// The result of the last call of this service.
OSErr ResError();

// Loads the resource from the first file that has it, searching from the current file
// towards the files opened before it. A resource already loaded gives the same handle.
// Null with resNotFound when no file has it, memFullErr when memory is short.
Handle GetResource(ResType type, ResID id);
// The same, searching the current file only.
Handle Get1Resource(ResType type, ResID id);
// Frees the loaded data; the handle is gone afterwards. resNotFound for a handle that is not
// a loaded resource.
void ReleaseResource(Handle resource);
// Number of resources of a type in the current file; the index of Get1IndResource counts
// from 1 in the order of the file's map.
int16_t Count1Resources(ResType type);
Handle Get1IndResource(ResType type, int16_t index);
int16_t Count1Types();
void Get1IndType(ResType* type, int16_t index);

// A resource's data is reached through its master pointer; it never moves while loaded, so
// locking only marks the handle. The Memory Manager's calls (HLock, GetHandleSize, ...)
// serve resource handles through these two: false for a handle that is not a loaded
// resource.
bool GetResourceHandleState(Handle resource, int32_t* size, bool* locked);
bool SetResourceHandleLocked(Handle resource, bool locked);

// Entry index (from 1) of 'STR#' listID, found through the chain; an empty text when the
// list or the entry is missing.
void GetIndString(Str255 text, int16_t listID, int16_t index);
