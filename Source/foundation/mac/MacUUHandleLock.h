// A scoped lock of a memory handle: an unlocked handle is locked for the scope, a locked
// one stays locked.
#pragma once

#include <cstdint>

#include "MemoryManager.h"

class MacUUHandleLock {
public:
    enum LockRequest { cLockInPlace = 0, cLockHigh = 1 };

    // Saves the handle's state and locks it when it is not locked, moved high in memory
    // first for a non-zero request.
    MacUUHandleLock(Handle handle, LockRequest request);
    // Puts the saved state back.
    ~MacUUHandleLock();
    MacUUHandleLock(const MacUUHandleLock&) = delete;
    MacUUHandleLock& operator=(const MacUUHandleLock&) = delete;

private:
    Handle mHandle;      // borrowed for the scope
    int16_t mSavedState; // the platform's 8-bit handle state
};
