// The program's states' change requests and sets.
#include "VLState.h"

#include <cstdio>

#include "ALMemtools.h"
#include "VLStateEventAct.h"

VLState::VLState(VLStateEventAct* act)
    : RUState(act->GetStateManager()), mEventQueue(act->GetEventQueue()), mAct(act) {}

void VLState::SetNextState(VLStateEnum key) {
    RUState* next = mAct->GetState(key);
    // The lookup comes first, so an unknown key never reaches the manager.
    if (!next) {
        std::fprintf(stderr, "state change refused: no state has key %d\n", int(key));
        return;
    }
    GetStateManager()->SetNextState(next);
}

void VLState::PostEventToGotoState(VLStateEnum key) {
    // The callback binds the key, not the state, so a missing state is reported at dispatch rather
    // than here. It also holds a plain pointer to this state, which must still exist then.
    UUCallback* callback = new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        UUClassCallback1Parameter<VLState, void (VLState::*)(VLStateEnum), VLStateEnum>(
            this, &VLState::SetNextState, key);
    mEventQueue->Queue(RUMakeEvent<RUCallbackEvent>(UUOwned<UUCallback>(callback)));
}

void VLState::HandleHelpButtonClick() {
    // Looks the key up itself instead of calling SetNextState, so a missing help state is passed
    // over without a message.
    if (RUState* help = mAct->GetState(cHelpStateKey))
        GetStateManager()->SetNextState(help);
}

VLSet::VLSet(VLStateEventAct* act) : RUStateSet(act->GetStateManager()), mAct(act) {}
