// A single-scene act that owns a state machine: its states under their keys, the state
// manager, the event queue, and the controller and thread that tick the machine once per
// stage pass from SetInitialState on.
#pragma once

#include "RUEvent.h"
#include "RUStateEventController.h"
#include "RUStateManager.h"
#include "RUUpdateBasedThread.h"
#include "UUMap.h"
#include "UUOwned.h"
#include "VLAct.h"
#include "VLState.h"

class VLStateEventScene;

class VLStateEventAct : public VLSingleSceneAct {
public:
    explicit VLStateEventAct(VLStage* stage);
    // Leaves the current state first when the act was not finalized, then deletes the
    // states, the scene, the thread and the controller, and releases the queued events.
    ~VLStateEventAct() override;
    // Terminates the thread (the current state and its sets leave), then finalizes the act.
    void Finalize() override;

    RUStateManager* GetStateManager() { return &mStateManager; }
    const RUStateManager* GetStateManager() const { return &mStateManager; }
    RUEventQueue* GetEventQueue() { return &mEventQueue; }
    const RUEventQueue* GetEventQueue() const { return &mEventQueue; }
    // Null when there is no scene or it is not a state-event scene.
    VLStateEventScene* GetScene() const;

    // Null for a key without a state.
    VLState* GetState(VLStateEnum key) const;
    // Deletes a state stored under the key before.
    void AddState(VLStateEnum key, UUOwned<VLState> state);
    // A new controller and thread (the old thread finalized first, which leaves the old
    // machine's current state); the initial state is entered at the thread's first tick.
    void SetInitialState(RUState* initial);

private:
    UUMap<VLStateEnum, UUOwned<VLState>> mStates;
    RUStateManager mStateManager;
    RUEventQueue mEventQueue;
    UUOwned<RUStateEventController> mController;
    UUOwned<RUStateEventThread> mThread;
};
