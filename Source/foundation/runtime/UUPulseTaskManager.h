// UUPulseTaskManager: a list of pulse tasks run in the order they were added, each when it
// is due; the static Run() pumps every started manager, in the order of creation.
#pragma once

#include <cstdint>

#include "UUList.h"

class UUPulseTask;

class UUPulseTaskManager {
public:
    UUPulseTaskManager();
    UUPulseTaskManager(UUPulseTaskManager const&) = delete;
    UUPulseTaskManager& operator=(UUPulseTaskManager const&) = delete;
    // Leaves the manager list and unregisters the tasks without deleting them. A manager
    // must not be destroyed while it is pumping.
    virtual ~UUPulseTaskManager();

    // One pass over the tasks: every task due at the pass's one clock reading runs once.
    virtual void PumpTasks();

    void Start() { mStarted = true; }
    void Stop() { mStarted = false; }
    bool IsStarted() const { return mStarted; }

    // Appends the task, due at the next pump (of this manager, the running one included).
    // A task registered with another manager leaves that one first.
    void AddTask(UUPulseTask* task);
    // Takes the task's first entry out; a task that is not in the list changes nothing.
    void RemoveTask(UUPulseTask* task);
    bool HasTask(UUPulseTask* task);
    // Advances the cursor and returns its task, or null at the list's end.
    UUPulseTask* GetNextTask();

    // Pumps every started manager that is not already pumping, in creation order; a call
    // from inside a task's Run() skips the manager that is running it.
    static void Run();

    // Tasks that ask for their next turn sooner than this poll: they run at every pump,
    // however often the program's loop turns.
    static constexpr int32_t cPollingDelay = 20;
    // How long the started managers' tasks let the program wait at the application time
    // now: 0 while a task is due or runs at every pump (it asked for a delay of 0, or was
    // just added), else the time until the next task whose delay is not a poll;
    // UUPulseTask::cNoFurtherTurn when no task waits for a time.
    static int32_t TimeUntilDueTask(int32_t now);

private:
    typedef UUList<UUPulseTask*>::Iterator TaskIterator;

    TaskIterator Find(UUPulseTask* task);
    int32_t TimeUntilOwnDueTask(int32_t now);
    void RunTask(UUPulseTask* task, int32_t now);

    UUList<UUPulseTask*> mTasks; // not owned
    TaskIterator mCursor;        // the task being run, or the list's end between pumps
    bool mStarted = false;
    bool mPumping = false;
    UUPulseTask* mRunningTask = nullptr; // cleared when the task leaves during its Run()
    UUPulseTask* mTaskInRun = nullptr;   // the task whose Run() is under way; compared only
    UUPulseTask* mRearmedTask = nullptr; // added again by its own Run(): skipped this pump

    static UUList<UUPulseTaskManager*> mTaskManagerList; // every manager, not owned
};
