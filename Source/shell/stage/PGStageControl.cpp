// PGStageControl: stage passes for the stage window's input, button tracking and the stage
// cursor.

#include "PGStageControl.h"

#include "ALApplicationClock.h"
#include "MFCursor.h"
#include "MMMouseEvent.h"
#include "MMRegion.h"
#include "PGApplication.h"
#include "PGStageWindow.h"

namespace {

constexpr EventMask kButtonMask = mDownMask | mUpMask;
constexpr uint32_t kTrackingSleepTicks = 1;

Point GlobalToWindow(Point where, const UUBoxBase<>& content) {
    return Point{int16_t(where.v - content.top), int16_t(where.h - content.left)};
}

} // namespace

PGStageControl::PGStageControl(PGStageWindow* window, const UUBoxBase<>& bounds)
    : MFFakeSystemControl(window, bounds), mStageWindow(window),
      mApplication(window->mApplication) {}

void PGStageControl::OnGainFocus() {
    MFFakeSystemControl::OnGainFocus();
    mApplication->OnStageControlGainFocus();
}

void PGStageControl::OnLoseFocus() {
    mApplication->OnStageControlLoseFocus();
    MFFakeSystemControl::OnLoseFocus();
}

// The whole stage, in stage coordinates: the display services add the control's place.
void PGStageControl::Draw() {
    mApplication->DoSystemRedraw(UUBoxBase<>(UUPointBase<>(), GetBounds().GetSize()));
}

void PGStageControl::PushMouseEvent(const EventRecord& event) {
    PGApplication* application = mApplication;
    MMMouseEvent stageEvent =
        application->ConvertSystemMouseEventToStageMouseEvent(event, mLastClickTime);
    UUPointBase<> topLeft = GetBounds().GetTopLeft();
    stageEvent.point = UUPointBase<>(int16_t(stageEvent.point.v - topLeft.v),
                                     int16_t(stageEvent.point.h - topLeft.h));
    application->RunStageLoopWithMouseEvent(stageEvent);
    if (event.what == mouseDown)
        mLastClickTime = event.when;
}

void PGStageControl::ProcessMouseDownEvent(const EventRecord& event) {
    PushMouseEvent(event);
    TrackButton();
}

// One stage pass per turn until the release has been pushed. The event layer always
// delivers the release as an event, so a null event with the button up (a release lost on
// the way) still ends the tracking with a released event.
void PGStageControl::TrackButton() {
    for (;;) {
        EventRecord event;
        if (EventAvail(kButtonMask, &event))
            WaitNextEvent(kButtonMask, &event, kTrackingSleepTicks, nullptr);
        MFCursorManager::SetCursor(mCursor);
        if (event.what == nullEvent && (event.modifiers & btnState))
            event.what = mouseUp;
        if (event.what == mouseUp)
            event.modifiers |= btnState;
        event.where = GlobalToWindow(event.where, mStageWindow->GetBounds());
        PushMouseEvent(event);
        if (event.what == mouseUp)
            return;
    }
}

bool PGStageControl::ProcessKeyDownEvent(const EventRecord& event) {
    PGApplication* application = mApplication;
    application->RunStageLoopWithKeyEvent(application->ConvertSystemKeyEventToStageKeyEvent(event));
    return true;
}

void PGStageControl::OnEnteringControl() {
    mMouseInside = true;
    MFCursorManager::SetCursor(mCursor);
}

void PGStageControl::OnLeavingControl() {
    MMNoMouseEvent none;
    none.time = ALGetApplicationTime();
    mApplication->RunStageLoopWithNoMouseEvent(none);
    mMouseInside = false;
}

bool PGStageControl::IsMouseOverControl() {
    Point global;
    GetGlobalMouse(&global);
    Point local = GlobalToWindow(global, mStageWindow->GetBounds());
    UUPointBase<> point(local.v, local.h);
    if (!mStageWindow->GetLocalBounds().Contains(point) || !GetBounds().Contains(point))
        return false;
    MMRegion clip;
    return !mStageWindow->GetControlClipRegion(this, GetBounds(), &clip) || clip.Contains(point);
}

void PGStageControl::SetCursor(MFCursor* cursor) {
    if (!mMouseInside && (!mStageWindow->IsActive() || !IsMouseOverControl()))
        return;
    MFControl::SetCursor(cursor);
    MFCursorManager::SetCursor(cursor);
}
