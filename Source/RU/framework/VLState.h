// The program's states and sets: a state knows its act, the act's state manager and event
// queue, and asks for a change to another state by its key, at once (from a handler) or
// behind the events already queued; a set is bound to the act's manager.
#pragma once

#include <cstdint>

#include "RUEvent.h"
#include "RUStateManager.h"

class VLStateEventAct;

// The key of a state in its act's state map.
typedef int32_t VLStateEnum;

class VLState : public RUState, public RUEventHandler {
public:
    // The key the help button asks for; no act registers a state under it.
    static constexpr VLStateEnum cHelpStateKey = 13;

    explicit VLState(VLStateEventAct* act);

    VLStateEventAct* GetAct() const { return mAct; }
    RUEventQueue* GetEventQueue() const { return mEventQueue; }

    void Enter() override {}
    void Leave() override {}
    virtual void HandleHelpButtonClick();

    // Asks the manager for a change to the state under key, carried out after the handler
    // returns. A key without a state is refused (reported on standard error) and the
    // machine stays where it is.
    void SetNextState(VLStateEnum key);
    // Queues the request behind the events already waiting; it asks for the change when it
    // is dispatched, whatever state is current then.
    void PostEventToGotoState(VLStateEnum key);

private:
    RUEventQueue* mEventQueue; // borrowed: the act's
    VLStateEventAct* mAct;     // borrowed: the act owns the state
};

class VLSet : public RUStateSet {
public:
    // Bound to the act's manager; the act appends it to the manager's list.
    explicit VLSet(VLStateEventAct* act);

    VLStateEventAct* GetAct() const { return mAct; }
    void Enter() override {}
    void Leave() override {}

private:
    VLStateEventAct* mAct; // borrowed: the act owns the set
};

// A state that does nothing; nothing in the program makes one.
class VLQuitState : public VLState {
public:
    using VLState::VLState;
    void HandleQuitDialogYesButtonClick() {}
    void HandleQuitDialogNoButtonClick() {}
};
