// PGApplication's services to its stage: redraw requests, posted callbacks, act changes and
// quitting, focus and cursors, and the movie player over the stage.

#include "PGApplication.h"

#include <cstdint>

#include "MFCursor.h"
#include "MMStageManager.h"
#include "PG2DDisplayServices.h"
#include "PGApplicationInternal.h"
#include "PGMoviePlayerControl.h"
#include "PGStageControl.h"
#include "PGStageWindow.h"

using namespace PGApplicationInternal;

// ---- Redraw, stage services and conversions ----

void PGApplication::DoSystemRedraw(const UUBoxBase<>& box) {
    // In the stopped state and before the first stage window the request is dropped; the first
    // frame reaches the screen through CreateStageWindowAndFinishFirstStageLoop.
    if ((mStageState == cRunning || mStageState == cPaused) && m2DDisplayServices.Get())
        m2DDisplayServices.Get()->HandlePaintRequest(box);
}

void PGApplication::StageServicesPostCallback(UUOwned<UUCallback> const& callback) {
    // Take moves the callback out even through the const reference, so the caller no longer owns
    // it once it is posted.
    PostHighLevelCallbackEvent(callback.Take());
}

// The act change waits for the event loop, so the stage that asks for it is not changed in the
// middle of its own call. The callback carries the bare factory pointer, which must stay valid
// until the event is handled.
void PGApplication::StageServicesPostChangeAct(const MMActFactory* factory) {
    using ChangeActCallback =
        UUClassCallback1Parameter<PGApplication, void (PGApplication::*)(const MMActFactory*),
                                  const MMActFactory*>;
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
    // RunBackgroundStuff sets the control's cursor again at the end of a stage pass, so the choice
    // has to be kept in the control to last. Without a control it is dropped.
    MFCursor* cursor = ConvertCursorIDToSystemCursor(id);
    if (mStageWindow && mStageWindow->mStageControl)
        mStageWindow->mStageControl->SetCursor(cursor);
}

// ---- Movies ----

bool PGApplication::PlayMovie(const UUFileSystemString<256>& name) {
    if (!mStageWindow)
        return false;
    UUDirectory* folder = MMStageManager::FindFile(name);
    if (!folder) {
        // A missing file also ends a movie that is already playing.
        mStageWindow->DestroyMoviePlayerControl();
        return false;
    }
    // One control serves successive movies; it is made at the first and covers the stage control's
    // bounds, or the whole window if there is no stage control.
    if (!mStageWindow->mMoviePlayerControl) {
        UUBoxBase<> bounds = mStageWindow->mStageControl ? mStageWindow->mStageControl->GetBounds()
                                                         : mStageWindow->GetLocalBounds();
        PGMoviePlayerControl* control = Make<PGMoviePlayerControl>(mStageWindow, bounds);
        control->BringToFront();
        control->SetVisibility(MFWindow::cVisible);
        mStageWindow->SetMoviePlayerControl(control);
    }
    if (!mStageWindow->mMoviePlayerControl->Play(*folder, name)) {
        // After a failed start no control remains, so IsMoviePlayerRunning and IsMovieDone both
        // answer false.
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
    // False also means that there is no player at all, so a caller waiting for the end must check
    // IsMoviePlayerRunning too.
    return mStageWindow && mStageWindow->mMoviePlayerControl &&
           mStageWindow->mMoviePlayerControl->IsDone();
}

void PGApplication::KillMoviePlayer() {
    if (mStageWindow)
        mStageWindow->DestroyMoviePlayerControl();
}

MFCursor* PGApplication::ConvertCursorIDToSystemCursor(int32_t id) {
    // The stage's ids are not the numbers in the member names: 2 gives mCursor4 and 3 gives
    // mCursor200. Other ids, 0 included, give the arrow.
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
