// The update-based thread's scheduling and the state-event thread's tick.
#include "RUUpdateBasedThread.h"

#include "ALMemtools.h"
#include "MMStage.h"
#include "MMTaskGroup.h"
#include "RUStateEventController.h"

// Runs a thread body as a task that is put back into its group at each offscreen update. Schedule
// queues the task and registers for the update, whose callback calls Schedule again, so the cycle
// sustains itself until Unschedule removes both.
RUUpdateBasedThread::RUUpdateBasedThread(MMStage* stage, MMTaskGroup* group)
    : mStage(stage), mGroup(group),
      mTaskCallback(
          new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
              UUClassCallback<RUUpdateBasedThread>(this, &RUUpdateBasedThread::RunThreadTask)),
      mScreenUpdateCallback(this, &RUUpdateBasedThread::OnScreenUpdate) {}

RUUpdateBasedThread::~RUUpdateBasedThread() {
    // Overrides in derived classes are out of reach here, so their shutdown work needs Finalize or
    // Terminate before destruction.
    Unschedule();
}

void RUUpdateBasedThread::Finalize() {
    if (mActive)
        Terminate();
}

void RUUpdateBasedThread::Activate() {
    mActive = true;
    OnActivate();
}

void RUUpdateBasedThread::Terminate() {
    mActive = false;
    OnTerminate();
}

void RUUpdateBasedThread::IncrementPauseCount() {
    // Pauses nest: after two increments, it takes two decrements to reach OnResume.
    if (++mPauseCount == 1)
        OnPause();
}

void RUUpdateBasedThread::DecrementPauseCount() {
    if (--mPauseCount == 0)
        OnResume();
}

void RUUpdateBasedThread::Schedule() {
    // Activating a paused thread queues nothing; the resume at count 0 does it.
    if (mPauseCount > 0)
        return;
    mGroup->ScheduleByTime(mTaskCallback, mGroup->GetTime());
    // Schedule runs again on every update, so the check prevents a second registration.
    if (!mStage->IsRegisteredForEvent(MMStage::cBeginOffscreenUpdate, &mScreenUpdateCallback))
        mStage->RegisterForEvent(MMStage::cBeginOffscreenUpdate, &mScreenUpdateCallback);
}

void RUUpdateBasedThread::Unschedule() {
    mGroup->Unschedule(mTaskCallback.Get());
    if (mStage->IsRegisteredForEvent(MMStage::cBeginOffscreenUpdate, &mScreenUpdateCallback))
        mStage->UnregisterForEvent(MMStage::cBeginOffscreenUpdate, &mScreenUpdateCallback);
}

void RUStateEventThread::ThreadTask() {
    mController->DispatchEventsAndProcessStateChanges();
}

void RUStateEventThread::OnActivate() {
    RUUpdateBasedThread::OnActivate();
    mController->Activate();
}

void RUStateEventThread::OnTerminate() {
    // The controller leaves its state before the base takes the task away.
    mController->Terminate();
    RUUpdateBasedThread::OnTerminate();
}
