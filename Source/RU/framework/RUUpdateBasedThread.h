// A cooperative pseudo-thread whose body runs as a task of a task group, scheduled again at
// the start of every offscreen update of the stage, so that it runs once per stage pass;
// and the thread that ticks a state-event controller that way.
//
//   inactive  Activate          active, scheduled (OnActivate)
//   active    Terminate         inactive, unscheduled (OnTerminate)
//   any       Finalize          Terminate when active
//   count 0   IncrementPause    count 1, unscheduled (OnPause)
//   count 1   DecrementPause    count 0, scheduled (OnResume)
#pragma once

#include <cstdint>

#include "UUCallback.h"
#include "UURefCount.h"

class MMStage;
class MMTaskGroup;
class RUStateEventController;

class RUUpdateBasedThread {
public:
    RUUpdateBasedThread(MMStage* stage, MMTaskGroup* group);
    RUUpdateBasedThread(RUUpdateBasedThread const&) = delete;
    RUUpdateBasedThread& operator=(RUUpdateBasedThread const&) = delete;
    // Unschedules what an owner left scheduled, so that no run or stage notification
    // reaches a deleted thread.
    virtual ~RUUpdateBasedThread();
    virtual void Finalize();

    void Activate();
    void Terminate();
    void IncrementPauseCount();
    void DecrementPauseCount();
    bool IsActive() const { return mActive; }
    int32_t GetPauseCount() const { return mPauseCount; }

protected:
    virtual void ThreadTask() = 0;
    virtual void OnActivate() { Schedule(); }
    virtual void OnTerminate() { Unschedule(); }
    virtual void OnPause() { Unschedule(); }
    virtual void OnResume() { Schedule(); }

    void Schedule();
    void Unschedule();

private:
    void OnScreenUpdate() { Schedule(); }
    void RunThreadTask() { ThreadTask(); }

    MMStage* mStage;     // borrowed: outlives the thread
    MMTaskGroup* mGroup; // borrowed: outlives the thread
    bool mActive = false;
    UURefCount<UUCallback> mTaskCallback;
    UUClassCallback<RUUpdateBasedThread> mScreenUpdateCallback;
    int32_t mPauseCount = 0;
};

class RUStateEventThread : public RUUpdateBasedThread {
public:
    RUStateEventThread(MMStage* stage, MMTaskGroup* group, RUStateEventController* controller)
        : RUUpdateBasedThread(stage, group), mController(controller) {}

protected:
    void ThreadTask() override;
    void OnActivate() override;
    void OnTerminate() override;

private:
    RUStateEventController* mController; // borrowed: the act's, outlives the thread
};
