// MMStage: the engine's root at run time and the one door through which the host drives
// it. It holds the current act, the scheduler with the stage's task group, the stage's
// sound group, the stage cursors and the special-event registrations; every host event
// becomes one stage pass: an input call, RunTasks, UpdateOffscreen and UpdateScreen.
#pragma once

#include <cstdint>

#include "MMAct.h"
#include "MMCursor.h"
#include "MMCursorManager.h"
#include "MMStageServices.h"
#include "UUGeometry.h"
#include "UUList.h"
#include "UUOwned.h"

class MM2DDisplayServices;
class MMActFactory;
class MMDisplayServices;
class MMSoundGroup;
class MMTaskGroup;
class MMTaskManager;
class UUCallback;
struct MMKeyEvent;
struct MMMouseEvent;
struct MMNoMouseEvent;
struct MMUserEvent;

class MMStage {
public:
    static constexpr int32_t cStageCursorCount = 4;
    // A stage time that runs no task and leaves the scheduler's clock where it is.
    static constexpr int32_t cNoTaskTime = 0x7FFFFFFF;

    enum SpecialEvent : int32_t {
        cBeforeActChange = 0, // only when there is an old act
        cAfterActChange = 1,  // only when a new act was made
        cBeginOffscreenUpdate = 2,
        cEndOffscreenUpdate = 3,
        cBeginScreenUpdate = 4,
        cEndScreenUpdate = 5, // before the sound manager is processed
    };

    struct EventNotificationInfo {
        SpecialEvent event;
        UUCallback* callback; // borrowed: valid while registered
        bool operator==(EventNotificationInfo const& other) const {
            return event == other.event && callback == other.callback;
        }
    };

    // Stage cursors 0 to 3, bound to the system cursors of the same numbers; cursor 0 is
    // chosen. The sound group is made on the services' sound manager.
    explicit MMStage(MMStageServices* services);
    MMStage(MMStage const&) = delete;
    MMStage& operator=(MMStage const&) = delete;
    // An act still current is finalized and deleted first, while the scheduler and the
    // sound group its scenes use still exist.
    virtual ~MMStage();

    void Start();
    void Stop();
    // Not guarded: never called from inside a stage pass or from the current act's code,
    // since the current act is deleted during the change. Hosts post it.
    void ChangeAct(MMActFactory const& factory) { DoChangeAct(factory); }
    // Null detaches.
    void SetDisplayServices(MMDisplayServices* services) { DoSetDisplayServices(services); }

    // The guarded entry points: each does nothing while another runs or without an act;
    // the two updates also need display services.
    void ProcessMouseEvent(MMMouseEvent const& event);
    void ProcessNoMouseEvent(MMNoMouseEvent const& event);
    void ProcessKeyEvent(MMKeyEvent const& event);
    void ProcessUserEvent(MMUserEvent const& event);
    void RunTasks(int32_t stageTime);
    void UpdateOffscreen();
    void UpdateScreen();

    // The same pair may be registered twice and is then called twice.
    void RegisterForEvent(SpecialEvent event, UUCallback* callback);
    void UnregisterForEvent(SpecialEvent event, UUCallback* callback);
    bool IsRegisteredForEvent(SpecialEvent event, UUCallback* callback) const;

    void GrabFocus();
    void SetFocus(MMAct* act);
    virtual void OnGainFocus();
    virtual void OnLoseFocus();
    bool HasFocus() const { return mHasFocus; }
    MMAct* GetFocusedAct() const { return mFocusedAct; }

    // (0, 0, height, width) of the display services' surface; empty without them.
    UUBoxBase<> GetStageBounds() const;
    bool Is2DMode() const { return Get2DDisplayServices() != nullptr; }
    bool Is3DMode() const { return false; }
    bool IsDefinedMode() const { return Is2DMode() != Is3DMode(); }

    bool IsBusy() const { return mBusy; }
    bool IsStarted() const { return mStarted; }
    bool IsMouseOver() const { return mMouseOver; }
    UUPointBase<> GetLastMousePoint() const { return mLastMousePoint; }
    MMStageServices* GetStageServices() const { return mStageServices; }
    MMAct* GetAct() const { return mAct.Get(); }
    MMTaskManager* GetTaskManager() const { return mTaskManager.Get(); }
    MMTaskGroup* GetTaskGroup() const { return mTaskGroup.Get(); }
    MMSoundGroup* GetSoundGroup() const { return mSoundGroup.Get(); }
    MMCursorManager* GetCursorManager() const { return mCursorManager.Get(); }
    MMCursorSet& GetCursorSet() { return mCursorSet; }
    MMCursorSet const& GetCursorSet() const { return mCursorSet; }
    MMDisplayServices* GetDisplayServices() const { return mDisplayServices; }
    // The display services when they are 2D ones, else null.
    MM2DDisplayServices* Get2DDisplayServices() const;

protected:
    virtual void OnStart() {}
    virtual void OnStop() {}
    virtual void DoChangeAct(MMActFactory const& factory);
    virtual void DoSetDisplayServices(MMDisplayServices* services) { mDisplayServices = services; }
    virtual void DoProcessMouseEvent(MMMouseEvent const& event);
    virtual void DoProcessNoMouseEvent(MMNoMouseEvent const& event);
    virtual void DoProcessKeyEvent(MMKeyEvent const& event);
    virtual void DoProcessUserEvent(MMUserEvent const& event);
    virtual void DoRunTasks(int32_t stageTime);
    virtual void DoUpdateOffscreen();
    virtual void DoUpdateScreen();

    void NotifyRegisteredCallbacks(SpecialEvent event);

private:
    class Guard;

    static UUOwned<MMCursor> NewStageCursor(MMCursorManager* manager, int32_t number);
    void ReleaseAct();

    bool mBusy = false;
    UUPointBase<> mLastMousePoint;
    bool mMouseOver = false;
    MMStageServices* mStageServices; // borrowed: the host's, fixed at construction
    bool mStarted = false;
    UUOwned<MMAct> mAct;
    bool mActChanged = false;
    bool mHasFocus = false;
    MMAct* mFocusedAct = nullptr; // borrowed: normally the current act
    UUOwned<MMTaskManager> mTaskManager;
    UUOwned<MMTaskGroup> mTaskGroup;
    UUOwned<MMSoundGroup> mSoundGroup;
    UUOwned<MMCursorManager> mCursorManager;
    MMCursorSet mCursorSet;
    MMDisplayServices* mDisplayServices = nullptr; // borrowed: the host's
    UUList<EventNotificationInfo> mRegistrations;
    UUList<EventNotificationInfo> mNotifiedRegistrations;
};
