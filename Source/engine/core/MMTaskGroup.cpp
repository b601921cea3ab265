// The task group's clock and its pause count; scheduling goes to the manager.
#include "MMTaskGroup.h"

#include "MMTaskManager.h"

MMTaskGroup::MMTaskGroup(MMTaskManager* manager)
    : mManager(manager), mGlobalBase(manager->GetTime()) {}

MMTaskGroup::~MMTaskGroup() {
    // Queued tasks refer to their group by pointer, so none may stay in the manager once the group
    // is gone.
    UnscheduleEverything();
}

int32_t MMTaskGroup::GetTime() const {
    return IsPaused() ? mLocalBase : ConvertFromGlobalTime(mManager->GetTime());
}

void MMTaskGroup::ScheduleImmediately(UURefCount<UUCallback> const& callback) {
    mManager->AddImmediateTask(this, callback);
}

void MMTaskGroup::ScheduleByTime(UURefCount<UUCallback> const& callback, int32_t time) {
    mManager->AddScheduledTask(this, callback, time);
}

void MMTaskGroup::Unschedule(UUCallback* callback) {
    mManager->UnscheduleTask(this, callback);
}

void MMTaskGroup::UnscheduleEverything() {
    mManager->UnscheduleAllTasks(this);
}

void MMTaskGroup::IncrementPauseCount() {
    if (++mPauseCount != 1)
        return;
    // Converts directly instead of calling GetTime(), because the count is already 1 and GetTime()
    // would return the old mLocalBase.
    mLocalBase = ConvertFromGlobalTime(mManager->GetTime());
    mManager->PauseTaskGroupScheduling(this);
}

// The paused interval does not count: the clock goes on from the frozen time.
void MMTaskGroup::DecrementPauseCount() {
    if (--mPauseCount != 0)
        return;
    // The new base must be in place before the manager resumes the tasks, since it calls
    // ConvertToGlobalTime for each of them.
    mGlobalBase = mManager->GetTime();
    mManager->ResumeTaskGroupScheduling(this);
}

// The two bases name the same moment on both clocks. With a group time of 500 at a resume at
// scheduler time 2000, a task due at 700 gets 700 - 500 + 2000 = 2200.
int32_t MMTaskGroup::ConvertToGlobalTime(int32_t localTime) const {
    return MMTaskManager::AddTime(MMTaskManager::TimeDifference(localTime, mLocalBase),
                                  mGlobalBase);
}

int32_t MMTaskGroup::ConvertFromGlobalTime(int32_t globalTime) const {
    return MMTaskManager::AddTime(MMTaskManager::TimeDifference(globalTime, mGlobalBase),
                                  mLocalBase);
}

int32_t MMTaskGroup::CountTasks() const {
    return mManager->CountTasks(this);
}
