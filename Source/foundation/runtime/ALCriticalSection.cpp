/*
 * Counts nested locks and notes the locking thread; Release leaves the owner recorded.
 */
#include "ALCriticalSection.h"

#include "ThreadManager.h"

void ALCriticalSection::Lock() {
    ThreadID current = kNoThreadID;
    GetCurrentThread(&current);
    ++mCount;
    mOwner = current;
}

void ALCriticalSection::Release() {
    --mCount;
}
