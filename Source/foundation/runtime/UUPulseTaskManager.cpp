// The pulse task managers: registration, the cursor that lets tasks come and go during a
// pump, and the static pump over every manager.
#include "UUPulseTaskManager.h"

#include "ALApplicationClock.h"
#include "UUAlgorithms.h"
#include "UUPulseTask.h"

UUList<UUPulseTaskManager*> UUPulseTaskManager::mTaskManagerList;

UUPulseTaskManager::UUPulseTaskManager() : mCursor(mTasks.End()) {
    mTaskManagerList.Append(this);
}

UUPulseTaskManager::~UUPulseTaskManager() {
    auto entry = UUFindMember(mTaskManagerList.Begin(), mTaskManagerList.End(), this);
    if (entry != mTaskManagerList.End())
        mTaskManagerList.Erase(entry);
    for (auto i = mTasks.Begin(); i != mTasks.End(); ++i)
        (*i)->mManager = nullptr;
}

void UUPulseTaskManager::AddTask(UUPulseTask* task) {
    if (task->mManager)
        task->mManager->RemoveTask(task);
    task->mDueTime = 0;
    task->mSchedule = UUPulseTask::cDueAtNextPump;
    task->mManager = this;
    mTasks.Append(task);
    // The running task adding itself again: its Run() still writes its due time, and this
    // pump does not reach it again.
    if (task == mTaskInRun) {
        mRunningTask = task;
        mRearmedTask = task;
    }
}

void UUPulseTaskManager::RemoveTask(UUPulseTask* task) {
    TaskIterator entry = Find(task);
    if (entry == mTasks.End())
        return;
    // Back to the preceding node, or to the list's end when the entry is the first, so
    // that the next step of a pump lands on the task that followed.
    if (mCursor == entry)
        --mCursor;
    mTasks.Erase(entry);
    task->mManager = nullptr;
    if (mRunningTask == task)
        mRunningTask = nullptr;
}

bool UUPulseTaskManager::HasTask(UUPulseTask* task) {
    return Find(task) != mTasks.End();
}

UUPulseTask* UUPulseTaskManager::GetNextTask() {
    ++mCursor;
    return mCursor == mTasks.End() ? nullptr : *mCursor;
}

void UUPulseTaskManager::PumpTasks() {
    int32_t now = ALGetApplicationTime();
    mRearmedTask = nullptr;
    while (UUPulseTask* task = GetNextTask()) {
        if (task != mRearmedTask && task->IsDue(now))
            RunTask(task, now);
    }
    mRearmedTask = nullptr;
}

// A task that left the manager during its Run(), by RemoveTask or by its own destruction,
// is not touched afterwards: it may be gone, or registered with another manager.
void UUPulseTaskManager::RunTask(UUPulseTask* task, int32_t now) {
    mRunningTask = task;
    mTaskInRun = task;
    int32_t delay = task->Run();
    if (mRunningTask == task)
        task->Reschedule(now, delay);
    mRunningTask = nullptr;
    mTaskInRun = nullptr;
}

void UUPulseTaskManager::Run() {
    // The next entry is taken after each pump, so a manager created meanwhile is reached.
    for (auto i = mTaskManagerList.Begin(); i != mTaskManagerList.End(); ++i) {
        UUPulseTaskManager* manager = *i;
        if (!manager->mStarted || manager->mPumping)
            continue;
        manager->mPumping = true;
        manager->PumpTasks();
        manager->mPumping = false;
    }
}

int32_t UUPulseTaskManager::TimeUntilDueTask(int32_t now) {
    int32_t soonest = UUPulseTask::cNoFurtherTurn;
    for (auto i = mTaskManagerList.Begin(); i != mTaskManagerList.End() && soonest > 0; ++i) {
        if ((*i)->mStarted) {
            int32_t own = (*i)->TimeUntilOwnDueTask(now);
            soonest = own < soonest ? own : soonest;
        }
    }
    return soonest;
}

int32_t UUPulseTaskManager::TimeUntilOwnDueTask(int32_t now) {
    int32_t soonest = UUPulseTask::cNoFurtherTurn;
    for (auto i = mTasks.Begin(); i != mTasks.End(); ++i) {
        UUPulseTask* task = *i;
        if (task->mSchedule == UUPulseTask::cWaitingForWake)
            continue;
        if (task->mSchedule == UUPulseTask::cDueAtNextPump || task->mDelay <= 0)
            return 0;
        if (task->mDelay < cPollingDelay)
            continue;
        int32_t left = int32_t(uint32_t(task->mDueTime) - uint32_t(now));
        left = left < 0 ? 0 : left;
        soonest = left < soonest ? left : soonest;
    }
    return soonest;
}

UUPulseTaskManager::TaskIterator UUPulseTaskManager::Find(UUPulseTask* task) {
    return UUFindMember(mTasks.Begin(), mTasks.End(), task);
}
