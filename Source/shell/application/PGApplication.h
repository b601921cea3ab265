// PGApplication: the application that hosts the engine's stage. It makes the stage and what
// surrounds it, runs one stage pass per input and per null event, keeps the stage's clock in
// step with the application's, pauses the stage's sound in the background and switches the
// stage window between hidden, windowed and full screen (see PGWindowModeTransition).
//
//   stage state        entered by                              left by
//   0 stopped          construction, StopStage                 StartUpStage
//   3 no window yet    StartUpStage                            first stage window: 1
//   1 running in front first stage window, activation from 2   deactivation: 2; StopStage
//   2 in background    deactivation from 1                     activation: 1; StopStage
#pragma once

#include <cstdint>
#include "MFApplication.h"
#include "MFWindow.h"
#include "MMKeyEvent.h"
#include "MMMouseEvent.h"
#include "MMUserEvent.h"
#include "PGStageClock.h"
#include "PGWindowModeTransition.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "UUOwned.h"

class MacPGBlankingWindow;
class MM2DOffscreen;
class MMActFactory;
class MMDisplayServices;
class MMSoundManager;
class MMStage;
class MMStageDirector;
class MMStageServices;
class PG2DDisplayServices;
class PGStageControl;
class PGStageWindow;
struct PGStageWindowStyleAndLocation;

class PGApplication : public MFApplication, private PGWindowModeTransition::Host {
public:
    using WindowMode = PGWindowModeTransition::WindowMode;
    enum WindowAndStageChoice : int32_t {
        cFullScreenChangedDisplay = 0,
        cFullScreenUnchangedDisplay = 1,
        cWindowedStage = 2,
    };
    enum StageState : int32_t {
        cStopped = 0,
        cRunning = 1,
        cPaused = 2,
        cStartedWithoutWindow = 3
    };

    PGApplication(ALAllocator* allocator, UUFileSystemString<256> resourceFileName,
                  const UUDeltaBase<>& stageSize, WindowMode foreground, WindowMode background);
    ~PGApplication() override;

    bool StartUpStage(const MMActFactory* factory);
    void StopStage();
    void ChangeAct(const MMActFactory* factory);

    void RunStageLoopWithMouseEvent(const MMMouseEvent& event);
    void RunStageLoopWithKeyEvent(const MMKeyEvent& event);
    void RunStageLoopWithNoMouseEvent(const MMNoMouseEvent& event);
    void RunStageLoopWithUserEvent(const MMUserEvent& event);
    void RunStageLoopWithStaleInput(int32_t time);
    bool IsStageAcceptingInput() const;
    void RunBackgroundStuff();
    // Milliseconds until the next pulse task or stage task that must run on time: 0 while
    // work must run at every turn, UUPulseTask::cNoFurtherTurn when none waits for a time.
    int32_t TimeUntilDueWork() const;

    void SetForegroundWindowMode(WindowMode mode);
    void SetBackgroundWindowMode(WindowMode mode);
    void SetStageWindowTitle(const UUFixedSizeString<256>& title);

    int32_t ConvertApplicationTimeToStageTime(int32_t time) const;
    int32_t ConvertStageTimeToApplicationTime(int32_t time) const;
    int32_t ConvertApplicationTimeToUsefulStageTime(int32_t time) const;
    void SynchronizeApplicationTimeAndStageTime();
    void IncrementStagePauseCount();
    void DecrementStagePauseCount();

    void SetStaleInputToMouseEvent(const MMMouseEvent& event);
    void SetStaleInputToNoMouseEvent() { mStaleInputIsMouse = false; }

    void StageServicesPostCallback(UUOwned<UUCallback> const& callback);
    void StageServicesPostChangeAct(const MMActFactory* factory);
    void StageServicesPostQuitApplication();
    void StageServicesGrabFocus();
    void StageServicesSetSystemCursor(int32_t id);

    // A movie file of the engine's search folders played on top of the stage.
    bool PlayMovie(const UUFileSystemString<256>& name);
    bool IsMoviePlayerRunning() const;
    bool IsMovieDone() const;
    void KillMoviePlayer();

    void DoSystemRedraw(const UUBoxBase<>& box);
    void OnStageControlGainFocus() {}
    void OnStageControlLoseFocus() {}

    bool CreateBlankingWindowThenChangeResolution() override;
    void DestroyBlankingWindow() override;
    void RestoreResolution();

    virtual MMMouseEvent ConvertSystemMouseEventToStageMouseEvent(const EventRecord& event,
                                                                  uint32_t lastClickTime);
    virtual uint32_t MapMouseButtons(const EventRecord& event, uint32_t lastClickTime);
    virtual MMKeyEvent ConvertSystemKeyEventToStageKeyEvent(const EventRecord& event);
    virtual MFCursor* ConvertCursorIDToSystemCursor(int32_t id);
    virtual MFWindowStyle GetStageWindowStyle(WindowAndStageChoice choice);
    virtual PGStageWindow* CreateStageWindow(const PGStageWindowStyleAndLocation& style);
    virtual PGStageControl* CreateStageControl(const UUBoxBase<>& box);
    virtual MMSoundManager* CreateSoundManager();
    virtual MMStageServices* CreateStageServices();
    virtual UUOwned<MM2DOffscreen> Create2DOffscreen();
    virtual PG2DDisplayServices* Create2DDisplayServices();
    virtual MMStage* CreateStage();
    virtual MMStageDirector* CreateStageDirector(MMStage* stage);
    virtual void CreateStageWindowAndFinishFirstStageLoop(WindowMode mode);
    virtual void TransitionToWindowMode(WindowMode target);
    virtual void DestroyStageWindowAndRestoreDesktop();

    bool StartUpGlobalResources() override;
    void ShutDownGlobalResources() override;
    void DestroyAllWindows() override;
    void OnApplicationActivate() override;
    void OnApplicationDeactivate() override;
    void ProcessNullEvent(const EventRecord& event) override;

    MMStage* GetStage() const;
    StageState GetStageState() const { return mStageState; }
    WindowMode GetWindowMode() const { return mWindowMode; }
    int32_t GetStagePauseCount() const { return mClock.GetPauseCount(); }

    UUDeltaBase<> mStageSize;
    UUOwned<MMSoundManager> mSoundManager;
    UUOwned<MMStageServices> mStageServices;
    UUOwned<MMStageDirector> mStageDirector;
    PGStageWindow* mStageWindow = nullptr;         // owned: destroyed by DestroyStageWindow
    MMDisplayServices* mDisplayServices = nullptr; // m2DDisplayServices
    UUOwned<PG2DDisplayServices> m2DDisplayServices;
    UUOwned<MM2DOffscreen> m2DOffscreen;
    WindowMode mForegroundWindowMode;
    WindowMode mBackgroundWindowMode;
    WindowMode mWindowMode = PGWindowModeTransition::cNoWindow;
    UUFixedSizeString<256> mStageWindowTitle;
    PGStageClock mClock;
    StageState mStageState = cStopped;
    bool mStaleInputIsMouse = false;
    MMMouseEvent mStaleMouseEvent;
    bool mHasSavedWindowLocation = false;
    UUPointBase<> mSavedWindowLocation;
    int16_t mApplicationResourceFile = -1;
    // The stage windows' resource file, opened once at the first stage window.
    int16_t mStageResourceFile = -1;
    MacPGBlankingWindow* mBlankingWindow = nullptr; // owned while in full screen

protected:
    void CreateStageWindowAndControl(WindowAndStageChoice choice);

private:
    // The window-mode transition's steps.
    void HideStageWindow() override;
    void ShowStageWindow() override;
    void SaveStageWindowLocation() override;
    void DestroyStageWindow() override;
    void RestoreMainDisplay() override;
    void CreateWindowedStageWindow() override;
    void CreateFullScreenStageWindow(bool displayChanged) override;

    void FinishStagePass(int32_t time);
    void HandlePendingUpdateAndActivateEvents();
    void GiveStageControlToDisplay();
    void SelectStageWindow();
    int32_t GetTaskClock() const;
};
