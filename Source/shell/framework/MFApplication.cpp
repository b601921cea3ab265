// The application object: construction and destruction, the event loop and the dispatch of
// every kind of event to the windows, the menus and the Apple-event handlers.
#include "MFApplication.h"

#include "ALMemtools.h"
#include "ALThreadManager.h"
#include "ColorTables.h"
#include "Cursors.h"
#include "MFCursor.h"
#include "MFWindow.h"
#include "MacUUAppleEventUtilities.h"
#include "MacUUMenuBarResource.h"
#include "MenuBarView.h"
#include "ProcessManager.h"
#include "ResourceManager.h"
#include "UULanguageUtilities.h"
#include "UUResourceUtilities.h"

// Runs the program as one event loop: each pass takes either a posted callback or a toolbox event,
// handles it, then yields to other threads and calls the pulse task manager. Events name toolbox
// windows, which are looked up among the registered windows before anything is forwarded. Two
// borrowed pointers steer the dispatch: the focus window gets keys and the first choice of menu
// commands, and the mouse window gets enter and leave notices. Both are dropped when their window
// unregisters. Apple events come through the same loop, so starting windows, documents and
// quitting are handled only once it runs.
MFApplication* MFApplication::mApplication = nullptr;

namespace {

constexpr int16_t cDefaultColorTable = 8;
constexpr int16_t cMenuBar = 225;
constexpr int16_t cFallbackMenuBar = 200;
// Near the low end of the 16-bit coordinates, away from where the pointer can be; the far corner,
// -32001 + 1 = -32000, still fits.
constexpr int16_t cParkedCorner = -32001;
constexpr int16_t cBeepDuration = 30;
// Longest sleep of WaitNextEvent, one tick or about a sixtieth of a second, so callbacks, threads
// and pulse tasks get their turn even without input.
constexpr int32_t cBlankingPeriodTicks = 1;

// A menu result holds the menu ID in its high half and the item in its low half: 0x00810003 is
// menu 129, item 3.
int16_t MenuOf(int32_t result) {
    return int16_t(uint32_t(result) >> 16);
}

int16_t ItemOf(int32_t result) {
    return int16_t(result & 0xFFFF);
}

// The top byte tells the kinds apart: 0x01000001 gives 1, suspendResumeMessage, while the low bit,
// resumeFlag, is left for the caller to test.
uint32_t OSMessageKind(uintptr_t message) {
    return uint32_t((message & osEvtMessageMask) >> 24);
}

// Holds for update and activate events only; other kinds keep something else in the message, such
// as a character code.
WindowRef WindowOfEvent(const EventRecord& event) {
    return reinterpret_cast<WindowRef>(event.message);
}

} // namespace

MFApplication::MFApplication(ALAllocator* allocator, int32_t colorTableID) : mAllocator(allocator) {
    mApplication = this;
    mSavedResourceFile = CurResFile();
    mResourceFile = UUResourceUtilities::OpenApplicationResource("MFResources.rsrc");
    if (mResourceFile != -1)
        UseResFile(mResourceFile);
    // If a process query fails before the comparison, mIsInFront keeps its initial false.
    IsForegroundApplication(&mIsInFront);
    // Has to come before the allocations below, which go through defaultSafeAllocator.
    ALMemtools::defaultSafeAllocator = allocator;
    mPulseTaskManager = UUOwned<UUPulseTaskManager>(
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) UUPulseTaskManager);
    ALThreadManager::InitializeUserThreadPool();
    if (CTabHandle table =
            GetCTable(colorTableID == -1 ? cDefaultColorTable : int16_t(colorTableID))) {
        UUPalette palette;
        palette.ConvertFromCTabHandle(table);
        DisposeCTable(table);
        // SetPalette returns early for an equal palette. Making entry 0 the complement of the new
        // one ensures a difference, so the first palette is stored.
        mPalette[0].value = ~palette[0].value;
        SetPalette(palette);
    }
    InstallMenuBar();
    mOpenApplicationHandler = MacUUCreateClassAppleEventHandler(
        kCoreEventClass, kAEOpenApplication, this, &MFApplication::ProcessAEOpenApplication);
    mOpenDocumentsHandler = MacUUCreateClassAppleEventHandler(
        kCoreEventClass, kAEOpenDocuments, this, &MFApplication::ProcessAEOpenDocument);
    mQuitHandler = MacUUCreateClassAppleEventHandler(kCoreEventClass, kAEQuitApplication, this,
                                                     &MFApplication::ProcessAEQuit);
    mMouseRegion = NewRgn();
    // The caller's current resource file is put back once the colour table and the menus have been
    // read.
    UseResFile(mSavedResourceFile);
}

// Callbacks still queued are deleted without running: the queue owns them.
MFApplication::~MFApplication() {
    DisposeRgn(mMouseRegion);
    MacUUMenuUtilities::SetMenuVisibility(MacUUMenuUtilities::cVisible);
    mPulseTaskManager = UUOwned<UUPulseTaskManager>();
    ALMemtools::defaultSafeAllocator = nullptr;
    UseResFile(mSavedResourceFile);
    if (mResourceFile != -1)
        UUResourceUtilities::CloseApplicationResource(mResourceFile);
    mApplication = nullptr;
    // mApplication is already null here, so a callback's destructor cannot reach the
    // half-destroyed application through it.
    while (UUCallback* callback = TakePostedCallback())
        delete callback;
    mQuitHandler = UUOwned<MacUUAppleEventHandler>();
    mOpenDocumentsHandler = UUOwned<MacUUAppleEventHandler>();
    mOpenApplicationHandler = UUOwned<MacUUAppleEventHandler>();
    // ShutDownGlobalResources normally has emptied these already; resetting them again costs
    // nothing and covers an application that is destroyed without having finished Run.
    mObscuredCursor = UUOwned<MFCursor>();
    mCursor200 = UUOwned<MFCursor>();
    mCursor4 = UUOwned<MFCursor>();
    mCursor1 = UUOwned<MFCursor>();
    mArrowCursor = UUOwned<MFCursor>();
    RemoveMenuBar();
}

// 'MBAR' 225, else 200; with neither the program has no menu bar.
void MFApplication::InstallMenuBar() {
    MacUUMenuBarResource bar(cMenuBar);
    if (bar.GetMenuCount() == 0)
        bar = MacUUMenuBarResource(cFallbackMenuBar);
    for (int16_t i = 0; i < bar.GetMenuCount(); ++i) {
        // Inserting before menu 0 appends at the right end, so the menus keep the order of the
        // resource.
        if (MenuRef menu = GetMenu(bar.GetMenuID(i)))
            InsertMenu(menu, 0);
    }
    // The second menu is the one whose last item ends the program, see ExecuteMenuHit. 0 stands
    // for no such menu.
    mApplicationMenuID = bar.GetMenuCount() >= 2 ? bar.GetMenuID(1) : 0;
    DrawMenuBar();
}

// Every menu of the bar goes, whatever resource files are still open: the application's
// resource file is closed before this runs.
void MFApplication::RemoveMenuBar() {
    // The handles are gathered first because ClearMenuBar empties the bar they are found through,
    // and a menu is disposed of only after it has left the bar. Positions in the bar count from 1.
    MenuRef menus[MacUUMenuBarResource::cMaximumMenus];
    int32_t count = 0;
    uint16_t inBar = CountMenusInMenuBar();
    for (uint16_t i = 1; i <= inBar && count < MacUUMenuBarResource::cMaximumMenus; ++i)
        if (MenuRef menu = GetIndMenuInMenuBar(i))
            menus[count++] = menu;
    ClearMenuBar();
    for (int32_t i = 0; i < count; ++i)
        DisposeMenu(menus[i]);
}

// A failed start-up skips the loop but not the cleaning up. Windows go before the shared resources
// because their controls borrow the framework cursors.
void MFApplication::Run() {
    mPulseTaskManager->Start();
    bool started = StartUpGlobalResources();
    UpdateMenuItems();
    if (started)
        SystemLoop();
    DestroyAllWindows();
    ShutDownGlobalResources();
    mPulseTaskManager->Stop();
}

bool MFApplication::StartUpGlobalResources() {
    int16_t previous = CurResFile();
    // The cursors are looked up by ID in the current resource file, so the application's own file
    // is made current for the loading and the previous one restored afterwards.
    if (mResourceFile != -1)
        UseResFile(mResourceFile);
    Cursor arrow;
    GetQDGlobalsArrow(&arrow);
    mArrowCursor = UUOwned<MFCursor>(
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) MFMonochromeCursor(arrow));
    mCursor1 = MFCursor::CreateCursorFromResource(1);
    mCursor4 = MFCursor::CreateCursorFromResource(4);
    mCursor200 = MFCursor::CreateCursorFromResource(200);
    mObscuredCursor = UUOwned<MFCursor>(
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) MFObscuredCursor);
    UseResFile(previous);
    SetSystemCursor(mArrowCursor.Get());
    return true;
}

void MFApplication::ShutDownGlobalResources() {
    // The system cursor is borrowed from the owners emptied below, so it is let go first.
    SetSystemCursor(nullptr);
    mArrowCursor = UUOwned<MFCursor>();
    mCursor1 = UUOwned<MFCursor>();
    mCursor4 = UUOwned<MFCursor>();
    mCursor200 = UUOwned<MFCursor>();
    mObscuredCursor = UUOwned<MFCursor>();
}

void MFApplication::SystemLoop() {
    // The flag is tested between passes, so the event that sets it is still handled completely.
    while (!mExitFlag)
        ProcessOneEvent(everyEvent);
}

// Takes the oldest callback and hands its ownership to the caller; null means that the queue is
// empty.
UUCallback* MFApplication::TakePostedCallback() {
    if (mPostedCallbacks.IsEmpty())
        return nullptr;
    UUCallback* callback = mPostedCallbacks.Front();
    mPostedCallbacks.Erase(mPostedCallbacks.Begin());
    return callback;
}

void MFApplication::ProcessOneEvent(EventMask mask) {
    // Callbacks count as high-level events: a caller whose mask leaves those out also leaves the
    // queue untouched. With everyEvent a waiting callback goes ahead of toolbox events, one in
    // each pass.
    UUCallback* callback = (mask & highLevelEventMask) ? TakePostedCallback() : nullptr;
    EventRecord event{};
    if (!callback) {
        Point mouse;
        GetGlobalMouse(&mouse);
        // With nothing pending and the pointer still inside the mouse region, the call returns
        // without sleeping. Otherwise the region is passed along, so that a pointer outside it can
        // be reported as a mouse-moved event.
        if (!EventAvail(mask, &event) && PtInRgn(mouse, mMouseRegion))
            WaitNextEvent(mask, &event, 0, nullptr);
        else
            WaitNextEvent(mask, &event, cBlankingPeriodTicks, mMouseRegion);
        if (event.what == mouseUp)
            event.modifiers |= btnState;
    }
    // Handlers and callbacks start with the focus window's port current; without a focus window
    // the port stays as it was.
    if (mFocusWindow)
        SetGWorld(GetWindowPort(mFocusWindow->mWindowRef), nullptr);
    if (callback) {
        // The callback has already left the queue, so an event pass started from inside it cannot
        // run it a second time.
        callback->Callback();
        delete callback;
    } else {
        ProcessEvent(event);
    }
    ALThreadManager::YieldToOtherThreadsNow();
    UUPulseTaskManager::Run();
}

void MFApplication::ProcessEvent(const EventRecord& event) {
    switch (event.what) {
    case nullEvent:
        ProcessNullEvent(event);
        break;
    case mouseDown:
        ProcessMouseDownEvent(event);
        break;
    case mouseUp:
        ProcessMouseUpEvent(event);
        break;
    case keyDown:
    case autoKey:
        ProcessKeyDownEvent(event);
        break;
    case keyUp:
        ProcessKeyUpEvent(event);
        break;
    case updateEvt:
        ProcessUpdateEvent(event);
        break;
    case diskEvt:
        ProcessDiskEvent(event);
        break;
    case activateEvt:
        ProcessActivateEvent(event);
        break;
    case osEvt:
        ProcessOSEvent(event);
        break;
    case kHighLevelEvent:
        ProcessHighLevelEvent(event);
        break;
    default:
        break;
    }
}

// Leaves the pointer outside the region, so the next pass can produce a mouse-moved event even if
// the mouse stood still. That event brings the mouse window and the cursor up to date after a
// click.
void MFApplication::ParkMouseRegion() {
    SetRectRgn(mMouseRegion, cParkedCorner, cParkedCorner, cParkedCorner + 1, cParkedCorner + 1);
}

// The region is a single pixel: at h 100, v 50 it spans 100 to 101 and 50 to 51, so the smallest
// movement leaves it.
void MFApplication::SetMouseRegionAt(Point where) {
    SetRectRgn(mMouseRegion, where.h, where.v, int16_t(where.h + 1), int16_t(where.v + 1));
}

void MFApplication::ProcessMouseDownEvent(const EventRecord& event) {
    WindowRef systemWindow = nullptr;
    int16_t part = FindWindow(event.where, &systemWindow);
    if (part == inMenuBar) {
        MFCursorManager::SetCursor(mSystemCursor);
        SetMouseWindow(nullptr);
        ProcessMenuEvent(event);
    } else {
        MFWindow* window = GetApplicationWindowFromSystemWindow(systemWindow);
        // While a modal window has the focus, a click anywhere else but the menu bar only beeps,
        // including one on a window that is not registered here.
        if (mFocusWindow && mFocusWindow != window && mFocusWindow->IsModalWindow()) {
            SetMouseWindow(nullptr);
            MFCursorManager::SetCursor(mSystemCursor);
            SysBeep(cBeepDuration);
            ParkMouseRegion();
            return;
        }
        // Set before the click is forwarded, so the window hears of the pointer entering before it
        // hears of the button.
        SetMouseWindow(window);
        if (window)
            window->ProcessMouseDownEvent(event);
        else
            MFCursorManager::SetCursor(mSystemCursor);
    }
    ParkMouseRegion();
}

void MFApplication::ProcessMouseWindowEvent(const EventRecord& event, bool isMouseUp) {
    WindowRef systemWindow = nullptr;
    FindWindow(event.where, &systemWindow);
    MFWindow* window = GetApplicationWindowFromSystemWindow(systemWindow);
    SetMouseWindow(window);
    if (window) {
        if (isMouseUp)
            window->ProcessMouseUpEvent(event);
        else
            window->ProcessMouseMoveEvent(event);
    } else if (!systemWindow) {
        // Reached only when no system window lies under the pointer; over an unregistered window
        // the cursor is left alone.
        MFCursorManager::SetCursor(mSystemCursor);
    }
    SetMouseRegionAt(event.where);
}

void MFApplication::ProcessMouseUpEvent(const EventRecord& event) {
    ProcessMouseWindowEvent(event, true);
}

void MFApplication::ProcessMouseMoveEvent(const EventRecord& event) {
    ProcessMouseWindowEvent(event, false);
}

void MFApplication::SetMouseWindow(MFWindow* window) {
    // Staying in the same window returns here, so the leave and enter notices come once for each
    // crossing and not for each movement.
    if (window == mMouseWindow)
        return;
    if (mMouseWindow)
        mMouseWindow->OnLeavingWindow();
    mMouseWindow = window;
    if (window)
        window->OnEnteringWindow();
}

void MFApplication::ProcessKeyDownEvent(const EventRecord& event) {
    if (event.modifiers & cmdKey) {
        int32_t result = MenuKey(CharParameter(event.message & charCodeMask));
        // 0 means that no menu has this command key; the key then goes on to the focus window like
        // any other.
        if (result != 0) {
            ProcessMenuHit(result);
            return;
        }
    }
    if (mFocusWindow)
        mFocusWindow->ProcessKeyDownEvent(event);
    else
        EatPossibleSecondCharacterByteEvent(event);
}

void MFApplication::ProcessKeyUpEvent(const EventRecord& event) {
    if (mFocusWindow)
        mFocusWindow->ProcessKeyUpEvent(event);
    else
        EatPossibleSecondCharacterByteEvent(event);
}

// A two-byte character arrives as two key events. When no window takes the first byte, the second
// is removed here, or it would later be handled as a key of its own.
void MFApplication::EatPossibleSecondCharacterByteEvent(const EventRecord& event) {
    if (UULanguageUtilities::IsSingleByteCharacter(char(event.message & charCodeMask)))
        return;
    EventRecord second;
    GetNextEvent(keyDownMask, &second);
}

void MFApplication::ProcessMenuEvent(const EventRecord& event) {
    int32_t result = MenuSelect(event.where);
    if (result != 0)
        ProcessMenuHit(result);
    // Needed when nothing was chosen, since ProcessMenuHit then does not run to clear the title's
    // highlight.
    HiliteMenu(0);
}

void MFApplication::ProcessMenuHit(int32_t result) {
    HiliteMenu(MenuOf(result));
    // The focus window is asked first; the application acts only if there is none or it returns
    // false.
    if (!mFocusWindow || !mFocusWindow->ExecuteMenuHit(result))
        ExecuteMenuHit(result);
    HiliteMenu(0);
}

bool MFApplication::ExecuteMenuHit(int32_t result) {
    int16_t menu = MenuOf(result);
    // Only the last item of the application menu is handled. If menu 129 has five items,
    // 0x00810005 sets the exit flag and 0x00810004 returns false. The test for 0 keeps an empty
    // result from matching an application menu ID of 0.
    if (menu == 0 || menu != mApplicationMenuID ||
        ItemOf(result) != MacUUMenuUtilities::CountMenuItems(menu))
        return false;
    SetExitFlag();
    return true;
}

// A 32-bit display has no colour table to follow, so only the window's own update runs.
void MFApplication::ProcessUpdateEvent(const EventRecord& event) {
    if (MFWindow* window = GetApplicationWindowFromSystemWindow(WindowOfEvent(event)))
        window->ProcessUpdateEvent(event);
}

void MFApplication::ProcessActivateEvent(const EventRecord& event) {
    // Stays null for a deactivation, for an unregistered window and while the application is not
    // in front; in these cases the focus is given up.
    MFWindow* target = nullptr;
    if ((event.modifiers & activeFlag) && mIsInFront)
        target = GetApplicationWindowFromSystemWindow(WindowOfEvent(event));
    if (target != mFocusWindow) {
        if (MFWindow* old = mFocusWindow) {
            // Cleared before the old window is told, so its handler no longer finds itself in
            // focus.
            mFocusWindow = nullptr;
            // The event may name the new window, so the old one gets a copy with the active flag
            // off and its own reference in the message.
            EventRecord deactivate = event;
            deactivate.modifiers = uint16_t(event.modifiers & ~activeFlag);
            deactivate.message = uintptr_t(old->mWindowRef);
            old->ProcessActivateEvent(deactivate);
        }
        mFocusWindow = target;
        if (target)
            target->ProcessActivateEvent(event);
    }
    // Forgetting the mouse window makes the next mouse event send a fresh enter notice.
    SetMouseWindow(nullptr);
}

void MFApplication::ProcessOSEvent(const EventRecord& event) {
    uint32_t kind = OSMessageKind(event.message);
    if (kind == suspendResumeMessage) {
        bool resume = (event.message & resumeFlag) != 0;
        // Acting only on a real change of state keeps repeated messages from notifying the windows
        // twice.
        if (resume && !mIsInFront)
            OnApplicationActivate();
        else if (!resume && mIsInFront)
            OnApplicationDeactivate();
    } else if (kind == mouseMovedMessage) {
        EventRecord moved = event;
        // The button bit is rebuilt from the present state of the button: clear while it is held,
        // set while it is up.
        moved.modifiers =
            uint16_t(Button() ? (moved.modifiers & ~btnState) : (moved.modifiers | btnState));
        ProcessMouseMoveEvent(moved);
    }
}

void MFApplication::ProcessHighLevelEvent(const EventRecord& event) {
    // This leads back to the handlers installed by the constructor, and so to the ProcessAE
    // methods.
    AEProcessAppleEvent(&event);
}

MFWindow* MFApplication::FrontmostVisibleWindow() {
    for (MFWindow* window = GetFirstWindow(); window; window = GetNextWindow(window))
        if (window->GetVisibility() == MFWindow::cVisible)
            return window;
    return nullptr;
}

// Reactivation puts back the menu bar as it was while in front (full screen keeps it
// hidden), since deactivation showed it for the other programs.
void MFApplication::OnApplicationActivate() {
    // Set first, because the menu and activation code called from here on tests it.
    mIsInFront = true;
    MacUUMenuUtilities::SetMenuVisibility(mMenuVisibilityInFront);
    NotifyAllWindows(&MFWindow::OnApplicationActivate);
    if (mFocusWindow)
        return;
    // The focus is given at once, without waiting for an activate event. One that follows for the
    // same window finds the focus unchanged and does nothing.
    if (MFWindow* front = FrontmostVisibleWindow()) {
        mFocusWindow = front;
        front->OnWindowActivate();
    } else {
        UpdateMenuItems();
    }
}

void MFApplication::OnApplicationDeactivate() {
    SetMouseWindow(nullptr);
    if (MFWindow* focus = mFocusWindow) {
        mFocusWindow = nullptr;
        focus->OnWindowDeactivate();
    }
    NotifyAllWindows(&MFWindow::OnApplicationDeactivate);
    // Read after the windows have been notified and before the bar is shown, so any change they
    // made to it is what reactivation restores.
    mMenuVisibilityInFront = MacUUMenuUtilities::GetMenuVisibility();
    MacUUMenuUtilities::SetMenuVisibility(MacUUMenuUtilities::cVisible);
    mIsInFront = false;
}

void MFApplication::OnPaletteChange() {
    NotifyAllWindows(&MFWindow::OnPaletteChange);
}

void MFApplication::AddWindow(MFWindow* window) {
    mWindows.Append(window);
}

void MFApplication::RemoveWindow(MFWindow* window) {
    for (auto it = mWindows.Begin(); it != mWindows.End(); ++it) {
        if (*it == window) {
            mWindows.Erase(it);
            break;
        }
    }
    // The pointers are dropped without a leave or deactivate notice, since the window is going
    // away.
    if (mMouseWindow == window)
        mMouseWindow = nullptr;
    if (mFocusWindow == window)
        mFocusWindow = nullptr;
    // If that was the last visible window, the application takes over the menus.
    MaybeSetApplicationMenu();
}

// One visible window is enough to deny the application the menus, whether or not it has the focus.
bool MFApplication::DoesApplicationControlMenu() {
    if (!mIsInFront)
        return false;
    for (auto it = mWindows.Begin(); it != mWindows.End(); ++it)
        if ((*it)->GetVisibility() == MFWindow::cVisible)
            return false;
    return true;
}

void MFApplication::MaybeSetApplicationMenu() {
    if (DoesApplicationControlMenu())
        UpdateMenuItems();
}

void MFApplication::PostHighLevelCallbackEvent(UUCallback* callback) {
    // A null entry would look like an empty queue to TakePostedCallback and would end the
    // destructor's clearing loop too soon.
    if (callback)
        mPostedCallbacks.Append(callback);
}

// A 32-bit display has no palettes to install; the palette is kept for the windows.
void MFApplication::SetPalette(const UUPalette& palette) {
    if (palette == mPalette)
        return;
    mPalette = palette;
}

void MFApplication::SetSystemCursor(MFCursor* cursor) {
    mSystemCursor = cursor;
}

// Stops at the first failing call. If either process query fails, inFront is not written, so
// callers give it a starting value.
OSErr MFApplication::IsForegroundApplication(bool* inFront) {
    ProcessSerialNumber front, current;
    OSErr result = GetFrontProcess(&front);
    if (result == noErr)
        result = GetCurrentProcess(&current);
    if (result == noErr)
        result = SameProcess(&front, &current, inFront);
    return result;
}

void MFApplication::TryBecomingForeground() {
    if (MacUUAppleEventUtilities::TryBecomingForeground() != noErr)
        return;
    // kCurrentProcess in the low half is the Process Manager's constant for the calling process,
    // so no lookup is needed.
    ProcessSerialNumber current{0, kCurrentProcess};
    SetFrontProcess(&current);
    bool inFront = false;
    // One pass lets a waiting resume event be handled before returning. It is a full pass, so a
    // posted callback may run instead.
    if (IsForegroundApplication(&inFront) == noErr && inFront)
        ProcessOneEvent(everyEvent);
}

void MFApplication::NotifyAllWindows(WindowNotification notification) {
    for (auto it = mWindows.Begin(); it != mWindows.End(); ++it)
        ((*it)->*notification)();
}

MFWindow* MFApplication::GetApplicationWindowFromSystemWindow(WindowRef systemWindow) {
    // Without this test, null could match a registered window that has no system window.
    if (!systemWindow)
        return nullptr;
    for (auto it = mWindows.Begin(); it != mWindows.End(); ++it)
        if ((*it)->mWindowRef == systemWindow)
            return *it;
    return nullptr;
}

// Follows the screen's front-to-back order, not the order of registration, and skips system
// windows that are not registered.
MFWindow* MFApplication::GetFirstWindow() {
    for (WindowRef w = FrontWindow(); w; w = ::GetNextWindow(w))
        if (MFWindow* window = GetApplicationWindowFromSystemWindow(w))
            return window;
    return nullptr;
}

MFWindow* MFApplication::GetNextWindow(MFWindow* after) {
    if (!after)
        return nullptr;
    // The :: picks the toolbox function; the plain name would find this method.
    for (WindowRef w = ::GetNextWindow(after->mWindowRef); w; w = ::GetNextWindow(w))
        if (MFWindow* window = GetApplicationWindowFromSystemWindow(w))
            return window;
    return nullptr;
}

int16_t MFApplication::ProcessAEOpenApplication(const AEDesc* event, AEDesc*) {
    // Windows are first created here, inside the loop; if that fails, the loop ends after this
    // event.
    if (!InitializeStartingWindows())
        SetExitFlag();
    return MacUUAppleEventUtilities::AreAllParametersUsed(event);
}

// A document that OpenFile refuses is an error of the event, so the sender learns of it.
int16_t MFApplication::ProcessAEOpenDocument(const AEDesc* event, AEDesc*) {
    AEDescList list;
    OSErr result = AEGetParamDesc(event, keyDirectObject, typeAEList, &list);
    if (result != noErr)
        return result;
    int32_t count = 0;
    result = AECountItems(&list, &count);
    // The first error ends the loop: if the second of three documents is refused, the first stays
    // open, the third is not tried and the sender gets errAEEventNotHandled. The list is disposed
    // of either way.
    for (int32_t i = 0; result == noErr && i < count; ++i) {
        UUDirectory folder;
        UUFileSystemString<256> name;
        result =
            MacUUAppleEventUtilities::ReadFileParameter(&list, keyDirectObject, i, &folder, &name);
        if (result == noErr && !OpenFile(folder, name))
            result = errAEEventNotHandled;
    }
    AEDisposeDesc(&list);
    if (result != noErr)
        return result;
    return MacUUAppleEventUtilities::AreAllParametersUsed(event);
}

int16_t MFApplication::ProcessAEQuit(const AEDesc* event, AEDesc*) {
    SetExitFlag();
    return MacUUAppleEventUtilities::AreAllParametersUsed(event);
}
