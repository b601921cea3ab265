// Stands in for the Memory Manager's relocatable blocks: handles made and disposed of here,
// and the calls on handles that serve these and loaded resources alike. Blocks never move,
// so locking only marks a handle. Backed by the C++ heap.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"

// A block's data is reached through its master pointer.
using Handle = char**;
using Size = int32_t;

// The state byte of HGetState and HSetState.
enum : int8_t {
    kHandleLockedMask = int8_t(0x80),
    kHandlePurgeableMask = 0x40,
    kHandleIsResourceMask = 0x20,
};

enum : OSErr {
    nilHandleErr = -109,
    memWZErr = -111, // not a handle of this layer
    memSCErr = -116, // a negative size
};

// A new unlocked block of size bytes, cleared; null with memFullErr or memSCErr.
Handle NewHandle(Size size);
// Frees a block made by NewHandle; memWZErr, and nothing freed, for any other handle
// (resources go through ReleaseResource).
void DisposeHandle(Handle block);
// 0 for null or for a handle the layer does not know.
Size GetHandleSize(Handle block);
void HLock(Handle block);
void HUnlock(Handle block);
// Locks in place: blocks never move.
void HLockHi(Handle block);
void MoveHHi(Handle block);
// kHandleLockedMask when locked, kHandleIsResourceMask for a loaded resource; 0 with
// MemError memWZErr for an unknown handle.
int8_t HGetState(Handle block);
// Only the locked bit has an effect.
void HSetState(Handle block, int8_t state);
// The result of the last call above.
OSErr MemError();
