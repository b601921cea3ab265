// One tick of the state machine.
#include "RUStateEventController.h"

#include "RUEvent.h"
#include "RUStateManager.h"

// Drives the state machine through one tick: a waiting initial state is entered first, then
// draining the event queue alternates with carrying out the change a handler asked for. Draining
// stops at the first request, so later events reach the new state.
RUStateEventController::RUStateEventController(RUStateManager* manager, RUEventQueue* queue,
                                               RUState* initial, StateChangeMode mode)
    : mStateManager(manager), mEventQueue(queue), mInitialState(initial), mMode(mode) {}

void RUStateEventController::DispatchEventsAndProcessStateChanges() {
    if (mInitialState) {
        RUState* initial = mInitialState;
        // Cleared before the change runs, so the initial state is entered once.
        mInitialState = nullptr;
        mStateManager->SetNextState(initial);
        mStateManager->ProcessStateChange();
        if (mMode == cOneChangePerTick)
            return;
    }
    while (!mEventQueue->IsEmpty()) {
        if (!DispatchToCurrentState())
            return;
        if (!mStateManager->IsChangePending())
            continue;
        mStateManager->ProcessStateChange();
        if (mMode == cOneChangePerTick)
            return;
    }
}

bool RUStateEventController::DispatchToCurrentState() {
    RUEventHandler* handler = dynamic_cast<RUEventHandler*>(mStateManager->GetCurrentState());
    // With no current state the cast also gives null, so the queue is dropped then too.
    if (!handler) {
        mEventQueue->Clear();
        return false;
    }
    while (!mEventQueue->IsEmpty() && !mStateManager->IsChangePending())
        mEventQueue->DispatchNextEvent(handler);
    return true;
}

void RUStateEventController::Terminate() {
    // A null next state turns the change into a pure leave.
    mStateManager->SetNextState(nullptr);
    mStateManager->ProcessStateChange();
}
