// Scene registration, focus, pause counting and notifications.
#include "MMScene.h"

#include <new>

#include "ALMemtools.h"
#include "MMAct.h"
#include "MMActServices.h"
#include "MMMolecule.h"
#include "MMSoundGroup.h"
#include "MMStage.h"
#include "MMStageServices.h"
#include "MMTaskGroup.h"
#include "UUAlgorithms.h"
#include "UUCallback.h"

// Passes focus and keys from the scene services down to one focused molecule, and turns nested
// pauses into one pause of the task group, the sound group and then the registered callbacks.
// Construction needs services that already lead to an act and its stage, because both groups are
// made from the stage's managers. AddScene runs before the groups exist, so it is handed a scene
// without them. Finalize has to come before deletion, while the focused molecule is still there to
// be told of the loss.
MMScene::MMScene(MMSceneServices* services, MMEnclosure* enclosure)
    : mServices(services), mEnclosure(enclosure) {
    mServices->AddScene(this);
    MMStage* stage = GetStage();
    mTaskGroup = UUOwned<MMTaskGroup>(ALNewMustSucceed<MMTaskGroup>(stage->GetTaskManager()));
    mSoundGroup = UUOwned<MMSoundGroup>(
        ALNewMustSucceed<MMSoundGroup>(stage->GetStageServices()->GetSoundManager()));
}

MMScene::~MMScene() {
    mServices->RemoveScene(this);
    mRegistrations.EraseAll();
    mSoundGroup = UUOwned<MMSoundGroup>();
    mTaskGroup = UUOwned<MMTaskGroup>();
}

void MMScene::Finalize() {
    if (mServices->GetFocus() == this)
        mServices->SetFocus(nullptr);
}

bool MMScene::ProcessKeyEvent(MMKeyEvent const& event) {
    return mFocusedMolecule ? mFocusedMolecule->ProcessKeyEvent(event) : false;
}

void MMScene::OnGainFocus() {
    mHasFocus = true;
    if (mFocusedMolecule)
        mFocusedMolecule->OnGainFocus();
}

// Clears the flag last, the reverse of OnGainFocus, so HasFocus is true while the molecule handles
// either call.
void MMScene::OnLoseFocus() {
    if (mFocusedMolecule)
        mFocusedMolecule->OnLoseFocus();
    mHasFocus = false;
}

void MMScene::OnScenePause() {
    mTaskGroup->IncrementPauseCount();
    mSoundGroup->IncrementPauseCount();
}

void MMScene::OnSceneResume() {
    mTaskGroup->DecrementPauseCount();
    mSoundGroup->DecrementPauseCount();
}

void MMScene::SetFocus(MMMolecule* molecule) {
    if (molecule == mFocusedMolecule)
        return;
    // Asks the molecule and not the scene, so one chosen while the scene had no focus is not told
    // of a loss.
    if (mFocusedMolecule && mFocusedMolecule->HasFocus())
        mFocusedMolecule->OnLoseFocus();
    mFocusedMolecule = molecule;
    // Without the scene's focus the choice is only stored, and OnGainFocus delivers it later.
    if (mFocusedMolecule && mHasFocus)
        mFocusedMolecule->OnGainFocus();
}

void MMScene::GrabFocus() {
    if (mHasFocus)
        return;
    mServices->GrabFocus();
    mServices->SetFocus(this);
}

// Going from 0 to 1 pauses and from 1 to 2 does nothing; on the way back 2 to 1 does nothing and 1
// to 0 resumes. Calls must balance, as a count below zero would shift the step that acts.
void MMScene::IncrementPauseCount() {
    if (++mPauseCount != 1)
        return;
    OnScenePause();
    NotifyRegisteredCallbacks(cScenePause);
}

void MMScene::DecrementPauseCount() {
    if (--mPauseCount != 0)
        return;
    OnSceneResume();
    NotifyRegisteredCallbacks(cSceneResume);
}

void MMScene::RegisterForNotification(UUCallback* callback, SpecialNotification notification) {
    mRegistrations.Append(NotificationRegistration{callback, notification});
}

void MMScene::UnregisterFromNotification(UUCallback* callback, SpecialNotification notification) {
    auto found = UUFindMember(mRegistrations.Begin(), mRegistrations.End(),
                              NotificationRegistration{callback, notification});
    if (found != mRegistrations.End())
        mRegistrations.Erase(found);
}

bool MMScene::IsRegisteredForNotification(UUCallback const* callback,
                                          SpecialNotification notification) const {
    for (auto r = mRegistrations.Begin(); r != mRegistrations.End(); ++r)
        if (r->callback == callback && r->notification == notification)
            return true;
    return false;
}

bool MMScene::IsRegisteredForAnyNotification(UUCallback const* callback) const {
    for (auto r = mRegistrations.Begin(); r != mRegistrations.End(); ++r)
        if (r->callback == callback)
            return true;
    return false;
}

MMStage* MMScene::GetStage() const {
    return mServices->GetAct()->GetStage();
}

// A registration removed by a callback during the walk must not be stepped from, so the
// walk goes over a copy; a removed registration that is still to come is skipped.
void MMScene::NotifyRegisteredCallbacks(SpecialNotification notification) {
    mNotifying = true;
    // A callback registered during the walk is not in this copy and waits for the next
    // notification.
    UUList<NotificationRegistration> pending = mRegistrations;
    for (auto r = pending.Begin(); r != pending.End(); ++r) {
        if (r->notification != notification)
            continue;
        // Looks for an equal entry, not this very one: when a pair is registered twice and its
        // callback unregisters once, the second call still happens.
        if (!IsRegisteredForNotification(r->callback, notification))
            continue;
        r->callback->Callback();
    }
    mNotifying = false;
}
