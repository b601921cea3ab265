// The load pass over a cache: its per-item state, the undoing of a failed first phase and
// the reading of the second.
#include "MMStandardResourceHelper.h"

#include "ALMemtools.h"
#include "MMResourceCache.h"

MMStandardResourceHelperBase::MMStandardResourceHelperBase(MMResourceCache& cache)
    : mCount(cache.GetCount()), mCache(cache) {}

MMStandardResourceHelperBase::~MMStandardResourceHelperBase() {
    FreeLoadState();
}

// Gives each used item one lock for the whole pass and records in mLoadState how it got it, since
// EndLoadingUsed and UndoPass decide from that entry alone whether to read, keep or free the
// block.
bool MMStandardResourceHelperBase::BeginLoadingUsed() {
    FreeLoadState();
    mLoadState =
        ALMemtoolsTemplateNewArray(static_cast<uint8_t*>(nullptr), uint32_t(mCount),
                                   ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
    if (!mLoadState)
        return false;
    // The whole array is set before the first lock is taken: UndoPass walks all of it after a
    // failure and must skip the items the pass has not reached.
    for (int16_t index = 0; index < mCount; ++index)
        mLoadState[index] = cUntouched;
    for (int16_t index = 0; index < mCount; ++index) {
        if (!mCache.IsUsed(index))
            continue;
        if (mCache.LockItem(index)) {
            mLoadState[index] = cAlreadyLoaded;
        } else if (AllocateAndLockItem(index)) {
            mLoadState[index] = cReserved;
        } else {
            UndoPass();
            return false;
        }
    }
    return true;
}

// Without a load state, as after a failed BeginLoadingUsed, there is nothing left to unlock and
// the call does nothing.
void MMStandardResourceHelperBase::EndLoadingUsed(bool ok) {
    if (!mLoadState)
        return;
    if (!ok) {
        UndoPass();
        return;
    }
    for (int16_t index = 0; index < mCount; ++index) {
        if (mLoadState[index] == cUntouched)
            continue;
        // Blocks that were in memory before the pass are kept without a read. A failed read costs
        // that one item its block, and the loop goes on with the others.
        bool keep = mLoadState[index] == cAlreadyLoaded || RefreshItem(index);
        mCache.UnlockItem(index);
        if (!keep)
            mCache.Deallocate(index);
    }
    FreeLoadState();
}

void MMStandardResourceHelperBase::DoUnloadUnused() {
    for (int16_t index = 0; index < mCount; ++index) {
        if (!mCache.IsUsed(index) && mCache.GetLockCount(index) == 0)
            mCache.Deallocate(index);
    }
}

// Unlocks every block of the pass and frees those it reserved.
void MMStandardResourceHelperBase::UndoPass() {
    for (int16_t index = 0; index < mCount; ++index) {
        if (mLoadState[index] == cUntouched)
            continue;
        mCache.UnlockItem(index);
        // A block found in memory keeps its contents here; it was there before the pass and loses
        // just the pass's lock.
        if (mLoadState[index] == cReserved)
            mCache.Deallocate(index);
    }
    FreeLoadState();
}

void MMStandardResourceHelperBase::FreeLoadState() {
    ALMemtoolsTemplateDeleteArray(mLoadState);
    mLoadState = nullptr;
}
