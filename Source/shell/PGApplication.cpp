// PGApplication: the stage host's start-up and shut-down, stage passes, activation and window
// modes.

#include "PGApplication.h"

#include <algorithm>
#include <cstdint>

#include "ALApplicationClock.h"
#include "ALMemtools.h"
#include "ALThreadManager.h"
#include "MFCursor.h"
#include "MM2DOffscreen.h"
#include "MMActFactory.h"
#include "MMSoundManager.h"
#include "MMStage.h"
#include "MMStageDirector.h"
#include "MMStageManager.h"
#include "MMTaskManager.h"
#include "MacPGBlankingWindow.h"
#include "MacUUDisplayUtilities.h"
#include "MenuManager.h"
#include "PG2DDisplayServices.h"
#include "PGMoviePlayerControl.h"
#include "PGStageControl.h"
#include "PGStageGeometry.h"
#include "PGStageInput.h"
#include "PGStageServices.h"
#include "PGStageWindow.h"
#include "ResourceManager.h"
#include "UUPulseTask.h"
#include "UUPulseTaskManager.h"
#include "UUResourceUtilities.h"
#include "WindowDrawing.h"

namespace {

// Hosts one stage inside an event-driven Mac program: it builds the stage with its sound,
// offscreen and display objects, feeds it input and takes it down again. StartUpStage starts the
// stage, but its window waits until the program is in front. Mouse, key, user and null events then
// become passes, in which the input goes in, timed tasks run, and the offscreen is updated before
// the screen. mStageState decides what activation, mode changes and redraws may do, while mClock
// ties stage time to application time across pauses.
constexpr int32_t kColourTable8 = -1;
// Ids of the WIND resources that GetStageWindowStyle looks up; both full screen choices share the
// first one.
constexpr int16_t kFullScreenWindowResource = 200;
constexpr int16_t kWindowedWindowResource = 201;
constexpr int16_t kDocumentWindow = 0;
constexpr int16_t kPlainBoxWindow = 2;
// Asked of the main display and of the offscreen alike, so a change here keeps the two at the same
// depth.
constexpr int16_t kDisplayDepth = 32;
// Mouse and key events stay queued while the first window is set up, and are left for the normal
// event loop.
constexpr EventMask kUpdateAndActivateMask = updateMask | activMask;
// Button changes that happen once; RunStageLoopWithStaleInput strips them so that a replayed event
// cannot click again.
constexpr uint32_t kPressAndRelease = MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonReleased;

// The application whose due work the event layer's polling waits ask for; borrowed while its
// global resources are up.
const PGApplication* gDueWorkApplication = nullptr;

uint32_t MicrosecondsUntilDueWork() {
    int32_t wait = gDueWorkApplication ? gDueWorkApplication->TimeUntilDueWork() : 0;
    // The sentinel is tested before the multiplication because it is no duration. A wait of 5
    // becomes 5000, and with no application recorded the answer is 0, so the caller does not wait.
    return wait == UUPulseTask::cNoFurtherTurn ? UINT32_MAX : uint32_t(wait) * 1000u;
}

// Allocation goes through the default allocator with cMustSucceed, which is why callers use the
// result without a null test. The cast forwards each argument as std::forward would.
template <class T, class... Args> T* Make(Args&&... args) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(static_cast<Args&&>(args)...);
}

// Takes the next key-down event off the queue and returns its character code, the low byte of the
// message: 0x0B41 gives 0x41. With no key-down waiting it returns 0 at once instead of blocking.
uint8_t NextKeyByte(void*) {
    EventRecord second;
    if (!GetNextEvent(keyDownMask, &second))
        return 0;
    return uint8_t(second.message & charCodeMask);
}

} // namespace

PGApplication::PGApplication(ALAllocator* allocator, UUFileSystemString<256> resourceFileName,
                             const UUDeltaBase<>& stageSize, WindowMode foreground,
                             WindowMode background)
    : MFApplication(allocator, kColourTable8), mStageSize(stageSize),
      mForegroundWindowMode(foreground), mBackgroundWindowMode(background) {
    // A value of -1 means that no file is open; here it skips UseResFile, and in the destructor it
    // skips the close.
    mApplicationResourceFile = UUResourceUtilities::OpenApplicationResource(resourceFileName);
    if (mApplicationResourceFile != -1)
        UseResFile(mApplicationResourceFile);
}

// Windows go first, because DestroyStageWindow still uses the display services to detach the stage
// control. The director, which owns the stage, is released before the stage services that the
// stage was given.
PGApplication::~PGApplication() {
    if (mBlankingWindow)
        DestroyBlankingWindow();
    if (mStageWindow)
        DestroyStageWindow();
    if (mStageResourceFile != -1)
        UUResourceUtilities::CloseApplicationResource(mStageResourceFile);
    if (mApplicationResourceFile != -1)
        UUResourceUtilities::CloseApplicationResource(mApplicationResourceFile);
    m2DOffscreen = UUOwned<MM2DOffscreen>();
    m2DDisplayServices = UUOwned<PG2DDisplayServices>();
    mStageDirector = UUOwned<MMStageDirector>();
    mStageServices = UUOwned<MMStageServices>();
    mSoundManager = UUOwned<MMSoundManager>();
}

MMStage* PGApplication::GetStage() const {
    return mStageDirector.Get() ? mStageDirector.Get()->GetStage() : nullptr;
}

bool PGApplication::StartUpGlobalResources() {
    if (!MFApplication::StartUpGlobalResources())
        return false;
    // Set before the finder is installed, so that the finder's first call already has an
    // application to ask.
    gDueWorkApplication = this;
    SetDueWorkFinder(MicrosecondsUntilDueWork);
    return MMStageManager::StartUpResources();
}

void PGApplication::ShutDownGlobalResources() {
    // Only the application that is recorded removes the finder, so shutting down another instance
    // leaves it in place.
    if (gDueWorkApplication == this) {
        SetDueWorkFinder(nullptr);
        gDueWorkApplication = nullptr;
    }
    MMStageManager::ShutDownResources();
    MFApplication::ShutDownGlobalResources();
}

// Makes the parts in order of dependence: the display services need the offscreen, and the stage
// needs the stage services. The factory is dereferenced without a test, so it must not be null.
bool PGApplication::StartUpStage(const MMActFactory* factory) {
    mSoundManager = UUOwned<MMSoundManager>(CreateSoundManager());
    mStageServices = UUOwned<MMStageServices>(CreateStageServices());
    m2DOffscreen = Create2DOffscreen();
    if (!m2DOffscreen.Get())
        return false;
    m2DDisplayServices = UUOwned<PG2DDisplayServices>(Create2DDisplayServices());
    mDisplayServices = m2DDisplayServices.Get();
    MMStage* created = CreateStage();
    if (!created) {
        // A host whose stage cannot be made starts none, and stays as before.
        m2DDisplayServices = UUOwned<PG2DDisplayServices>();
        mDisplayServices = nullptr;
        m2DOffscreen = UUOwned<MM2DOffscreen>();
        mStageServices = UUOwned<MMStageServices>();
        mSoundManager = UUOwned<MMSoundManager>();
        return false;
    }
    mStageDirector = UUOwned<MMStageDirector>(CreateStageDirector(created));
    // Ties the current application time to the stage's task clock before the stage starts, so that
    // later event times convert from this moment.
    SynchronizeApplicationTimeAndStageTime();
    mStageState = cStartedWithoutWindow;
    MMStage* stage = GetStage();
    stage->Start();
    stage->OnGainFocus();
    stage->SetDisplayServices(mDisplayServices);
    // The first act begins with the display services already attached. Its due tasks then run at
    // the task clock's present value, so stage time does not move on yet.
    stage->ChangeAct(*factory);
    stage->RunTasks(GetTaskClock());
    // In the background the state stays cStartedWithoutWindow, and OnApplicationActivate makes the
    // window later.
    if (mIsInFront)
        CreateStageWindowAndFinishFirstStageLoop(mForegroundWindowMode);
    return true;
}

// Also works when no stage exists: the first part is skipped and only the window and display are
// put back. The state becomes cStopped before the window goes, so DoSystemRedraw ignores paint
// requests during the teardown.
void PGApplication::StopStage() {
    if (MMStage* stage = GetStage()) {
        m2DDisplayServices.Get()->SetStageControl(nullptr);
        if (stage->IsStarted()) {
            MMNoActFactory noAct;
            // Changing to the empty act first lets the old act end while the stage still has its
            // display services, focus and sound manager.
            stage->ChangeAct(noAct);
            stage->SetDisplayServices(nullptr);
            if (stage->HasFocus())
                stage->OnLoseFocus();
            stage->Stop();
        }
        mStageDirector = UUOwned<MMStageDirector>();
        mStageServices = UUOwned<MMStageServices>();
        mSoundManager = UUOwned<MMSoundManager>();
        m2DOffscreen = UUOwned<MM2DOffscreen>();
        m2DDisplayServices = UUOwned<PG2DDisplayServices>();
        mDisplayServices = nullptr;
        mStageState = cStopped;
        // Drops pauses still counted, for instance when the program quits in the background, so
        // that they do not hold the clock of a later stage.
        mClock.ResetPauseCount();
    }
    DestroyStageWindowAndRestoreDesktop();
}

void PGApplication::DestroyAllWindows() {
    StopStage();
    MFApplication::DestroyAllWindows();
}

void PGApplication::ChangeAct(const MMActFactory* factory) {
    MMStage* stage = GetStage();
    if (!stage || !factory)
        return;
    stage->ChangeAct(*factory);
    // Runs the new act's due tasks without advancing stage time. The synchronization below then
    // keeps the time spent on changing acts and drawing out of the stage's clock.
    stage->RunTasks(GetTaskClock());
    stage->UpdateOffscreen();
    stage->UpdateScreen();
    SynchronizeApplicationTimeAndStageTime();
    RunBackgroundStuff();
}

// ---- Stage passes ----

bool PGApplication::IsStageAcceptingInput() const {
    MMStage* stage = GetStage();
    return stage && !stage->IsBusy();
}

// Second half of each input pass. Callers must have checked IsStageAcceptingInput, since the stage
// is used here without a null test. Tasks run before the offscreen update so that their changes
// show on the screen in the same pass.
void PGApplication::FinishStagePass(int32_t time) {
    MMStage* stage = GetStage();
    stage->RunTasks(ConvertApplicationTimeToUsefulStageTime(time));
    stage->UpdateOffscreen();
    stage->UpdateScreen();
    RunBackgroundStuff();
}

void PGApplication::RunStageLoopWithMouseEvent(const MMMouseEvent& event) {
    // Recorded even when the stage is busy, so the next idle pass starts from the latest mouse
    // position and not from one before the busy spell.
    SetStaleInputToMouseEvent(event);
    if (!IsStageAcceptingInput())
        return;
    GetStage()->ProcessMouseEvent(event);
    FinishStagePass(event.time);
}

void PGApplication::RunStageLoopWithKeyEvent(const MMKeyEvent& event) {
    if (!IsStageAcceptingInput())
        return;
    GetStage()->ProcessKeyEvent(event);
    FinishStagePass(event.time);
}

void PGApplication::RunStageLoopWithNoMouseEvent(const MMNoMouseEvent& event) {
    // Once the mouse is reported absent, idle passes repeat that instead of the last mouse event.
    mStaleInputIsMouse = false;
    if (!IsStageAcceptingInput())
        return;
    GetStage()->ProcessNoMouseEvent(event);
    FinishStagePass(event.time);
}

void PGApplication::RunStageLoopWithUserEvent(const MMUserEvent& event) {
    if (!IsStageAcceptingInput())
        return;
    GetStage()->ProcessUserEvent(event);
    // The pass runs at the current application time, as no time is taken from the user event.
    FinishStagePass(ALGetApplicationTime());
}

void PGApplication::RunStageLoopWithStaleInput(int32_t time) {
    if (!IsStageAcceptingInput())
        return;
    // Repeats the last mouse event with a new time, so the stage can react to things that move
    // under a resting mouse. The copy without press and release flags is stored again as the stale
    // input.
    if (mStaleInputIsMouse) {
        MMMouseEvent event = mStaleMouseEvent;
        event.time = time;
        event.flags &= ~kPressAndRelease;
        RunStageLoopWithMouseEvent(event);
        return;
    }
    MMNoMouseEvent none;
    none.time = time;
    RunStageLoopWithNoMouseEvent(none);
}

void PGApplication::SetStaleInputToMouseEvent(const MMMouseEvent& event) {
    mStaleInputIsMouse = true;
    mStaleMouseEvent = event;
}

void PGApplication::ProcessNullEvent(const EventRecord& event) {
    MFApplication::ProcessNullEvent(event);
    // Idle time drives the stage too: without this pass its tasks would run only when the user did
    // something.
    RunStageLoopWithStaleInput(ALConvertSystemTimeToApplicationTime(int32_t(event.when)));
}

// The pulse tasks' next due time, and the stage's next timed task after the time of its last
// pass; a task scheduled at that time or before runs at every pass (the state machine's tick
// schedules itself so), as the tasks that run at every pump do, and keeps nobody awake.
int32_t PGApplication::TimeUntilDueWork() const {
    int32_t now = ALGetApplicationTime();
    int32_t wait = UUPulseTaskManager::TimeUntilDueTask(now);
    MMStage* stage = GetStage();
    MMTaskManager* tasks = stage ? stage->GetTaskManager() : nullptr;
    int32_t next = 0;
    // A pulse task that is due now already gives the shortest wait, so the stage is asked only
    // when the wait is positive.
    if (wait > 0 && tasks && tasks->GetEarliestTaskTime(&next) &&
        MMTaskManager::TimeDifference(next, tasks->GetTime()) > 0) {
        // Puts the stage task on the application clock before comparing. With now at 1000, a pulse
        // wait of 50 and a task at 1020, the result is 20; a task at 990 gives -10, which is
        // raised to 0.
        int32_t ahead = MMTaskManager::TimeDifference(ConvertStageTimeToApplicationTime(next), now);
        wait = std::min(wait, std::max(ahead, int32_t(0)));
    }
    return wait;
}

void PGApplication::RunBackgroundStuff() {
    ALThreadManager::YieldToOtherThreadsNow();
    UUPulseTaskManager::Run();
    // The cursor is set again from the stage control after every pass, so a cursor change asked
    // for by the stage appears at the end of the pass.
    if (mStageWindow && mStageWindow->mStageControl)
        MFCursorManager::SetCursor(mStageWindow->mStageControl->mCursor);
}

// ---- Time and pauses ----

int32_t PGApplication::GetTaskClock() const {
    MMStage* stage = GetStage();
    return stage && stage->GetTaskManager() ? stage->GetTaskManager()->GetTime() : 0;
}

int32_t PGApplication::ConvertApplicationTimeToStageTime(int32_t time) const {
    return mClock.ConvertApplicationTimeToStageTime(time);
}

int32_t PGApplication::ConvertStageTimeToApplicationTime(int32_t time) const {
    return mClock.ConvertStageTimeToApplicationTime(time);
}

int32_t PGApplication::ConvertApplicationTimeToUsefulStageTime(int32_t time) const {
    // Unlike the plain conversion, this one also hands the clock the time of the last pass.
    return mClock.ConvertApplicationTimeToUsefulStageTime(time, GetTaskClock());
}

void PGApplication::SynchronizeApplicationTimeAndStageTime() {
    mClock.Synchronize(ALGetApplicationTime(), GetTaskClock());
}

void PGApplication::IncrementStagePauseCount() {
    // The sound manager's count moves only when the clock's call returns true, and the decrement
    // follows the same rule, so the two counts stay in step.
    if (!mClock.IncrementPauseCount() || !mSoundManager.Get())
        return;
    mSoundManager.Get()->IncrementPauseCount();
    mSoundManager.Get()->Process();
}

void PGApplication::DecrementStagePauseCount() {
    if (!mClock.DecrementPauseCount())
        return;
    if (mSoundManager.Get()) {
        mSoundManager.Get()->DecrementPauseCount();
        mSoundManager.Get()->Process();
    }
    // Ties the clocks together again at the moment of resuming, so the time spent paused does not
    // reach the stage as one large step.
    SynchronizeApplicationTimeAndStageTime();
}

// ---- Activation ----

void PGApplication::OnApplicationActivate() {
    MFApplication::OnApplicationActivate();
    if (mStageState == cPaused) {
        // Set before the mode change because TransitionToWindowMode selects the window only while
        // the stage is running.
        mStageState = cRunning;
        MacUUDisplayUtilities::BeginResolutionChanges();
        // Deactivation restores the user's display mode even if the stage stays full screen, so an
        // unchanged full screen mode must still set the stage's resolution again.
        if (mWindowMode != mForegroundWindowMode)
            TransitionToWindowMode(mForegroundWindowMode);
        else if (mWindowMode == PGWindowModeTransition::cFullScreen)
            MacUUDisplayUtilities::SetMainDisplay(mStageSize, kDisplayDepth);
        // Comes after the display change, so the time that the switch takes still counts as
        // paused.
        DecrementStagePauseCount();
    } else if (mStageState == cStartedWithoutWindow) {
        CreateStageWindowAndFinishFirstStageLoop(mForegroundWindowMode);
    }
}

void PGApplication::OnApplicationDeactivate() {
    if (mStageState == cRunning) {
        // Changed before the transition so that the background window is not selected. A stage
        // that has no window yet is not running and is left alone here.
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
    // Remembered in every state but applied at once only while running; otherwise the next
    // activation or first window picks it up.
    mForegroundWindowMode = mode;
    if (mStageState == cRunning)
        TransitionToWindowMode(mode);
}

void PGApplication::SetBackgroundWindowMode(WindowMode mode) {
    if (mode == mBackgroundWindowMode)
        return;
    // Takes effect at once only in the background; while the stage runs, the next deactivation
    // applies it.
    mBackgroundWindowMode = mode;
    if (mStageState == cPaused)
        TransitionToWindowMode(mode);
}

void PGApplication::SetStageWindowTitle(const UUFixedSizeString<256>& title) {
    mStageWindowTitle = title;
    if (mStageWindow)
        mStageWindow->SetTitle(title);
}

// ---- Stage windows ----

void PGApplication::CreateStageWindowAndFinishFirstStageLoop(WindowMode mode) {
    MacUUDisplayUtilities::BeginResolutionChanges();
    if (mode == PGWindowModeTransition::cFullScreen)
        CreateFullScreenStageWindow(CreateBlankingWindowThenChangeResolution());
    else
        CreateWindowedStageWindow();
    mWindowMode = mode;
    GiveStageControlToDisplay();
    MMStage* stage = GetStage();
    // Draws the first picture before the window becomes visible, so there is something to show
    // when the screen is updated.
    stage->UpdateOffscreen();
    mStageWindow->SetVisibility(MFWindow::cVisible);
    SelectStageWindow();
    HandlePendingUpdateAndActivateEvents();
    stage->UpdateScreen();
    SynchronizeApplicationTimeAndStageTime();
    RunBackgroundStuff();
    // Set last, so DoSystemRedraw ignores paint requests that arrive during the set-up; the first
    // picture comes from UpdateScreen above.
    mStageState = cRunning;
}

void PGApplication::HandlePendingUpdateAndActivateEvents() {
    EventRecord event;
    // EventAvail only looks at the queue and WaitNextEvent removes the event. If the removal
    // yields nothing after all, the loop ends instead of spinning.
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
    // Opened at the first window and kept open until the destructor, since every change of window
    // mode may come here again. A failed open leaves -1 and is tried again next time.
    if (mStageResourceFile == -1)
        mStageResourceFile = UUResourceUtilities::OpenApplicationResource("MacPGResources.rsrc");
    // Makes this file the current one, where GetResource starts its search. If it could not be
    // opened, the search runs from whichever resource file is current.
    if (mStageResourceFile != -1)
        UseResFile(mStageResourceFile);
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
        // A location saved from an earlier window is used again, so the window returns to where
        // the user left it after a spell in full screen.
        if (mHasSavedWindowLocation)
            mStageWindow = CreateStageWindow(
                PGStageWindowStyleAndLocation(style, mStageSize, mSavedWindowLocation));
        else
            mStageWindow = CreateStageWindow(PGStageWindowStyleAndLocation(style, mStageSize));
    } else {
        // Read at this point because the resolution may just have changed; the window has to cover
        // the display as it is now.
        UUBoxBase<> display = MacUUDisplayUtilities::GetMainDisplayBounds();
        mStageWindow = CreateStageWindow(
            PGStageWindowStyleAndLocation(style, display.GetSize(), display.GetTopLeft()));
    }
    // The stage keeps its own size inside a larger window: 640 by 480 centred on 800 by 600 leaves
    // 80 at each side and 60 above and below.
    UUBoxBase<> box =
        PGStageGeometry::CenteredStageBox(mStageWindow->GetLocalBounds().GetSize(), mStageSize);
    // CreateStageControl passes mStageWindow to the control, so the window must be assigned before
    // this call.
    PGStageControl* control = CreateStageControl(box);
    mStageWindow->SetStageControl(control);
    control->SetVisibility(MFWindow::cVisible);
    mStageWindow->SetFocus(control);
}

PGStageWindow* PGApplication::CreateStageWindow(const PGStageWindowStyleAndLocation& style) {
    PGStageWindow* window = Make<PGStageWindow>(this, style);
    // The title is kept by the application, so one set before a window exists, or before a mode
    // change, still reaches the new window.
    window->SetTitle(mStageWindowTitle);
    return window;
}

PGStageControl* PGApplication::CreateStageControl(const UUBoxBase<>& box) {
    return Make<PGStageControl>(mStageWindow, box);
}

MMSoundManager* PGApplication::CreateSoundManager() {
    return Make<MMSoundManager>();
}

MMStageServices* PGApplication::CreateStageServices() {
    return Make<PGStageServices>(this);
}

UUOwned<MM2DOffscreen> PGApplication::Create2DOffscreen() {
    UUBoxBase<> box(UUPointBase<>(0, 0), mStageSize);
    return MM2DOffscreen::Create(kDisplayDepth, box, box, mPalette);
}

PG2DDisplayServices* PGApplication::Create2DDisplayServices() {
    // At start-up there is normally no window, so the control is null and
    // GiveStageControlToDisplay supplies it later.
    PGStageControl* control = mStageWindow ? mStageWindow->mStageControl : nullptr;
    return Make<PG2DDisplayServices>(control, m2DOffscreen.Get());
}

MMStage* PGApplication::CreateStage() {
    return Make<MMStage>(mStageServices.Get());
}

MMStageDirector* PGApplication::CreateStageDirector(MMStage* stage) {
    return Make<MMStageDirector>(UUOwned<MMStage>(stage));
}

// ---- Window modes ----

void PGApplication::TransitionToWindowMode(WindowMode target) {
    // Detached first because the transition may destroy the window that holds the control. Targets
    // other than full screen and windowed leave the display services without one.
    if (m2DDisplayServices.Get())
        m2DDisplayServices.Get()->SetStageControl(nullptr);
    PGWindowModeTransition::Run(*this, mWindowMode, target);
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
    // Without a window the location saved before is kept.
    if (!mStageWindow)
        return;
    mHasSavedWindowLocation = true;
    mSavedWindowLocation = mStageWindow->GetBounds().GetTopLeft();
}

void PGApplication::DestroyStageWindow() {
    if (!mStageWindow)
        return;
    // The test is needed because StopStage has already released the display services when it gets
    // here.
    if (m2DDisplayServices.Get())
        m2DDisplayServices.Get()->SetStageControl(nullptr);
    // The member is cleared before Finalize, so code that runs during the teardown finds no stage
    // window instead of a half-destroyed one.
    PGStageWindow* window = mStageWindow;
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

// The two full screen choices only record whether the resolution changed; style and placement come
// out the same for both.
void PGApplication::CreateFullScreenStageWindow(bool displayChanged) {
    CreateStageWindowAndControl(displayChanged ? cFullScreenChangedDisplay
                                               : cFullScreenUnchangedDisplay);
}

bool PGApplication::CreateBlankingWindowThenChangeResolution() {
    // Shown before the resolution changes so that it covers the desktop during the switch. An
    // existing blanking window is used again.
    if (!mBlankingWindow) {
        mBlankingWindow = Make<MacPGBlankingWindow>();
        // The whole main display, whatever its height.
        mBlankingWindow->SetBounds(MacUUDisplayUtilities::GetMainDisplayBounds());
        mBlankingWindow->SetVisibility(MFWindow::cVisible);
    }
    bool changed = MacUUDisplayUtilities::SetMainDisplay(mStageSize, kDisplayDepth);
    // The display has a new size now, so the cover is fitted to it again.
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
    // Runs even without a blanking window, so the menu bar comes back in either case.
    ShowMenuBar();
}

void PGApplication::RestoreResolution() {
    ShowMenuBar();
    MacUUDisplayUtilities::RestoreMainDisplay();
}

void PGApplication::DestroyStageWindowAndRestoreDesktop() {
    if (mWindowMode == PGWindowModeTransition::cFullScreen) {
        // The blanking window goes last, which keeps the desktop covered while the display returns
        // to the user's mode.
        DestroyStageWindow();
        RestoreMainDisplay();
        DestroyBlankingWindow();
    } else if (mWindowMode != PGWindowModeTransition::cNoWindow) {
        SaveStageWindowLocation();
        DestroyStageWindow();
    }
    mWindowMode = PGWindowModeTransition::cNoWindow;
    MacUUDisplayUtilities::EndResolutionChanges();
}

// ---- Redraw, stage services and conversions ----

void PGApplication::DoSystemRedraw(const UUBoxBase<>& box) {
    // A paused stage is still repainted, since its window may be visible in the background.
    if ((mStageState == cRunning || mStageState == cPaused) && m2DDisplayServices.Get())
        m2DDisplayServices.Get()->HandlePaintRequest(box);
}

void PGApplication::StageServicesPostCallback(UUOwned<UUCallback> const& callback) {
    // Take passes the callback's ownership to the posted event, even though the owner arrives by
    // const reference.
    PostHighLevelCallbackEvent(callback.Take());
}

void PGApplication::StageServicesPostChangeAct(const MMActFactory* factory) {
    using ChangeActCallback =
        UUClassCallback1Parameter<PGApplication, void (PGApplication::*)(const MMActFactory*),
                                  const MMActFactory*>;
    // The act changes later, from the event loop, and not inside the pass that asked for it. Only
    // the pointer is bound, so the factory must live until ChangeAct has run.
    StageServicesPostCallback(
        UUOwned<UUCallback>(Make<ChangeActCallback>(this, &PGApplication::ChangeAct, factory)));
}

void PGApplication::StageServicesPostQuitApplication() {
    using QuitCallback = UUClassCallback<MFApplication>;
    StageServicesPostCallback(
        UUOwned<UUCallback>(Make<QuitCallback>(this, &MFApplication::SetExitFlag)));
}

void PGApplication::StageServicesGrabFocus() {
    if (mStageWindow && mStageWindow->mStageControl)
        mStageWindow->SetFocus(mStageWindow->mStageControl);
}

void PGApplication::StageServicesSetSystemCursor(int32_t id) {
    MFCursor* cursor = ConvertCursorIDToSystemCursor(id);
    if (mStageWindow && mStageWindow->mStageControl)
        mStageWindow->mStageControl->SetCursor(cursor);
}

// ---- Movies ----

bool PGApplication::PlayMovie(const UUFileSystemString<256>& name) {
    if (!mStageWindow)
        return false;
    UUDirectory* folder = MMStageManager::FindFile(name);
    // A missing file also removes a player left from an earlier movie, so a failed call never
    // leaves the old movie on screen.
    if (!folder) {
        mStageWindow->DestroyMoviePlayerControl();
        return false;
    }
    // One player control serves successive movies; it is made to fit the stage control, or the
    // whole window if there is none.
    if (!mStageWindow->mMoviePlayerControl) {
        UUBoxBase<> bounds = mStageWindow->mStageControl ? mStageWindow->mStageControl->GetBounds()
                                                         : mStageWindow->GetLocalBounds();
        PGMoviePlayerControl* control = Make<PGMoviePlayerControl>(mStageWindow, bounds);
        control->BringToFront();
        control->SetVisibility(MFWindow::cVisible);
        mStageWindow->SetMoviePlayerControl(control);
    }
    if (!mStageWindow->mMoviePlayerControl->Play(*folder, name)) {
        mStageWindow->DestroyMoviePlayerControl();
        return false;
    }
    return true;
}

bool PGApplication::IsMoviePlayerRunning() const {
    return mStageWindow && mStageWindow->mMoviePlayerControl &&
           mStageWindow->mMoviePlayerControl->IsPlaying();
}

bool PGApplication::IsMovieDone() const {
    // False also when there is no player, so a movie that was killed or failed to start is not
    // reported as done.
    return mStageWindow && mStageWindow->mMoviePlayerControl &&
           mStageWindow->mMoviePlayerControl->IsDone();
}

void PGApplication::KillMoviePlayer() {
    if (mStageWindow)
        mStageWindow->DestroyMoviePlayerControl();
}

MFCursor* PGApplication::ConvertCursorIDToSystemCursor(int32_t id) {
    // The ids are the stage's own numbering and differ from the member names: 2 gives mCursor4 and
    // 3 gives mCursor200. Any other id, 0 included, gives the arrow.
    switch (id) {
    case 1:
        return mCursor1.Get();
    case 2:
        return mCursor4.Get();
    case 3:
        return mCursor200.Get();
    default:
        return mArrowCursor.Get();
    }
}

MMMouseEvent PGApplication::ConvertSystemMouseEventToStageMouseEvent(const EventRecord& event,
                                                                     uint32_t lastClickTime) {
    MMMouseEvent stageEvent;
    stageEvent.time = ALConvertSystemTimeToApplicationTime(int32_t(event.when));
    // The vertical coordinate comes first: v 40 and h 100 become (40, 100).
    stageEvent.point = UUPointBase<>(event.where.v, event.where.h);
    stageEvent.flags = MapMouseButtons(event, lastClickTime);
    return stageEvent;
}

uint32_t PGApplication::MapMouseButtons(const EventRecord& event, uint32_t lastClickTime) {
    return PGStageInput::MapMouseButtons(event, lastClickTime, GetDblTime());
}

MMKeyEvent PGApplication::ConvertSystemKeyEventToStageKeyEvent(const EventRecord& event) {
    // NextKeyByte lets the conversion fetch a second byte from the queue, and a key-down event
    // fetched that way is used up.
    MMKeyEvent key = PGStageInput::ConvertKey(event, NextKeyByte, nullptr);
    key.time = ALConvertSystemTimeToApplicationTime(int32_t(event.when));
    return key;
}
