// The choice between the chosen cursor and the wait cursor, and what the host is told.
#include "MMCursorManager.h"

#include "MMCursor.h"
#include "MMStage.h"
#include "MMStageServices.h"

void MMCursorManager::SetCursor(MMCursor* cursor) {
    if (cursor == mChosenCursor)
        return;
    mChosenCursor = cursor;
    if (!IsWaiting())
        ResetCursor();
}

void MMCursorManager::IncrementWaitCount() {
    if (++mWaitCount == 1)
        ResetCursor();
}

void MMCursorManager::DecrementWaitCount() {
    if (--mWaitCount == 0)
        ResetCursor();
}

void MMCursorManager::ResetCursor() {
    UseCursor(IsWaiting() ? WaitCursor() : mChosenCursor);
}

// Outside a wait the act tells the host after every mouse event; during a wait nothing
// else would, so it is told here.
void MMCursorManager::UseCursor(MMCursor* cursor) {
    if (cursor != mShownCursor) {
        if (mShownCursor)
            mShownCursor->OnStageCursorDeselect();
        mShownCursor = cursor;
        if (mShownCursor)
            mShownCursor->OnStageCursorSelect();
    }
    MMStageServices* services = mStage ? mStage->GetStageServices() : nullptr;
    if (IsWaiting() && mShownCursor && services)
        services->SetSystemCursor(mShownCursor->GetSystemCursorNumber());
}

void MMCursorManager::NoticeCursorGoingAway(MMCursor* cursor) {
    if (cursor == mShownCursor)
        UseCursor(nullptr);
    if (cursor == mChosenCursor)
        mChosenCursor = nullptr;
}

MMCursor* MMCursorManager::WaitCursor() const {
    return mStage ? mStage->GetCursorSet().GetCursor(cWaitCursorNumber) : nullptr;
}
