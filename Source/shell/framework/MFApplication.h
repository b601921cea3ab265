// MFApplication: the application object of the framework. It owns the event loop, the list
// of windows, the menu bar, the framework cursors, the palette, the three required Apple-event
// handlers, the queue of posted callbacks and the application's pulse task manager.
#pragma once

#include <cstdint>

#include "ALAllocator.h"
#include "EventManager.h"
#include "MacUUAppleEventHandler.h"
#include "MacUUMenuUtilities.h"
#include "UUCallback.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUList.h"
#include "UUOwned.h"
#include "UUPalette.h"
#include "UUPulseTaskManager.h"
#include "WindowManager.h"

class MFCursor;
class MFWindow;

class MFApplication {
public:
    using WindowNotification = void (MFWindow::*)();

    // colorTableID -1 selects colour table 8.
    MFApplication(ALAllocator* allocator, int32_t colorTableID);
    virtual ~MFApplication();
    MFApplication(const MFApplication&) = delete;
    MFApplication& operator=(const MFApplication&) = delete;

    virtual void Run();
    virtual bool StartUpGlobalResources();
    virtual void ShutDownGlobalResources();
    virtual bool InitializeStartingWindows() { return true; }
    virtual bool OpenFile(const UUDirectory&, const UUFileSystemString<256>&) { return true; }
    virtual void DestroyAllWindows() {}
    virtual void OnApplicationActivate();
    virtual void OnApplicationDeactivate();
    virtual void OnPaletteChange();
    virtual void UpdateMenuItems() {}
    virtual bool ExecuteMenuHit(int32_t result);
    virtual void AddWindow(MFWindow* window);
    virtual void RemoveWindow(MFWindow* window);
    virtual void ProcessOneEvent(EventMask mask);
    virtual void ProcessEvent(const EventRecord& event);
    virtual void ProcessMouseDownEvent(const EventRecord& event);
    virtual void ProcessMouseUpEvent(const EventRecord& event);
    virtual void ProcessMouseMoveEvent(const EventRecord& event);
    virtual void ProcessKeyDownEvent(const EventRecord& event);
    virtual void ProcessKeyUpEvent(const EventRecord& event);
    virtual void ProcessActivateEvent(const EventRecord& event);
    virtual void ProcessUpdateEvent(const EventRecord& event);
    virtual void ProcessOSEvent(const EventRecord& event);
    virtual void ProcessHighLevelEvent(const EventRecord& event);
    virtual void ProcessDiskEvent(const EventRecord&) {}
    virtual void ProcessNullEvent(const EventRecord&) {}
    virtual void ProcessMenuEvent(const EventRecord& event);
    virtual void ProcessMenuHit(int32_t result);
    virtual void SystemLoop();
    virtual int16_t ProcessAEOpenApplication(const AEDesc* event, AEDesc* reply);
    virtual int16_t ProcessAEOpenDocument(const AEDesc* event, AEDesc* reply);
    virtual int16_t ProcessAEQuit(const AEDesc* event, AEDesc* reply);

    void SetExitFlag() { mExitFlag = true; }
    bool GetExitFlag() const { return mExitFlag; }
    // The callback is taken over and deleted after it has run.
    void PostHighLevelCallbackEvent(UUCallback* callback);
    void SetPalette(const UUPalette& palette);
    void SetSystemCursor(MFCursor* cursor);
    OSErr IsForegroundApplication(bool* inFront);
    void TryBecomingForeground();
    static void EatPossibleSecondCharacterByteEvent(const EventRecord& event);
    void NotifyAllWindows(WindowNotification notification);
    MFWindow* GetApplicationWindowFromSystemWindow(WindowRef window);
    MFWindow* GetFirstWindow();
    MFWindow* GetNextWindow(MFWindow* window);
    void SetMouseWindow(MFWindow* window);
    int32_t CountPostedCallbacks() const { return mPostedCallbacks.GetCount(); }

    static MFApplication* mApplication;

    MFWindow* mFocusWindow = nullptr; // borrowed: a window of mWindows
    bool mIsInFront = false;
    UUOwned<UUPulseTaskManager> mPulseTaskManager;
    ALAllocator* mAllocator;
    MFCursor* mSystemCursor = nullptr; // borrowed: one of the cursors below
    UUPalette mPalette;
    UUList<MFWindow*> mWindows; // borrowed: windows register and unregister themselves
    bool mExitFlag = false;
    int16_t mApplicationMenuID = 0;
    RgnHandle mMouseRegion = nullptr;
    MFWindow* mMouseWindow = nullptr; // borrowed
    uint32_t mColorTableSeed = 0;
    UUOwned<MFCursor> mArrowCursor;
    UUOwned<MFCursor> mCursor1;
    UUOwned<MFCursor> mCursor4;
    UUOwned<MFCursor> mCursor200;
    UUOwned<MFCursor> mObscuredCursor;
    UUOwned<MacUUAppleEventHandler> mOpenApplicationHandler;
    UUOwned<MacUUAppleEventHandler> mOpenDocumentsHandler;
    UUOwned<MacUUAppleEventHandler> mQuitHandler;
    UUList<UUCallback*> mPostedCallbacks; // owned: deleted after running or at destruction
    int16_t mResourceFile = -1;
    int16_t mSavedResourceFile = 0;
    // The menu bar's visibility while in front, which reactivation restores.
    MacUUMenuUtilities::Visibility mMenuVisibilityInFront = MacUUMenuUtilities::cVisible;

    // Offers the menus to UpdateMenuItems when in front with no visible window.
    void MaybeSetApplicationMenu();
    bool DoesApplicationControlMenu();

protected:
    void ProcessMouseWindowEvent(const EventRecord& event, bool isMouseUp);
    void SetMouseRegionAt(Point where);
    void ParkMouseRegion();

private:
    void InstallMenuBar();
    void RemoveMenuBar();
    UUCallback* TakePostedCallback();
    MFWindow* FrontmostVisibleWindow();
};
