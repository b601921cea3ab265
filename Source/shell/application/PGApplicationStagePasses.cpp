// PGApplication's stage passes: the loop's turn with a mouse, key, user or no event, the
// stale input of idle turns, the due work that bounds the idle wait, the stage's clock and
// pauses, and the conversion of system events into stage events.

#include "PGApplication.h"

#include <algorithm>
#include <cstdint>

#include "ALApplicationClock.h"
#include "ALThreadManager.h"
#include "MFCursor.h"
#include "MMSoundManager.h"
#include "MMStage.h"
#include "MMTaskManager.h"
#include "PGStageControl.h"
#include "PGStageInput.h"
#include "PGStageWindow.h"
#include "UUPulseTaskManager.h"
#include "WindowDrawing.h"

namespace {

constexpr uint32_t kPressAndRelease = MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonReleased;

// Passed to PGStageInput::ConvertKey as its source of a further byte. GetNextEvent removes the
// key-down from the queue, so a byte taken here does not come back as a key event of its own. 0
// means that no key-down was waiting.
uint8_t NextKeyByte(void*) {
    EventRecord second;
    if (!GetNextEvent(keyDownMask, &second))
        return 0;
    return uint8_t(second.message & charCodeMask);
}

} // namespace

// ---- Stage passes ----

bool PGApplication::IsStageAcceptingInput() const {
    // False both without a stage and with a busy one. The passes below then drop their event; they
    // don't queue it.
    MMStage* stage = GetStage();
    return stage && !stage->IsBusy();
}

void PGApplication::FinishStagePass(int32_t time) {
    MMStage* stage = GetStage();
    // Callers have checked that the stage exists. Tasks run before the two updates so that what
    // they change is shown in this same pass.
    stage->RunTasks(ConvertApplicationTimeToUsefulStageTime(time));
    stage->UpdateOffscreen();
    stage->UpdateScreen();
    RunBackgroundStuff();
}

void PGApplication::RunStageLoopWithMouseEvent(const MMMouseEvent& event) {
    // Stored before the busy test, so a mouse event the stage can't take still leaves its position
    // for the next idle turn.
    SetStaleInputToMouseEvent(event);
    if (!IsStageAcceptingInput())
        return;
    GetStage()->ProcessMouseEvent(event);
    FinishStagePass(event.time);
}

void PGApplication::RunStageLoopWithKeyEvent(const MMKeyEvent& event) {
    // Keys leave the stale input alone: idle turns go on repeating the last mouse state.
    if (!IsStageAcceptingInput())
        return;
    GetStage()->ProcessKeyEvent(event);
    FinishStagePass(event.time);
}

void PGApplication::RunStageLoopWithNoMouseEvent(const MMNoMouseEvent& event) {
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
    // The application's present time is used here, not a time from the event.
    FinishStagePass(ALGetApplicationTime());
}

void PGApplication::RunStageLoopWithStaleInput(int32_t time) {
    if (!IsStageAcceptingInput())
        return;
    if (mStaleInputIsMouse) {
        MMMouseEvent event = mStaleMouseEvent;
        event.time = time;
        // A press or release happens once; repeating its flag at each null event would click again
        // and again. The other flags stay. The cleaned event then becomes the stale one through
        // RunStageLoopWithMouseEvent.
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
    // With a last pass at stage time 1000, a task at 1000 is ignored and one at 1250 counts. If
    // 1250 is application time 5250 and it is now 5200, the wait is at most 50; an overdue task
    // gives 0, not a negative wait.
    if (wait > 0 && tasks && tasks->GetEarliestTaskTime(&next) &&
        MMTaskManager::TimeDifference(next, tasks->GetTime()) > 0) {
        int32_t ahead = MMTaskManager::TimeDifference(ConvertStageTimeToApplicationTime(next), now);
        wait = std::min(wait, std::max(ahead, int32_t(0)));
    }
    return wait;
}

void PGApplication::RunBackgroundStuff() {
    ALThreadManager::YieldToOtherThreadsNow();
    UUPulseTaskManager::Run();
    // The cursor comes last, so one chosen during the pass, or by a pulse task, shows at its end.
    if (mStageWindow && mStageWindow->mStageControl)
        MFCursorManager::SetCursor(mStageWindow->mStageControl->mCursor);
}

// ---- Time and pauses ----

int32_t PGApplication::GetTaskClock() const {
    MMStage* stage = GetStage();
    // Without a stage or its task manager the stage's clock reads 0.
    return stage && stage->GetTaskManager() ? stage->GetTaskManager()->GetTime() : 0;
}

int32_t PGApplication::ConvertApplicationTimeToStageTime(int32_t time) const {
    return mClock.ConvertApplicationTimeToStageTime(time);
}

int32_t PGApplication::ConvertStageTimeToApplicationTime(int32_t time) const {
    return mClock.ConvertStageTimeToApplicationTime(time);
}

int32_t PGApplication::ConvertApplicationTimeToUsefulStageTime(int32_t time) const {
    return mClock.ConvertApplicationTimeToUsefulStageTime(time, GetTaskClock());
}

void PGApplication::SynchronizeApplicationTimeAndStageTime() {
    mClock.Synchronize(ALGetApplicationTime(), GetTaskClock());
}

void PGApplication::IncrementStagePauseCount() {
    // The sound manager's count moves only when the clock answers true, here and in
    // DecrementStagePauseCount, so nested pauses must be balanced through these two methods.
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
    // Application time ran on during the pause. If tasks stopped at 4000 and it is now 90000, the
    // clock is given that pair to match up, so the pause isn't counted as stage time.
    SynchronizeApplicationTimeAndStageTime();
}

MMMouseEvent PGApplication::ConvertSystemMouseEventToStageMouseEvent(const EventRecord& event,
                                                                     uint32_t lastClickTime) {
    MMMouseEvent stageEvent;
    stageEvent.time = ALConvertSystemTimeToApplicationTime(int32_t(event.when));
    // The vertical coordinate comes first: a click at h 300, v 120 becomes (120, 300). The point
    // stays in the event's global coordinates.
    stageEvent.point = UUPointBase<>(event.where.v, event.where.h);
    stageEvent.flags = MapMouseButtons(event, lastClickTime);
    return stageEvent;
}

uint32_t PGApplication::MapMouseButtons(const EventRecord& event, uint32_t lastClickTime) {
    return PGStageInput::MapMouseButtons(event, lastClickTime, GetDblTime());
}

MMKeyEvent PGApplication::ConvertSystemKeyEventToStageKeyEvent(const EventRecord& event) {
    // The conversion can take a second key-down from the queue through NextKeyByte, so convert an
    // event only once. The time is that of the first event.
    MMKeyEvent key = PGStageInput::ConvertKey(event, NextKeyByte, nullptr);
    key.time = ALConvertSystemTimeToApplicationTime(int32_t(event.when));
    return key;
}
