// The state-event act's states, machine and its ticking thread.
#include "VLStateEventAct.h"

#include "ALMemtools.h"
#include "MMStage.h"
#include "VLScene.h"
#include "VLStage.h"

// Runs a state machine inside a single-scene act. AddState stores owned states by key;
// SetInitialState then builds a controller over the act's state manager and event queue, and a
// thread in the stage's task group that ticks it. Teardown stops an active thread before the
// objects it reaches are deleted.
VLStateEventAct::VLStateEventAct(VLStage* stage) : VLSingleSceneAct(stage) {}

VLStateEventAct::~VLStateEventAct() {
    if (mThread && mThread->IsActive())
        mThread->Finalize();
    // Comes after the thread has left the current state, since leaving needs that state object
    // alive.
    mStates.Erase(mStates.Begin(), mStates.End());
    DestroyScene();
    // The thread goes before the controller, to which it was given a plain pointer.
    mThread = UUOwned<RUStateEventThread>();
    mController = UUOwned<RUStateEventController>();
    mEventQueue.Clear();
    mStateManager.RemoveAllStateSets();
}

void VLStateEventAct::Finalize() {
    if (mThread)
        mThread->Terminate();
    VLSingleSceneAct::Finalize();
}

VLStateEventScene* VLStateEventAct::GetScene() const {
    return dynamic_cast<VLStateEventScene*>(const_cast<MMScene*>(VLSingleSceneAct::GetScene()));
}

VLState* VLStateEventAct::GetState(VLStateEnum key) const {
    auto found = mStates.FindMember(key);
    return found == mStates.End() ? nullptr : found->second.Get();
}

void VLStateEventAct::AddState(VLStateEnum key, UUOwned<VLState> state) {
    mStates.EraseKey(key);
    mStates.InsertUnique(UUPair<const VLStateEnum, UUOwned<VLState>>(key, state));
}

void VLStateEventAct::SetInitialState(RUState* initial) {
    mThread = UUOwned<RUStateEventThread>();
    mController = UUOwned<RUStateEventController>(
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) RUStateEventController(
            &mStateManager, &mEventQueue, initial, RUStateEventController::cOneChangePerTick));
    // The stage is dereferenced for its task group, so the act must already have one.
    MMStage* stage = MM2DAct::GetStage();
    mThread = UUOwned<RUStateEventThread>(
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
            RUStateEventThread(stage, stage->GetTaskGroup(), mController.Get()));
    mThread->Activate();
}
