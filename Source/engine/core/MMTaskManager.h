// MMTaskManager: the stage's scheduler of immediate and timed callbacks for its task
// groups. It never runs by itself: the stage calls RunTasks once per pass with the stage
// time, and times in milliseconds wrap around 32 bits.
#pragma once

#include <cstdint>

#include "UUCallback.h"
#include "UUList.h"
#include "UURefCount.h"
#include "UUSet.h"

class MMTaskGroup;

class MMTaskManager {
public:
    struct ImmediateTaskInfo {
        ImmediateTaskInfo(MMTaskGroup* taskGroup, UURefCount<UUCallback> const& task)
            : group(taskGroup), callback(task) {}

        MMTaskGroup* group; // borrowed: a group unschedules its tasks before it goes
        UURefCount<UUCallback> callback;
    };

    struct ScheduledTaskInfo {
        ScheduledTaskInfo(MMTaskGroup* taskGroup, UURefCount<UUCallback> const& task,
                          uint32_t sequenceNumber, int32_t local, int32_t global)
            : group(taskGroup), callback(task), sequence(sequenceNumber), localTime(local),
              globalTime(global) {}

        MMTaskGroup* group; // borrowed, as above
        UURefCount<UUCallback> callback;
        uint32_t sequence;
        int32_t localTime;  // in the group's time
        int32_t globalTime; // in the scheduler's time
    };

    struct PausedTaskInfo {
        PausedTaskInfo(MMTaskGroup* taskGroup, UURefCount<UUCallback> const& task,
                       uint32_t sequenceNumber, int32_t local)
            : group(taskGroup), callback(task), sequence(sequenceNumber), localTime(local) {}

        MMTaskGroup* group; // borrowed, as above
        UURefCount<UUCallback> callback;
        uint32_t sequence;
        int32_t localTime;
    };

    MMTaskManager();
    MMTaskManager(MMTaskManager const&) = delete;
    MMTaskManager& operator=(MMTaskManager const&) = delete;
    // Drops every entry and its callback reference; the groups must be gone already.
    ~MMTaskManager() = default;

    // The scheduler's clock: the time of the last pass, or the due time of the timed task
    // that is running.
    int32_t GetTime() const { return mCurrentTime; }

    // Queued for the next pass, or for the running one when called from a task; the
    // group's pause state is not consulted. An empty callback is ignored.
    void AddImmediateTask(MMTaskGroup* group, UURefCount<UUCallback> const& callback);
    // Due at localTime in the group's time; kept aside while the group is paused. An empty
    // callback is ignored.
    void AddScheduledTask(MMTaskGroup* group, UURefCount<UUCallback> const& callback,
                          int32_t localTime);

    // Runs every immediate task, and every timed task due at or before now, in order; the
    // immediate tasks run first and again between any two timed tasks. A timed task
    // scheduled during the pass waits for the next pass even when it is already due, so
    // that a task rescheduling itself cannot keep the pass from ending.
    void RunTasks(int32_t now);
    // The running pass (or the next one, outside a pass) runs no further timed task.
    void CancelTaskRun() { mCancelFlag = true; }

    // Called by a group on its pause transitions.
    void PauseTaskGroupScheduling(MMTaskGroup* group);
    void ResumeTaskGroupScheduling(MMTaskGroup* group);

    void UnscheduleAllTasks(MMTaskGroup* group);
    // The entries of the group, immediate, timed and paused.
    int32_t CountTasks(MMTaskGroup const* group) const;
    // The scheduler time of the earliest timed task of a running group; false when none.
    bool GetEarliestTaskTime(int32_t* time) const;
    // Removes every entry of the group whose callback object is the one given.
    void UnscheduleTask(MMTaskGroup* group, UUCallback* callback);

    // The set's order: earlier global time first; of equal times, the later scheduled.
    static bool CompareScheduledTasks(ScheduledTaskInfo const& a, ScheduledTaskInfo const& b);

    // Times wrap around 32 bits and compare by their signed difference, so that the order
    // holds across 2^31 for times less than 2^31 ms apart.
    static int32_t TimeDifference(int32_t later, int32_t earlier) {
        return int32_t(uint32_t(later) - uint32_t(earlier));
    }
    static int32_t AddTime(int32_t time, int32_t delta) {
        return int32_t(uint32_t(time) + uint32_t(delta));
    }

private:
    bool TakeNextImmediateTask(UURefCount<UUCallback>& callback);
    bool TakeNextDueTask(int32_t now, uint32_t passStart, UURefCount<UUCallback>& callback);
    static bool WasScheduledDuringPass(uint32_t sequence, uint32_t passStart) {
        return int32_t(sequence - passStart) > 0;
    }

    int32_t mCurrentTime = 0;
    uint32_t mTaskCounter = 0; // the last sequence number given
    bool mCancelFlag = false;
    UUList<ImmediateTaskInfo> mNewImmediateTasks;
    UUList<ImmediateTaskInfo> mImmediateTasksToRun;
    UUSet<ScheduledTaskInfo> mScheduledTasks;
    UUList<PausedTaskInfo> mPausedTasks;
};
