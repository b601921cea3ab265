// QTMoviePlayer: loading, the controller's actions, the pulse task and the visual.
#include "QTMoviePlayer.h"

#include "MFApplication.h"
#include "MMEnclosure.h"
#include "ALMemtools.h"
#include "MM2DRenderer.h"
#include "MMScene.h"
#include "MacUUPortSwap.h"
#include "VLGraphicsUtilities.h"
#include "WindowManager.h"

namespace {

// Plays one loaded movie through a movie controller. Load takes the movie, makes the controller
// and aims the movie at a window; Enable registers a pulse task, whose runs call PumpMovie, and
// adds the visual to the scene. The same MCIdle call draws into the window when it comes from the
// pulse task and into the engine's surface when it comes from the visual's Draw. While mEjected is
// set, Play, Pause and FrameAdvance refuse to act. Initialize must come before SetBounds, and
// before Enable for the visual to be added.
constexpr int32_t cControllerFlags = mcTopLeftMovie | mcNotVisible; // 9

UUPulseTaskManager* ApplicationPulseTaskManager() {
    MFApplication* application = MFApplication::mApplication;
    return application ? application->mPulseTaskManager.Get() : nullptr;
}

UUBoxBase<> BoxOfRect(const Rect& rect) {
    return UUBoxBase<>(rect.top, rect.left, rect.bottom, rect.right);
}

Rect RectOfBox(const UUBoxBase<>& box) {
    return Rect{box.top, box.left, box.bottom, box.right};
}

} // namespace

void QTMoviePlayer::QTMoviePlayerVisual::Draw(MMVisualDrawContext const& context) const {
    QTMoviePlayer* player = mPlayer;
    if (player->IsEjected() || !player->mController)
        return;
    Movie movie = player->mMovie->GetMovie();
    GrafPort* port = nullptr;
    GWorld* world = nullptr;
    // The movie has one drawing target at a time, so the present one is remembered and set again
    // after MCIdle; otherwise the pulse task would go on drawing into the renderer's surface.
    GetMovieGWorld(movie, &port, &world);
    SetMovieGWorld(movie, context.renderer->GetGWorldPtr(), nullptr);
    MCIdle(player->mController);
    if (port)
        SetMovieGWorld(movie, port, nullptr);
    else
        SetMovieGWorld(movie, world, nullptr);
}

int32_t QTMoviePlayer::PulseTask::Run() {
    mPlayer->PumpMovie();
    return 1;
}

QTMoviePlayer::QTMoviePlayer() : mVisual(this) {}

QTMoviePlayer::~QTMoviePlayer() {
    Eject(true);
    Disable();
    // Disable leaves the visual alone once mInitialized is false, so the enclosure is checked
    // again here; it must not keep a pointer to this member.
    if (mVisual.GetEnclosure())
        mVisual.GetEnclosure()->RemoveVisual(&mVisual);
    mMovie = UUOwned<QTMovie>();
}

bool QTMoviePlayer::Initialize(MMScene* scene) {
    // A second call keeps the first scene until DeInitialize.
    if (!mInitialized) {
        mScene = scene;
        mInitialized = true;
    }
    return true;
}

bool QTMoviePlayer::DeInitialize() {
    if (mInitialized) {
        // Has to run while mInitialized is still true, or Disable would leave the visual in its
        // enclosure.
        Disable();
        mScene = nullptr;
        mInitialized = false;
    }
    return true;
}

bool QTMoviePlayer::Load(UUOwned<QTMovie> movie, WindowRecord* window, UUBoxBase<>) {
    // Afterwards mEjected is 1 and stays so until the last step, so each failure below leaves the
    // player ejected.
    Eject(true);
    mMovie = movie;
    if (mMovie.IsEmpty() || !mMovie->IsValid()) {
        mMovie = UUOwned<QTMovie>();
        return false;
    }
    Movie handle = mMovie->GetMovie();
    SetMovieActive(handle, true);
    Rect empty{0, 0, 0, 0};
    mController = NewMovieController(handle, &empty, cControllerFlags);
    SetMovieVolume(handle, 0);
    if (!mController) {
        mMovie = UUOwned<QTMovie>();
        return false;
    }
    if (!SetWindow(window)) {
        DisposeMovieController(mController);
        mController = nullptr;
        mMovie = UUOwned<QTMovie>();
        return false;
    }
    mEjected = 0;
    return true;
}

UUOwned<QTMovie> QTMoviePlayer::Eject(bool dispose) {
    if (mEjected)
        return UUOwned<QTMovie>();
    // Pause needs the controller and mEjected still 0, so it comes first; the cPaused it leaves is
    // replaced by cStopped below.
    Pause();
    SetMovieActive(mMovie->GetMovie(), false);
    DisposeMovieController(mController);
    mController = nullptr;
    mState = cStopped;
    mEjected = 1;
    UUOwned<QTMovie> movie = mMovie;
    if (dispose)
        movie = UUOwned<QTMovie>();
    return movie;
}

bool QTMoviePlayer::SetWindow(WindowRecord* window) {
    // The window is not remembered, so a call without a movie has no effect on a later Load.
    if (mMovie.IsEmpty())
        return true;
    if (!mMovie->IsValid())
        return false;
    CGrafPtr port = window ? GetWindowPort(window) : nullptr;
    MacUUPortSwap swap;
    swap.DoSwap(port, nullptr, port != nullptr);
    SetMovieGWorld(mMovie->GetMovie(), port, nullptr);
    return true;
}

void QTMoviePlayer::SetBounds(UUBoxBase<> box) {
    if (!mInitialized || mEjected)
        return;
    mVisual.SetStoredBounds(box);
    UUBoxBase<> fitted =
        VLGraphicsUtilities::GetNewCenteredBounds(BoxOfRect(mMovie->GetMovieBox()), box, true);
    Rect rect = RectOfBox(fitted);
    MCPositionController(mController, &rect, nullptr, cControllerFlags);
}

void QTMoviePlayer::RemovePulseTask() {
    if (mPulseTask.IsEmpty())
        return;
    // The manager was given a plain pointer, so the task is taken out before it is deleted.
    if (UUPulseTaskManager* manager = mPulseTask->GetManager())
        manager->RemoveTask(mPulseTask.Get());
    mPulseTask = UUOwned<PulseTask>();
}

bool QTMoviePlayer::Enable() {
    if (!mEjected)
        SetMovieActive(mMovie->GetMovie(), true);
    RemovePulseTask();
    mPulseTask = UUOwned<PulseTask>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                        PulseTask(this));
    if (UUPulseTaskManager* manager = ApplicationPulseTaskManager())
        manager->AddTask(mPulseTask.Get());
    if (mInitialized && mScene && !mVisual.GetEnclosure())
        mScene->GetEnclosure()->AddVisual(&mVisual);
    return true;
}

bool QTMoviePlayer::Disable() {
    if (!mEjected)
        SetMovieActive(mMovie->GetMovie(), false);
    RemovePulseTask();
    if (mInitialized && mVisual.GetEnclosure())
        mVisual.GetEnclosure()->RemoveVisual(&mVisual);
    return true;
}

bool QTMoviePlayer::Play() {
    if (!HasSaneState())
        return false;
    if (mState == cPlaying)
        return true;
    if (!HasController())
        return false;
    SetMovieActive(mMovie->GetMovie(), true);
    mMovie->Prepare();
    StartMovie(mMovie->GetMovie());
    mState = cPlaying;
    return true;
}

bool QTMoviePlayer::Pause() {
    if (!HasSaneState())
        return false;
    if (mState == cPaused)
        return true;
    if (!HasController())
        return false;
    // The action's parameter is the play rate, so null means rate 0 and halts the movie.
    MCDoAction(mController, mcActionPlay, nullptr);
    mState = cPaused;
    return true;
}

bool QTMoviePlayer::Stop() {
    if (!HasSaneState())
        return false;
    // An ejected player is in this state too, which keeps the code below from using a movie that
    // is not there.
    if (mState == cStopped)
        return true;
    GoToBeginningOfMovie(mMovie->GetMovie());
    Pause();
    mState = cStopped;
    return true;
}

bool QTMoviePlayer::FrameAdvance(bool forward) {
    if (!HasController())
        return false;
    // The controller takes the step count itself in the pointer argument, not an address.
    intptr_t steps = forward ? 1 : -1;
    MCDoAction(mController, mcActionStep, reinterpret_cast<void*>(steps));
    mState = cPaused;
    return true;
}

void QTMoviePlayer::SetBeginning() {
    if (!mEjected)
        GoToBeginningOfMovie(mMovie->GetMovie());
}

void QTMoviePlayer::SetEnd() {
    if (!mEjected)
        GoToEndOfMovie(mMovie->GetMovie());
}

bool QTMoviePlayer::SetLooping(bool loop) {
    if (!HasController())
        return false;
    MCDoAction(mController, mcActionSetLooping, reinterpret_cast<void*>(intptr_t(loop)));
    return GetLooping() == loop;
}

bool QTMoviePlayer::GetLooping() {
    bool looping = false;
    if (HasController())
        MCDoAction(mController, mcActionGetLooping, &looping);
    return looping;
}

float QTMoviePlayer::GetMovieTimePercent() {
    if (mEjected)
        return 0;
    Movie movie = mMovie->GetMovie();
    TimeValue duration = GetMovieDuration(movie);
    // A fraction, not a percentage: time 300 of 1200 gives 0.25. A duration of 0 gives 0 instead
    // of a division by zero.
    return duration > 0 ? float(GetMovieTime(movie, nullptr)) / float(duration) : 0;
}

int32_t QTMoviePlayer::SetMovieTimePercent(float fraction) {
    if (mEjected)
        return 0;
    Movie movie = mMovie->GetMovie();
    // The product is cut to a whole time unit: 0.5 of 1001 becomes 500. The answer is the movie's
    // resulting time, not a fraction.
    SetMovieTimeValue(movie, TimeValue(float(GetMovieDuration(movie)) * fraction));
    return GetMovieTime(movie, nullptr);
}

void QTMoviePlayer::PumpMovie() {
    if (HasController())
        MCIdle(mController);
}
