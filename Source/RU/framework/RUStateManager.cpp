// The state manager's change and the state set's membership.
#include "RUStateManager.h"

#include <cstdio>

#include "UUAlgorithms.h"

// Carries out state changes in a fixed order: the old state leaves, then the sets that lose it,
// then the newly gained sets enter, and the new state comes last. Membership decides which sets
// are told, so a set holding both states hears nothing.
RUStateSet::~RUStateSet() {
    if (mStateManager)
        mStateManager->RemoveStateSet(this);
}

bool RUStateSet::Contains(RUState* state) const {
    return state && mStates.FindMember(state) != mStates.End();
}

void RUStateManager::SetNextState(RUState* next) {
    // A request written to mNextState now would be wiped by the reset that ends
    // ProcessStateChange, so it is kept aside.
    if (mChanging) {
        mDeferredState = next;
        mDeferredPending = true;
        return;
    }
    mNextState = next;
    mChangePending = true;
}

void RUStateManager::ProcessStateChange() {
    if (!mChangePending) {
        std::fprintf(stderr, "state change refused: no change is pending\n");
        return;
    }
    RUState* old = mCurrentState;
    RUState* next = mNextState;
    mChanging = true;
    LeaveOldState(old, next);
    EnterNewState(old, next);
    mChanging = false;
    // Until here GetCurrentState still gives the old state, even inside the new state's Enter.
    mCurrentState = next;
    mNextState = nullptr;
    mChangePending = false;
    if (mDeferredPending) {
        mDeferredPending = false;
        // mChanging is already false, so this records an ordinary pending change that waits for
        // another ProcessStateChange.
        SetNextState(mDeferredState);
        mDeferredState = nullptr;
    }
}

void RUStateManager::LeaveOldState(RUState* old, RUState* next) {
    if (old)
        old->Leave();
    for (auto i = mStateSets.Begin(); i != mStateSets.End(); ++i)
        if ((*i)->Contains(old) && !(*i)->Contains(next))
            (*i)->Leave();
}

void RUStateManager::EnterNewState(RUState* old, RUState* next) {
    for (auto i = mStateSets.Begin(); i != mStateSets.End(); ++i)
        if (!(*i)->Contains(old) && (*i)->Contains(next))
            (*i)->Enter();
    if (next)
        next->Enter();
}

void RUStateManager::RemoveStateSet(RUStateSet* set) {
    auto found = UUFindMember(mStateSets.Begin(), mStateSets.End(), set);
    if (found != mStateSets.End())
        mStateSets.Erase(found);
}

bool RUStateManager::HasStateSet(RUStateSet const* set) const {
    for (auto i = mStateSets.Begin(); i != mStateSets.End(); ++i)
        if (*i == set)
            return true;
    return false;
}
