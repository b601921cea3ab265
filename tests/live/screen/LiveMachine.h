// Helpers for driving the live state machine in tests: the current state's key, passes until
// a state is current, and a window pointer for the camera's preview that draws nothing.
#pragma once

#include "LiveScreenRig.h"
#include "RUStateManager.h"
#include "VLLiveAct.h"
#include "VLLiveState.h"

struct WindowRecord;

// The window manager takes any pointer it does not know for a window that shows nothing.
inline WindowRecord* HeadlessPreviewWindow() {
    static int window;
    return reinterpret_cast<WindowRecord*>(&window);
}

// -1 for no state.
inline VLStateEnum CurrentKey(VLLiveAct* act) {
    RUState* current = act->GetStateManager()->GetCurrentState();
    for (VLStateEnum key = 0; key < cLiveStateCount; ++key)
        if (current && act->GetState(key) == current)
            return key;
    return -1;
}

// The key of the state a handler asked for; -1 when none is pending.
inline VLStateEnum PendingKey(VLLiveAct* act) {
    RUStateManager* manager = act->GetStateManager();
    if (!manager->IsChangePending())
        return -1;
    for (VLStateEnum key = 0; key < cLiveStateCount; ++key)
        if (act->GetState(key) == manager->GetNextState())
            return key;
    return -2;
}

// Passes until the state is current, at most the count; true when it became current.
inline bool RunUntil(LiveScreenRig& rig, VLLiveAct* act, VLStateEnum key, int passes = 12) {
    for (int i = 0; i < passes && CurrentKey(act) != key; ++i)
        rig.Pass();
    return CurrentKey(act) == key;
}
