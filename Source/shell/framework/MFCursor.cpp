// Cursor objects and the current cursor.
#include "MFCursor.h"

#include <cstdarg>

#include "ALApplicationClock.h"
#include "ALMemtools.h"
#include "MFApplication.h"
#include "ResourceManager.h"

// Builds cursors from resources and keeps one of them current. MFCursorManager::SetCursor drives
// the showing: ShutDownShow on the old cursor, StartUpShow on the new one, then Show if the
// application is in front. An animated cursor joins the application's pulse tasks in StartUpShow,
// changes frames in Run and leaves in ShutDownShow. Finalize has to come before a current cursor
// is destroyed, or currentCursor would dangle.
MFCursor* MFCursorManager::currentCursor = nullptr;

namespace {

bool ApplicationIsInFront() {
    return MFApplication::mApplication && MFApplication::mApplication->mIsInFront;
}

} // namespace

void MFCursor::Finalize() {
    if (MFCursorManager::currentCursor == this)
        MFCursorManager::SetCursor(nullptr);
}

UUOwned<MFCursor> MFCursor::CreateCursorFromResource(int16_t id) {
    if (CCrsrHandle color = GetCCursor(id))
        return UUOwned<MFCursor>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                     MFColorCursor(color));
    CursHandle face = GetCursor(id);
    if (!face)
        return UUOwned<MFCursor>();
    // Copied out first, since the handle's data is gone after ReleaseResource.
    Cursor copy = **face;
    ReleaseResource(reinterpret_cast<Handle>(face));
    return UUOwned<MFCursor>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                 MFMonochromeCursor(copy));
}

UUOwned<MFCursor> MFCursor::CreateAnimatedCursor(int16_t count, int32_t period, ...) {
    UUVector<UUOwned<MFCursor>> frames;
    va_list ids;
    va_start(ids, period);
    for (int16_t i = 0; i < count; ++i) {
        // An int16_t passed through the ellipsis arrives as an int, so it is read as one.
        UUOwned<MFCursor> frame = CreateCursorFromResource(int16_t(va_arg(ids, int)));
        if (frame.IsEmpty()) {
            va_end(ids);
            return UUOwned<MFCursor>();
        }
        frames.Append(frame);
    }
    va_end(ids);
    return UUOwned<MFCursor>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                 MFAnimatedCursor(period, frames));
}

void MFMonochromeCursor::Show() {
    ::SetCursor(&mCursor);
    ShowCursor();
}

void MFColorCursor::Show() {
    SetCCursor(mCursor);
    ShowCursor();
}

MFAnimatedCursor::MFAnimatedCursor(int32_t period, UUVector<UUOwned<MFCursor>>& frames)
    : mPeriod(period) {
    for (int32_t i = 0; i < frames.GetSize(); ++i)
        mFrames.Append(frames[i]);
}

void MFAnimatedCursor::StartUpShow() {
    mStartTime = ALGetApplicationTime();
    // Needs at least one frame and, below, a live application.
    mShownFrame = mFrames[0].Get();
    mShownFrame->StartUpShow();
    MFApplication::mApplication->mPulseTaskManager->AddTask(this);
}

void MFAnimatedCursor::Show() {
    if (mShownFrame)
        mShownFrame->Show();
}

void MFAnimatedCursor::ShutDownShow() {
    if (UUPulseTaskManager* manager = GetManager())
        manager->RemoveTask(this);
    if (mShownFrame)
        mShownFrame->ShutDownShow();
    mShownFrame = nullptr;
}

int32_t MFAnimatedCursor::Run() {
    int32_t now = ALGetApplicationTime();
    int32_t cycle = mPeriod * mFrames.GetSize();
    // Whole cycles are added to the start time, so a late pulse skips frames instead of replaying
    // them. With a period of 100, four frames, a start at 1000 and now at 1950, the start moves to
    // 1800, index is 1 and 50 is returned. Period and frame count must be above zero for this loop
    // to end.
    while (now - mStartTime >= cycle)
        mStartTime += cycle;
    int32_t index = (now - mStartTime) / mPeriod;
    MFCursor* frame = mFrames[index].Get();
    if (frame != mShownFrame) {
        if (mShownFrame)
            mShownFrame->ShutDownShow();
        mShownFrame = frame;
        frame->StartUpShow();
        if (ApplicationIsInFront())
            frame->Show();
    }
    return (index + 1) * mPeriod + mStartTime - now;
}

void MFCursorManager::SetCursor(MFCursor* cursor) {
    // Setting the current cursor again does nothing, so repeated calls do not restart an
    // animation.
    if (cursor == currentCursor)
        return;
    if (currentCursor)
        currentCursor->ShutDownShow();
    currentCursor = cursor;
    if (!cursor)
        return;
    cursor->StartUpShow();
    if (ApplicationIsInFront())
        cursor->Show();
}
