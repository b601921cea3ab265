// The scope that every allocator operation opens. The first scope of the process brings
// the platform layer up; while the master phase is open, each scope holds the layer's
// critical section.
#pragma once

#include <cstdint>

#include "ALCriticalSection.h"

class ALMemtoolsEntryPoint {
public:
    enum State : int32_t {
        cNotStarted = 0,
        cStarted = 1,
        cMasterScopeOpen = 2,
        cMasterScopeClosed = 3,
    };

    explicit ALMemtoolsEntryPoint(bool closesMasterPhase);
    ~ALMemtoolsEntryPoint();
    ALMemtoolsEntryPoint(const ALMemtoolsEntryPoint&) = delete;
    ALMemtoolsEntryPoint& operator=(const ALMemtoolsEntryPoint&) = delete;

    static int32_t mState;
    static ALCriticalSection mCriticalSection;

private:
    bool mTookLock;
    bool mClosesMasterPhase;
};
