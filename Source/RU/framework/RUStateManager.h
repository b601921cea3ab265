// The states of a state machine, the named groups of states the machine is "in" while its
// current state belongs to them, and the state manager that knows the current state and
// carries out one requested change: the old state and the sets it alone held leave, then
// the sets that hold only the new state and the new state enter.
//
// Changes of the manager:
//   idle     SetNextState(s)      pending(s)       the last request wins
//   pending  ProcessStateChange   idle, current s  leave and enter as above
//   idle     ProcessStateChange   idle             refused: nothing pending, nothing changes
//   during Leave/Enter  SetNextState(s)  held back, pending(s) once the change is done
#pragma once

#include "UUList.h"
#include "UUSet.h"

class RUStateManager;

class RUState {
public:
    explicit RUState(RUStateManager* manager) : mStateManager(manager) {}
    virtual ~RUState() = default;
    virtual void Enter() = 0;
    virtual void Leave() = 0;

    RUStateManager* GetStateManager() const { return mStateManager; }

private:
    RUStateManager* mStateManager; // borrowed: the manager outlives its states
};

// A set never owns its states; destroying it takes it off its manager's list.
class RUStateSet {
public:
    explicit RUStateSet(RUStateManager* manager) : mStateManager(manager) {}
    RUStateSet(RUStateSet const&) = delete;
    RUStateSet& operator=(RUStateSet const&) = delete;
    virtual ~RUStateSet();
    virtual void Enter() = 0;
    virtual void Leave() = 0;

    // A state already present stays once.
    void AddState(RUState* state) { mStates.InsertUnique(state); }
    // Null is a member of no set.
    bool Contains(RUState* state) const;
    RUStateManager* GetStateManager() const { return mStateManager; }

private:
    RUStateManager* mStateManager; // borrowed: the manager outlives its sets
    UUSet<RUState*> mStates;       // borrowed: the act owns the states
};

class RUStateManager {
public:
    RUStateManager() = default;
    RUStateManager(RUStateManager const&) = delete;
    RUStateManager& operator=(RUStateManager const&) = delete;

    // Records the request; a second request before the change replaces the first. A request
    // made while a change is in progress is carried out by the next change, never lost.
    void SetNextState(RUState* next);
    // Carries out the pending change; with nothing pending it refuses and changes nothing.
    void ProcessStateChange();

    // Appends the set; the manager does not own it.
    void AddStateSet(RUStateSet* set) { mStateSets.Append(set); }
    // Takes the set off the list when it is there.
    void RemoveStateSet(RUStateSet* set);
    void RemoveAllStateSets() { mStateSets.EraseAll(); }
    bool HasStateSet(RUStateSet const* set) const;

    RUState* GetCurrentState() const { return mCurrentState; }
    RUState* GetNextState() const { return mNextState; }
    bool IsChangePending() const { return mChangePending; }
    bool IsChanging() const { return mChanging; }

private:
    void LeaveOldState(RUState* old, RUState* next);
    void EnterNewState(RUState* old, RUState* next);

    RUState* mCurrentState = nullptr; // borrowed: states belong to the act
    RUState* mNextState = nullptr;    // borrowed
    bool mChangePending = false;
    bool mChanging = false;
    RUState* mDeferredState = nullptr; // borrowed: a request made during a change
    bool mDeferredPending = false;
    UUList<RUStateSet*> mStateSets; // borrowed: the derived act owns its sets
};
