// The pulse task's due time and its registration.
#include "UUPulseTask.h"

#include "ALApplicationClock.h"
#include "UUPulseTaskManager.h"

UUPulseTask::~UUPulseTask() {
    if (mManager)
        mManager->RemoveTask(this);
}

void UUPulseTask::SetWaitTime(int32_t delay) {
    mDueTime = AddDelay(ALGetApplicationTime(), delay);
    mDelay = delay;
    mSchedule = cDueAtTime;
}

bool UUPulseTask::IsDue(int32_t now) const {
    switch (mSchedule) {
    case cDueAtNextPump:
        return true;
    case cDueAtTime:
        return IsTimeReached(now, mDueTime);
    case cWaitingForWake:
        break;
    }
    return false;
}

// Due times count from the reading taken at the start of the pump, not from the moment the
// task ran.
void UUPulseTask::Reschedule(int32_t now, int32_t delay) {
    if (delay == cNoFurtherTurn) {
        mDueTime = cNoFurtherTurn;
        mSchedule = cWaitingForWake;
        return;
    }
    mDueTime = AddDelay(now, delay);
    mDelay = delay;
    mSchedule = cDueAtTime;
}
