// PGApplication's windows: activation and deactivation, the stage window and its control,
// the transitions between window modes, and full screen with its blanking window and the
// main display's resolution.

#include "PGApplication.h"

#include <cstdint>

#include "MacPGBlankingWindow.h"
#include "MacUUDisplayUtilities.h"
#include "MenuManager.h"
#include "MMStage.h"
#include "PG2DDisplayServices.h"
#include "PGApplicationInternal.h"
#include "PGStageControl.h"
#include "PGStageGeometry.h"
#include "PGStageWindow.h"
#include "ResourceManager.h"
#include "UUResourceUtilities.h"

using namespace PGApplicationInternal;

namespace {

// Ids of the WIND resources that GetStageWindowStyle looks for; the two window definitions below
// are used when they are missing.
constexpr int16_t kFullScreenWindowResource = 200;
constexpr int16_t kWindowedWindowResource = 201;
constexpr int16_t kDocumentWindow = 0;
constexpr int16_t kPlainBoxWindow = 2;
constexpr EventMask kUpdateAndActivateMask = updateMask | activMask;

} // namespace

// ---- Activation ----

void PGApplication::OnApplicationActivate() {
    MFApplication::OnApplicationActivate();
    if (mStageState == cPaused) {
        // Set before the transition, because TransitionToWindowMode selects the stage window only
        // in the running state.
        mStageState = cRunning;
        MacUUDisplayUtilities::BeginResolutionChanges();
        // Deactivation gave the user's display mode back. A stage that stayed full screen gets no
        // transition to change it again, so the else branch sets it directly.
        if (mWindowMode != mForegroundWindowMode)
            TransitionToWindowMode(mForegroundWindowMode);
        else if (mWindowMode == PGWindowModeTransition::cFullScreen)
            MacUUDisplayUtilities::SetMainDisplay(mStageSize, kDisplayDepth);
        // The clock resumes after the window work, so the time that work takes isn't counted as
        // stage time.
        DecrementStagePauseCount();
    } else if (mStageState == cStartedWithoutWindow) {
        // The stage was started but has had no window so far; this activation makes it.
        CreateStageWindowAndFinishFirstStageLoop(mForegroundWindowMode);
    }
}

void PGApplication::OnApplicationDeactivate() {
    if (mStageState == cRunning) {
        // Set first, so that the transition below doesn't select a window while the program goes
        // to the background.
        mStageState = cPaused;
        IncrementStagePauseCount();
        if (mWindowMode != mBackgroundWindowMode)
            TransitionToWindowMode(mBackgroundWindowMode);
        // The user's display mode comes back before resolution changes end, also when the
        // stage stays full screen in the background.
        MacUUDisplayUtilities::RestoreMainDisplay();
        MacUUDisplayUtilities::EndResolutionChanges();
    }
    MFApplication::OnApplicationDeactivate();
}

void PGApplication::SetForegroundWindowMode(WindowMode mode) {
    if (mode == mForegroundWindowMode)
        return;
    mForegroundWindowMode = mode;
    // In other states the mode is only noted. A paused stage takes it up at the next activation,
    // which compares it with mWindowMode.
    if (mStageState == cRunning)
        TransitionToWindowMode(mode);
}

void PGApplication::SetBackgroundWindowMode(WindowMode mode) {
    if (mode == mBackgroundWindowMode)
        return;
    mBackgroundWindowMode = mode;
    // The reverse of the foreground case: it takes effect at once only in the background,
    // otherwise at the next deactivation.
    if (mStageState == cPaused)
        TransitionToWindowMode(mode);
}

void PGApplication::SetStageWindowTitle(const UUFixedSizeString<256>& title) {
    // Kept because window modes can destroy and remake the window; CreateStageWindow gives the
    // title to each new one.
    mStageWindowTitle = title;
    if (mStageWindow)
        mStageWindow->SetTitle(title);
}

// ---- Stage windows ----

void PGApplication::CreateStageWindowAndFinishFirstStageLoop(WindowMode mode) {
    // Must come before the full screen branch, which may change the main display.
    MacUUDisplayUtilities::BeginResolutionChanges();
    if (mode == PGWindowModeTransition::cFullScreen)
        CreateFullScreenStageWindow(CreateBlankingWindowThenChangeResolution());
    else
        CreateWindowedStageWindow();
    mWindowMode = mode;
    GiveStageControlToDisplay();
    MMStage* stage = GetStage();
    // The frame is prepared while the window is still hidden. It goes to the screen only after the
    // pending update and activate events, so that their handling can't paint over it.
    stage->UpdateOffscreen();
    mStageWindow->SetVisibility(MFWindow::cVisible);
    SelectStageWindow();
    HandlePendingUpdateAndActivateEvents();
    stage->UpdateScreen();
    // The stage's time starts here, leaving out the time spent on making the window.
    SynchronizeApplicationTimeAndStageTime();
    RunBackgroundStuff();
    mStageState = cRunning;
}

void PGApplication::HandlePendingUpdateAndActivateEvents() {
    EventRecord event;
    // EventAvail only looks; WaitNextEvent removes. Mouse and key events are outside the mask and
    // stay queued for the normal loop. The break guards against looping on an event that could be
    // seen but not fetched.
    while (EventAvail(kUpdateAndActivateMask, &event)) {
        if (!WaitNextEvent(kUpdateAndActivateMask, &event, 1, nullptr))
            break;
        ProcessEvent(event);
    }
}

void PGApplication::GiveStageControlToDisplay() {
    if (m2DDisplayServices.Get() && mStageWindow)
        m2DDisplayServices.Get()->SetStageControl(mStageWindow->mStageControl);
}

MFWindowStyle PGApplication::GetStageWindowStyle(WindowAndStageChoice choice) {
    // -1 means not open, so a failed opening is tried again at the next window.
    if (mStageResourceFile == -1)
        mStageResourceFile = UUResourceUtilities::OpenApplicationResource("MacPGResources.rsrc");
    // Makes the file current, so GetResource searches it first.
    if (mStageResourceFile != -1)
        UseResFile(mStageResourceFile);
    // Both full screen choices share one resource; the changed and unchanged display differ only
    // for an override of this method.
    int16_t id = choice == cWindowedStage ? kWindowedWindowResource : kFullScreenWindowResource;
    MFWindowStyle style;
    if (GetResource(MakeResType("WIND"), id)) {
        style.fromResource = true;
        style.resourceID = id;
        return style;
    }
    // Without the resource: a document window with a close box when windowed, a plain box
    // (no title bar, no frame) for full screen.
    style.bounds = UUBoxBase<>(UUPointBase<>(0, 0), mStageSize);
    style.hasCloseBox = choice == cWindowedStage;
    style.windowDefinition = choice == cWindowedStage ? kDocumentWindow : kPlainBoxWindow;
    return style;
}

void PGApplication::CreateStageWindowAndControl(WindowAndStageChoice choice) {
    MFWindowStyle style = GetStageWindowStyle(choice);
    if (choice == cWindowedStage) {
        // A windowed stage reopens where SaveStageWindowLocation last found it; before any save,
        // the style is built without a location.
        if (mHasSavedWindowLocation)
            mStageWindow = CreateStageWindow(
                PGStageWindowStyleAndLocation(style, mStageSize, mSavedWindowLocation));
        else
            mStageWindow = CreateStageWindow(PGStageWindowStyleAndLocation(style, mStageSize));
    } else {
        // Read after any resolution change, so the window takes the size the display has now,
        // which may be larger than the stage.
        UUBoxBase<> display = MacUUDisplayUtilities::GetMainDisplayBounds();
        mStageWindow = CreateStageWindow(
            PGStageWindowStyleAndLocation(style, display.GetSize(), display.GetTopLeft()));
    }
    UUBoxBase<> box =
        PGStageGeometry::CenteredStageBox(mStageWindow->GetLocalBounds().GetSize(), mStageSize);
    // mStageWindow must be set by now: CreateStageControl uses it as the new control's parent.
    PGStageControl* control = CreateStageControl(box);
    mStageWindow->SetStageControl(control);
    control->SetVisibility(MFWindow::cVisible);
    mStageWindow->SetFocus(control);
}

PGStageWindow* PGApplication::CreateStageWindow(const PGStageWindowStyleAndLocation& style) {
    PGStageWindow* window = Make<PGStageWindow>(this, style);
    window->SetTitle(mStageWindowTitle);
    return window;
}

PGStageControl* PGApplication::CreateStageControl(const UUBoxBase<>& box) {
    return Make<PGStageControl>(mStageWindow, box);
}

// ---- Window modes ----

void PGApplication::TransitionToWindowMode(WindowMode target) {
    // The transition may destroy the control, so the display services let go of it first. They get
    // one back below only in the windowed and full screen modes.
    if (m2DDisplayServices.Get())
        m2DDisplayServices.Get()->SetStageControl(nullptr);
    PGWindowModeTransition::Run(*this, mWindowMode, target);
    // Updated after the steps have run, so during them mWindowMode still holds the old mode.
    mWindowMode = target;
    if (target == PGWindowModeTransition::cFullScreen ||
        target == PGWindowModeTransition::cWindowed) {
        GiveStageControlToDisplay();
        if (mStageState == cRunning)
            SelectStageWindow();
    }
}

// A new stage window of a program in front is its active window, also where no window
// manager activates new windows: without one, the program would be left with no window
// selected and in the background.
void PGApplication::SelectStageWindow() {
    if (mIsInFront && mStageWindow && mStageWindow->GetVisibility() == MFWindow::cVisible &&
        !mStageWindow->IsActive())
        SelectWindow(mStageWindow->mWindowRef);
}

void PGApplication::HideStageWindow() {
    if (mStageWindow)
        mStageWindow->SetVisibility(MFWindow::cHidden);
}

void PGApplication::ShowStageWindow() {
    if (mStageWindow)
        mStageWindow->SetVisibility(MFWindow::cVisible);
}

void PGApplication::SaveStageWindowLocation() {
    if (!mStageWindow)
        return;
    mHasSavedWindowLocation = true;
    mSavedWindowLocation = mStageWindow->GetBounds().GetTopLeft();
}

void PGApplication::DestroyStageWindow() {
    if (!mStageWindow)
        return;
    if (m2DDisplayServices.Get())
        m2DDisplayServices.Get()->SetStageControl(nullptr);
    PGStageWindow* window = mStageWindow;
    // Cleared before Finalize, so that code called during the teardown finds no stage window
    // instead of a half-destroyed one.
    mStageWindow = nullptr;
    window->Finalize();
    delete window;
}

void PGApplication::RestoreMainDisplay() {
    MacUUDisplayUtilities::RestoreMainDisplay();
}

void PGApplication::CreateWindowedStageWindow() {
    CreateStageWindowAndControl(cWindowedStage);
}

void PGApplication::CreateFullScreenStageWindow(bool displayChanged) {
    CreateStageWindowAndControl(displayChanged ? cFullScreenChangedDisplay
                                               : cFullScreenUnchangedDisplay);
}

bool PGApplication::CreateBlankingWindowThenChangeResolution() {
    // An existing blanking window is kept. A new one covers the desktop before the resolution
    // changes, hiding the switch.
    if (!mBlankingWindow) {
        mBlankingWindow = Make<MacPGBlankingWindow>();
        // The whole main display, whatever its height.
        mBlankingWindow->SetBounds(MacUUDisplayUtilities::GetMainDisplayBounds());
        mBlankingWindow->SetVisibility(MFWindow::cVisible);
    }
    bool changed = MacUUDisplayUtilities::SetMainDisplay(mStageSize, kDisplayDepth);
    // The display now has another size, so the old bounds would no longer fit it.
    if (changed)
        mBlankingWindow->SetBounds(MacUUDisplayUtilities::GetMainDisplayBounds());
    HideMenuBar();
    return changed;
}

void PGApplication::DestroyBlankingWindow() {
    if (mBlankingWindow) {
        MacPGBlankingWindow* window = mBlankingWindow;
        mBlankingWindow = nullptr;
        window->Finalize();
        delete window;
    }
    // Runs even without a blanking window, to undo the HideMenuBar of full screen.
    ShowMenuBar();
}

void PGApplication::RestoreResolution() {
    ShowMenuBar();
    MacUUDisplayUtilities::RestoreMainDisplay();
}

void PGApplication::DestroyStageWindowAndRestoreDesktop() {
    if (mWindowMode == PGWindowModeTransition::cFullScreen) {
        // The blanking window goes last, so the desktop stays covered while the stage window
        // closes and the resolution returns.
        DestroyStageWindow();
        RestoreMainDisplay();
        DestroyBlankingWindow();
    } else if (mWindowMode != PGWindowModeTransition::cNoWindow) {
        // The location must be read before the window is gone; a later windowed stage opens there.
        SaveStageWindowLocation();
        DestroyStageWindow();
    }
    mWindowMode = PGWindowModeTransition::cNoWindow;
    MacUUDisplayUtilities::EndResolutionChanges();
}
