// MMTaskGroup: a slice of a task manager with a clock of its own, which starts at 0 when
// the group is made and stands still while the group is paused.
#pragma once

#include <cstdint>

#include "UUCallback.h"
#include "UURefCount.h"

class MMTaskManager;

class MMTaskGroup {
public:
    explicit MMTaskGroup(MMTaskManager* manager);
    MMTaskGroup(MMTaskGroup const&) = delete;
    MMTaskGroup& operator=(MMTaskGroup const&) = delete;
    // Removes every task of the group; a group goes before its manager.
    ~MMTaskGroup();

    // The group's time: the scheduler's time converted while running, frozen while paused.
    int32_t GetTime() const;

    void ScheduleImmediately(UURefCount<UUCallback> const& callback);
    // Due at time in the group's time; GetTime() without a delay runs in the next pass.
    void ScheduleByTime(UURefCount<UUCallback> const& callback, int32_t time);
    void Unschedule(UUCallback* callback);
    void UnscheduleEverything();
    // The tasks the group has scheduled and not yet run or unscheduled.
    int32_t CountTasks() const;

    // The group is paused while the count is 1 or more; only the steps between 0 and 1
    // freeze or restart its clock. The count may go below 0, which counts as running.
    void IncrementPauseCount();
    void DecrementPauseCount();
    bool IsPaused() const { return mPauseCount >= 1; }
    int32_t GetPauseCount() const { return mPauseCount; }

    int32_t ConvertToGlobalTime(int32_t localTime) const;
    int32_t ConvertFromGlobalTime(int32_t globalTime) const;

    MMTaskManager* GetManager() const { return mManager; }

private:
    MMTaskManager* mManager; // borrowed: outlives the group
    int32_t mPauseCount = 0;
    int32_t mGlobalBase;    // scheduler time when made or last resumed
    int32_t mLocalBase = 0; // group time at that moment; the frozen time while paused
};
