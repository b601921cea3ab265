/*
 * Starts the platform layer from whichever scope comes first, and makes scopes opened during the
 * master phase hold a shared lock until they end.
 */
#include "ALMemtoolsEntryPoint.h"

#include "ALMemtools.h"
#include "MacALInitializeSystem.h"

ALMemtoolsEntryPoint::ALMemtoolsEntryPoint(bool closesMasterPhase)
    : mTookLock(mState == cMasterScopeOpen), mClosesMasterPhase(closesMasterPhase) {
    if (mState == cNotStarted) {
        MacALInitializeSystem::Global().Initialize();
        mState = cStarted;
        lastUsefulContext = ALMemtoolsContext{"at", "no_memtools_debug_info", -1};
    }
    if (mClosesMasterPhase)
        mState = cMasterScopeOpen;
    if (mTookLock)
        mCriticalSection.Lock();
}

ALMemtoolsEntryPoint::~ALMemtoolsEntryPoint() {
    // Follows the constructor's decision, not the current state, so Lock and Release stay paired.
    if (mTookLock)
        mCriticalSection.Release();
    if (mClosesMasterPhase)
        mState = cMasterScopeClosed;
}
