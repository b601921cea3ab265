// PGMoviePlayerControl: the shared pulse task, loading and playing a movie file, and the
// controller's drawing in the stage window.
#include "PGMoviePlayerControl.h"

#include "ALMemtools.h"
#include "FileManager.h"
#include "Gestalt.h"
#include "MFApplication.h"
#include "MacUUPortSwap.h"
#include "PGStageWindow.h"
#include "UUFileSystem.h"
#include "WindowManager.h"

// Plays a movie file in the stage window through QuickTime's movie controller. Play ejects the old
// movie, opens the new one, attaches a controller and starts it; one pulse task shared by the
// controls then calls PumpMovie on them, and Eject frees controller and movie. The static list and
// the task are tied together: the first control makes the task and the last one destroyed removes
// it.
UUList<PGMoviePlayerControl*> PGMoviePlayerControl::mMoviePlayerControls;
UUOwned<PGMoviePlayerControl::PulseTask> PGMoviePlayerControl::mMoviePlayerPulseTask;

namespace {

constexpr int32_t cMinimumQuickTime = 0x04128000;
constexpr int32_t cControllerFlags = mcTopLeftMovie | mcScaleMovieToFit | mcNotVisible; // 11

UUPulseTaskManager* ApplicationPulseTaskManager() {
    MFApplication* application = MFApplication::mApplication;
    return application ? application->mPulseTaskManager.Get() : nullptr;
}

bool IsQuickTimePresent() {
    int32_t version = 0;
    // Compared unsigned, so a version with its top bit set does not count as negative.
    return Gestalt(gestaltQuickTime, &version) == noErr && uint32_t(version) >= cMinimumQuickTime;
}

Rect RectOfBox(const UUBoxBase<>& box) {
    return Rect{box.top, box.left, box.bottom, box.right};
}

void RemoveSharedPulseTask() {
    auto& task = PGMoviePlayerControl::mMoviePlayerPulseTask;
    if (task.IsEmpty())
        return;
    // The manager must let go of the task before it is freed.
    if (UUPulseTaskManager* manager = task->GetManager())
        manager->RemoveTask(task.Get());
    task = UUOwned<PGMoviePlayerControl::PulseTask>();
}

} // namespace

int32_t PGMoviePlayerControl::PulseTask::Run() {
    for (auto i = mMoviePlayerControls.Begin(); i != mMoviePlayerControls.End(); ++i)
        (*i)->PumpMovie();
    return 1;
}

PGMoviePlayerControl::PGMoviePlayerControl(PGStageWindow* window, const UUBoxBase<>& bounds)
    : MFFakeSystemControl(window, bounds), mStageWindow(window) {
    mMoviePlayerControls.Append(this);
    if (mMoviePlayerControls.GetCount() == 1) {
        RemoveSharedPulseTask();
        mMoviePlayerPulseTask = UUOwned<PulseTask>(
            new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) PulseTask);
        if (UUPulseTaskManager* manager = ApplicationPulseTaskManager())
            manager->AddTask(mMoviePlayerPulseTask.Get());
    }
    // EnterMovies is tried only when QuickTime is new enough; the result gates Play and pairs
    // ExitMovies in the destructor.
    mQuickTimeReady = IsQuickTimePresent() && EnterMovies() == noErr;
}

PGMoviePlayerControl::~PGMoviePlayerControl() {
    // The movie and its controller have to go before ExitMovies.
    Eject();
    if (mQuickTimeReady)
        ExitMovies();
    for (auto i = mMoviePlayerControls.Begin(); i != mMoviePlayerControls.End(); ++i)
        if (*i == this) {
            mMoviePlayerControls.Erase(i);
            break;
        }
    if (mMoviePlayerControls.IsEmpty())
        RemoveSharedPulseTask();
}

bool PGMoviePlayerControl::Play(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    if (!mQuickTimeReady)
        return false;
    // The old movie ends here, so it is gone even when the new file cannot be opened.
    Eject();
    CGrafPtr port = GetWindowPort(mStageWindow->mWindowRef);
    MacUUPortSwap swap;
    swap.DoSwap(port, nullptr, true);
    FSSpec spec = UUFileSystem::BuildFSSpec(folder, name);
    int16_t file = 0;
    if (OpenMovieFile(&spec, &file, fsRdPerm) != noErr)
        return false;
    int16_t resource = 0;
    OSErr error = NewMovieFromFile(&mMovie, file, &resource, nullptr, 0, nullptr);
    // Closed before the error test, so the file is not left open on either path.
    CloseMovieFile(file);
    if (error != noErr || !mMovie)
        return false;
    Rect box = RectOfBox(mBounds);
    mController = NewMovieController(mMovie, &box, cControllerFlags);
    if (!mController) {
        DisposeMovie(mMovie);
        mMovie = nullptr;
        return false;
    }
    SetMovieGWorld(mMovie, port, nullptr);
    SetMovieActive(mMovie, true);
    // Prerolled between activation and start, so that the beginning is ready when playback starts.
    PrerollMovie(mMovie, 0, kFixedOne);
    mStillPlaying = true;
    StartMovie(mMovie);
    return true;
}

void PGMoviePlayerControl::Eject() {
    if (!IsPlaying())
        return;
    // A null parameter is a rate of zero, which stops the movie. The controller is disposed of
    // before the movie it refers to.
    MCDoAction(mController, mcActionPlay, nullptr);
    mStillPlaying = false;
    SetMovieActive(mMovie, false);
    DisposeMovieController(mController);
    DisposeMovie(mMovie);
    mController = nullptr;
    mMovie = nullptr;
}

void PGMoviePlayerControl::PumpMovie() {
    if (!IsPlaying())
        return;
    // The controller still gets its time after the movie has ended; mStillPlaying falls once and
    // stays false until the next Play.
    MCIdle(mController);
    if (mStillPlaying)
        mStillPlaying = !IsMovieDone(mMovie);
}

void PGMoviePlayerControl::OnWindowActivate() {
    if (IsPlaying())
        SetMovieActive(mMovie, true);
}

void PGMoviePlayerControl::OnWindowDeactivate() {
    if (IsPlaying())
        SetMovieActive(mMovie, false);
}

void PGMoviePlayerControl::Draw() {
    if (IsPlaying())
        MCDraw(mController, mStageWindow->mWindowRef);
}

void PGMoviePlayerControl::ChangeBounds(const UUBoxBase<>& box) {
    MFFakeSystemControl::ChangeBounds(box);
    if (!IsPlaying())
        return;
    Rect rect = RectOfBox(box);
    // Scales the movie to the new box, as the flags given to NewMovieController did for the first
    // one.
    MCPositionController(mController, &rect, nullptr, mcScaleMovieToFit);
}
