// The scheduler's run loop, its queues and the moves of a group's timed tasks on pause and
// resume.
#include "MMTaskManager.h"

#include "MMTaskGroup.h"

namespace {

// Each walks its container once from the front and removes the matching entries in place.
template <class Container> void EraseByTaskGroup(Container& container, MMTaskGroup* group) {
    for (auto i = container.Begin(); i != container.End();) {
        if (i->group == group)
            i = container.Erase(i);
        else
            ++i;
    }
}

template <class Container>
void EraseByTaskGroupAndCallback(Container& container, MMTaskGroup* group, UUCallback* callback) {
    for (auto i = container.Begin(); i != container.End();) {
        if (i->group == group && i->callback.Get() == callback)
            i = container.Erase(i);
        else
            ++i;
    }
}

template <class Container>
int32_t CountByTaskGroup(Container const& container, MMTaskGroup const* group) {
    int32_t count = 0;
    for (auto i = container.Begin(); i != container.End(); ++i)
        count += i->group == group;
    return count;
}

} // namespace

MMTaskManager::MMTaskManager() : mScheduledTasks(&CompareScheduledTasks) {}

void MMTaskManager::AddImmediateTask(MMTaskGroup* group, UURefCount<UUCallback> const& callback) {
    if (callback.IsEmpty())
        return;
    mNewImmediateTasks.Append(ImmediateTaskInfo(group, callback));
}

void MMTaskManager::AddScheduledTask(MMTaskGroup* group, UURefCount<UUCallback> const& callback,
                                     int32_t localTime) {
    if (callback.IsEmpty())
        return;
    ++mTaskCounter;
    if (group->IsPaused()) {
        mPausedTasks.Append(PausedTaskInfo(group, callback, mTaskCounter, localTime));
        return;
    }
    mScheduledTasks.InsertUnique(ScheduledTaskInfo(group, callback, mTaskCounter, localTime,
                                                   group->ConvertToGlobalTime(localTime)));
}

// Every turn looks at the containers anew, so that what a running callback queues or
// removes is seen at once. The loop holds its own reference to the running callback, which
// may unschedule itself or destroy its group.
void MMTaskManager::RunTasks(int32_t now) {
    const uint32_t passStart = mTaskCounter;
    for (;;) {
        UURefCount<UUCallback> callback;
        if (!TakeNextImmediateTask(callback)) {
            if (mCancelFlag || !TakeNextDueTask(now, passStart, callback))
                break;
        }
        callback->Callback();
    }
    mCurrentTime = now;
    mCancelFlag = false;
}

// The tasks queued since the last look go before those still waiting, in their order.
bool MMTaskManager::TakeNextImmediateTask(UURefCount<UUCallback>& callback) {
    mImmediateTasksToRun.Splice(mImmediateTasksToRun.Begin(), mNewImmediateTasks);
    if (mImmediateTasksToRun.IsEmpty())
        return false;
    callback = mImmediateTasksToRun.Front().callback;
    mImmediateTasksToRun.Erase(mImmediateTasksToRun.Begin());
    return true;
}

// The first task in set order that is due at now and was there when the pass began; the
// scheduler's clock takes its due time.
bool MMTaskManager::TakeNextDueTask(int32_t now, uint32_t passStart,
                                    UURefCount<UUCallback>& callback) {
    for (auto i = mScheduledTasks.Begin(); i != mScheduledTasks.End(); ++i) {
        if (TimeDifference(i->globalTime, now) > 0)
            return false;
        if (WasScheduledDuringPass(i->sequence, passStart))
            continue;
        mCurrentTime = i->globalTime;
        callback = i->callback;
        mScheduledTasks.Erase(i);
        return true;
    }
    return false;
}

void MMTaskManager::PauseTaskGroupScheduling(MMTaskGroup* group) {
    for (auto i = mScheduledTasks.Begin(); i != mScheduledTasks.End();) {
        if (i->group != group) {
            ++i;
            continue;
        }
        mPausedTasks.Append(PausedTaskInfo(group, i->callback, i->sequence, i->localTime));
        i = mScheduledTasks.Erase(i);
    }
}

// The entries keep their sequence numbers, so the order of equal times survives a pause.
void MMTaskManager::ResumeTaskGroupScheduling(MMTaskGroup* group) {
    for (auto i = mPausedTasks.Begin(); i != mPausedTasks.End();) {
        if (i->group != group) {
            ++i;
            continue;
        }
        mScheduledTasks.InsertUnique(ScheduledTaskInfo(group, i->callback, i->sequence,
                                                       i->localTime,
                                                       group->ConvertToGlobalTime(i->localTime)));
        i = mPausedTasks.Erase(i);
    }
}

void MMTaskManager::UnscheduleAllTasks(MMTaskGroup* group) {
    EraseByTaskGroup(mNewImmediateTasks, group);
    EraseByTaskGroup(mImmediateTasksToRun, group);
    EraseByTaskGroup(mScheduledTasks, group);
    EraseByTaskGroup(mPausedTasks, group);
}

bool MMTaskManager::GetEarliestTaskTime(int32_t* time) const {
    if (mScheduledTasks.IsEmpty())
        return false;
    *time = (*mScheduledTasks.Begin()).globalTime;
    return true;
}

int32_t MMTaskManager::CountTasks(MMTaskGroup const* group) const {
    return CountByTaskGroup(mNewImmediateTasks, group) +
           CountByTaskGroup(mImmediateTasksToRun, group) +
           CountByTaskGroup(mScheduledTasks, group) + CountByTaskGroup(mPausedTasks, group);
}

void MMTaskManager::UnscheduleTask(MMTaskGroup* group, UUCallback* callback) {
    EraseByTaskGroupAndCallback(mNewImmediateTasks, group, callback);
    EraseByTaskGroupAndCallback(mImmediateTasksToRun, group, callback);
    EraseByTaskGroupAndCallback(mScheduledTasks, group, callback);
    EraseByTaskGroupAndCallback(mPausedTasks, group, callback);
}

bool MMTaskManager::CompareScheduledTasks(ScheduledTaskInfo const& a, ScheduledTaskInfo const& b) {
    int32_t difference = TimeDifference(a.globalTime, b.globalTime);
    if (difference != 0)
        return difference < 0;
    return a.sequence > b.sequence;
}
