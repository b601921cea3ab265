// PGStageWindow: construction to the stage's size and the close box that quits.

#include "PGStageWindow.h"

#include "PGApplication.h"
#include "PGMoviePlayerControl.h"

PGStageWindow::PGStageWindow(PGApplication* application, const PGStageWindowStyleAndLocation& style)
    : MFWindow(style.style), mApplication(application) {
    // The base class has already placed the window, so its top-left is kept and only the size
    // replaced, unless the style brings a location.
    UUBoxBase<> bounds = GetBounds();
    SetBounds(UUBoxBase<>(bounds.GetTopLeft(), style.contentSize));
    if (!style.noLocation)
        SetBounds(UUBoxBase<>(style.location, style.contentSize));
}

void PGStageWindow::ProcessCloseEvent(const EventRecord& event) {
    // TrackGoAway follows the mouse until release, so the second question is asked only after a
    // completed click.
    if (TrackGoAway(mWindowRef, event.where) && IsOkayToDestroyWindow())
        mApplication->SetExitFlag();
}

void PGStageWindow::DestroyMoviePlayerControl() {
    if (!mMoviePlayerControl)
        return;
    PGMoviePlayerControl* control = mMoviePlayerControl;
    // Cleared before Finalize, so that anything reading the member during the teardown finds null.
    mMoviePlayerControl = nullptr;
    control->Finalize();
    delete control;
}
