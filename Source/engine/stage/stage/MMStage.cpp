// The stage: construction and teardown in their orders, the guarded entry points, the act
// change, the update passes and the special-event notifications.
#include "MMStage.h"

#include <new>

#include "ALMemtools.h"
#include "MM2DDisplayServices.h"
#include "MMActFactory.h"
#include "MMKeyEvent.h"
#include "MMMouseEvent.h"
#include "MMResourceCollection.h"
#include "MMSoundGroup.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "MMUserEvent.h"
#include "UUAlgorithms.h"
#include "UUCallback.h"
#include "UUPulseTaskManager.h"

// Sets the busy flag for one guarded entry point; Entered() is false when the stage may
// not run it now, and then the flag is left alone.
class MMStage::Guard {
public:
    Guard(MMStage* stage, bool needsDisplay)
        : mStage(stage),
          mEntered(!stage->mBusy && stage->mAct && (!needsDisplay || stage->mDisplayServices)) {
        if (mEntered)
            mStage->mBusy = true;
    }
    Guard(Guard const&) = delete;
    Guard& operator=(Guard const&) = delete;
    ~Guard() {
        if (mEntered)
            mStage->mBusy = false;
    }
    bool Entered() const { return mEntered; }

private:
    MMStage* mStage;
    bool mEntered;
};

MMStage::MMStage(MMStageServices* services)
    : mStageServices(services), mTaskManager(ALNewMustSucceed<MMTaskManager>()),
      mTaskGroup(ALNewMustSucceed<MMTaskGroup>(mTaskManager.Get())),
      mCursorManager(ALNewMustSucceed<MMCursorManager>(this)) {
    for (int32_t number = 0; number < cStageCursorCount; ++number)
        mCursorSet.Add(number, NewStageCursor(mCursorManager.Get(), number));
    mCursorManager->SetCursor(mCursorSet.GetCursor(0));
    mSoundGroup =
        UUOwned<MMSoundGroup>(ALNewMustSucceed<MMSoundGroup>(mStageServices->GetSoundManager()));
}

// The members would go in the reverse of their order, the act after the scheduler and
// the sound group that its scenes still use; so each goes here, in the order that works.
MMStage::~MMStage() {
    ReleaseAct();
    mCursorManager->SetCursor(nullptr);
    mCursorSet.DestroyAll();
    mRegistrations.EraseAll();
    mNotifiedRegistrations.EraseAll();
    mCursorManager = UUOwned<MMCursorManager>();
    mSoundGroup = UUOwned<MMSoundGroup>();
    mTaskGroup = UUOwned<MMTaskGroup>();
    mTaskManager = UUOwned<MMTaskManager>();
}

UUOwned<MMCursor> MMStage::NewStageCursor(MMCursorManager* manager, int32_t number) {
    return UUOwned<MMCursor>(ALNewMustSucceed<MMCursor>(manager, number));
}

// The act is finalized and deleted with the stage already without act.
void MMStage::ReleaseAct() {
    UUDestroyOwnedObject(mAct.Take());
}

void MMStage::Start() {
    mStarted = true;
    OnStart();
}

void MMStage::Stop() {
    mStarted = false;
    OnStop();
}

void MMStage::ProcessMouseEvent(MMMouseEvent const& event) {
    Guard guard(this, false);
    if (guard.Entered())
        DoProcessMouseEvent(event);
}

void MMStage::ProcessNoMouseEvent(MMNoMouseEvent const& event) {
    Guard guard(this, false);
    if (guard.Entered())
        DoProcessNoMouseEvent(event);
}

void MMStage::ProcessKeyEvent(MMKeyEvent const& event) {
    Guard guard(this, false);
    if (guard.Entered())
        DoProcessKeyEvent(event);
}

void MMStage::ProcessUserEvent(MMUserEvent const& event) {
    Guard guard(this, false);
    if (guard.Entered())
        DoProcessUserEvent(event);
}

void MMStage::RunTasks(int32_t stageTime) {
    Guard guard(this, false);
    if (guard.Entered())
        DoRunTasks(stageTime);
}

void MMStage::UpdateOffscreen() {
    Guard guard(this, true);
    if (guard.Entered())
        DoUpdateOffscreen();
}

void MMStage::UpdateScreen() {
    Guard guard(this, true);
    if (guard.Entered())
        DoUpdateScreen();
}

void MMStage::DoProcessMouseEvent(MMMouseEvent const& event) {
    mMouseOver = true;
    mLastMousePoint = event.point;
    mAct->ProcessMouseEvent(event);
}

void MMStage::DoProcessNoMouseEvent(MMNoMouseEvent const& event) {
    mMouseOver = false;
    mAct->ProcessNoMouseEvent(event);
}

void MMStage::DoProcessKeyEvent(MMKeyEvent const& event) {
    if (mFocusedAct)
        mFocusedAct->ProcessKeyEvent(event);
}

void MMStage::DoProcessUserEvent(MMUserEvent const& event) {
    mAct->ProcessUserEvent(event);
}

void MMStage::DoRunTasks(int32_t stageTime) {
    if (stageTime != cNoTaskTime)
        mTaskManager->RunTasks(stageTime);
}

void MMStage::DoChangeAct(MMActFactory const& factory) {
    mCursorManager->IncrementWaitCount();
    if (mAct) {
        NotifyRegisteredCallbacks(cBeforeActChange);
        ReleaseAct();
    }
    mAct = factory.CreateAct(this);
    if (mAct) {
        NotifyRegisteredCallbacks(cAfterActChange);
        SetFocus(mAct.Get());
        mActChanged = true;
    }
    mCursorManager->DecrementWaitCount();
    UUPulseTaskManager::Run();
}

// The items of the old act are released and those of the new act loaded once, before the
// new act first draws.
void MMStage::DoUpdateOffscreen() {
    NotifyRegisteredCallbacks(cBeginOffscreenUpdate);
    if (mActChanged) {
        mActChanged = false;
        MMResourceCollection::UnloadUnused();
        MMResourceCollection::LoadUsed();
    }
    mAct->UpdateOffscreen();
    NotifyRegisteredCallbacks(cEndOffscreenUpdate);
}

void MMStage::DoUpdateScreen() {
    NotifyRegisteredCallbacks(cBeginScreenUpdate);
    mAct->UpdateScreen();
    NotifyRegisteredCallbacks(cEndScreenUpdate);
    if (MMSoundManager* sound = mStageServices->GetSoundManager())
        sound->Process();
}

void MMStage::RegisterForEvent(SpecialEvent event, UUCallback* callback) {
    mRegistrations.Append(EventNotificationInfo{event, callback});
}

void MMStage::UnregisterForEvent(SpecialEvent event, UUCallback* callback) {
    EventNotificationInfo info{event, callback};
    auto found = UUFindMember(mRegistrations.Begin(), mRegistrations.End(), info);
    if (found != mRegistrations.End()) {
        mRegistrations.Erase(found);
        return;
    }
    found = UUFindMember(mNotifiedRegistrations.Begin(), mNotifiedRegistrations.End(), info);
    if (found != mNotifiedRegistrations.End())
        mNotifiedRegistrations.Erase(found);
}

bool MMStage::IsRegisteredForEvent(SpecialEvent event, UUCallback* callback) const {
    EventNotificationInfo info{event, callback};
    return UUFindMember(mRegistrations.Begin(), mRegistrations.End(), info) !=
               mRegistrations.End() ||
           UUFindMember(mNotifiedRegistrations.Begin(), mNotifiedRegistrations.End(), info) !=
               mNotifiedRegistrations.End();
}

// Each registration moves to the notified list before its callback runs, so a callback
// may add registrations (notified in the same walk) or remove any, itself included.
void MMStage::NotifyRegisteredCallbacks(SpecialEvent event) {
    while (!mRegistrations.IsEmpty()) {
        EventNotificationInfo info = mRegistrations.Front();
        mNotifiedRegistrations.Splice(mNotifiedRegistrations.End(), mRegistrations,
                                      mRegistrations.Begin());
        if (info.event == event)
            info.callback->Callback();
    }
    mRegistrations.Splice(mRegistrations.End(), mNotifiedRegistrations);
}

void MMStage::GrabFocus() {
    if (!mHasFocus)
        mStageServices->GrabFocus();
}

void MMStage::SetFocus(MMAct* act) {
    if (act == mFocusedAct)
        return;
    if (mFocusedAct && mFocusedAct->HasFocus())
        mFocusedAct->OnLoseFocus();
    mFocusedAct = act;
    if (mFocusedAct && mHasFocus)
        mFocusedAct->OnGainFocus();
}

void MMStage::OnGainFocus() {
    mHasFocus = true;
    if (mFocusedAct)
        mFocusedAct->OnGainFocus();
}

void MMStage::OnLoseFocus() {
    if (mFocusedAct)
        mFocusedAct->OnLoseFocus();
    mHasFocus = false;
}

UUBoxBase<> MMStage::GetStageBounds() const {
    if (!mDisplayServices)
        return UUBoxBase<>();
    return UUBoxBase<>(UUPointBase<>(), mDisplayServices->GetSize());
}

MM2DDisplayServices* MMStage::Get2DDisplayServices() const {
    return dynamic_cast<MM2DDisplayServices*>(mDisplayServices);
}
