// The handle lock over the platform's handle state.
#include "MacUUHandleLock.h"

MacUUHandleLock::MacUUHandleLock(Handle handle, LockRequest request)
    : mHandle(handle), mSavedState(HGetState(handle)) {
    if (mSavedState & kHandleLockedMask)
        return;
    if (request != cLockInPlace)
        HLockHi(mHandle);
    else
        HLock(mHandle);
}

MacUUHandleLock::~MacUUHandleLock() {
    HSetState(mHandle, int8_t(mSavedState));
}
