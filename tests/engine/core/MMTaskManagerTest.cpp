// The scheduler's run order: immediate batches, timed tasks by global time and sequence,
// tasks queued, removed and rescheduled while a pass runs, cancelling, and stage times
// that pass 2^31.
#include "MMTaskManager.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "MMTaskGroup.h"
#include "TaskRecording.h"

namespace {

using Ids = std::vector<int32_t>;

// Queues recording tasks, runs passes at chosen times and compares the ids and group times in the
// log with the expected order. The helpers schedule on the fixture's group, and the optional
// action runs inside the task, which lets a test queue, remove or cancel work in the middle of a
// pass. Tests with a second group or a local manager schedule on those directly. Times given to a
// group are on its own clock, while passes take the scheduler's time.
class TaskManagerPass : public RecordedPassTest {
protected:
    UURefCount<UUCallback> Task(int32_t id, std::function<void()> action = {}) {
        return SharedRecordingTask(&log, id, &group, std::move(action));
    }
    void Immediately(int32_t id, std::function<void()> action = {}) {
        group.ScheduleImmediately(Task(id, std::move(action)));
    }
    void At(int32_t time, int32_t id, std::function<void()> action = {}) {
        group.ScheduleByTime(Task(id, std::move(action)), time);
    }
};

TEST_F(TaskManagerPass, ImmediateTaskQueuedByARunningOneRunsBeforeTheRestOfItsBatch) {
    // Task 3 is queued while 2 is still waiting in the same batch, and goes ahead of it.
    Immediately(1, [&] { Immediately(3); });
    Immediately(2);
    EXPECT_EQ(Ids({1, 3, 2}), RunPass(0));
    EXPECT_EQ(Ids(), RunPass(10));
}

// The earliest timed task is what an idle loop may sleep until: immediate tasks and the
// timed tasks of a paused group do not count, and a task that ran is gone.
TEST_F(TaskManagerPass, TheEarliestTaskTimeIsThatOfTheNextTimedTaskOfARunningGroup) {
    int32_t time = 0;
    EXPECT_FALSE(manager.GetEarliestTaskTime(&time));
    Immediately(1);
    EXPECT_FALSE(manager.GetEarliestTaskTime(&time)) << "an immediate task has no time";
    At(300, 2);
    At(120, 3);
    // The smallest due time counts, not the task scheduled first.
    ASSERT_TRUE(manager.GetEarliestTaskTime(&time));
    EXPECT_EQ(120, time);
    // This pass uses up the tasks at once and at 120, which leaves 300 as the earliest.
    EXPECT_EQ(Ids({1, 3}), RunPass(200));
    ASSERT_TRUE(manager.GetEarliestTaskTime(&time));
    EXPECT_EQ(300, time);
    MMTaskGroup paused(&manager);
    paused.ScheduleByTime(Task(4), 50); // the group's clock starts at the pass's 200
    paused.IncrementPauseCount();
    ASSERT_TRUE(manager.GetEarliestTaskTime(&time));
    EXPECT_EQ(300, time) << "a paused group's task waits for its resume";
    // No scheduler time passed during the pause, so the task keeps its global time: 200 + 50 =
    // 250.
    paused.DecrementPauseCount();
    ASSERT_TRUE(manager.GetEarliestTaskTime(&time));
    EXPECT_EQ(250, time);
    paused.UnscheduleEverything();
}

TEST_F(TaskManagerPass, TimedTasksRunByDueTimeAndLaterScheduledFirstAtEqualTimes) {
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> tasks; // (time, id) in scheduling order
        int32_t now;
        Ids expected;
    };
    // A new entry goes ahead of those with the same time, so three tasks at 50 run as 3, 2, 1. A
    // task is due when its time is at or before the pass, however far back it lies.
    const Case cases[] = {
        {"by time", {{30, 3}, {10, 1}, {20, 2}}, 100, {1, 2, 3}},
        {"equal times reversed", {{50, 1}, {50, 2}, {50, 3}}, 50, {3, 2, 1}},
        {"due exactly now runs", {{100, 1}, {101, 2}}, 100, {1}},
        {"nothing due", {{101, 1}}, 100, {}},
        {"already past", {{-500, 1}, {0, 2}}, 0, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A manager, group and log of its own for each case, so no clock or leftover task carries
        // over.
        MMTaskManager localManager;
        MMTaskGroup localGroup(&localManager);
        TaskLog localLog;
        for (auto const& task : c.tasks)
            localGroup.ScheduleByTime(SharedRecordingTask(&localLog, task.second, &localGroup),
                                      task.first);
        localManager.RunTasks(c.now);
        EXPECT_EQ(c.expected, localLog.Ids());
    }
}

TEST_F(TaskManagerPass, TasksOfGroupsWithDifferentClocksRunByGlobalTime) {
    manager.RunTasks(1000);
    MMTaskGroup later(&manager); // its time 0 is the scheduler's 1000
    At(1100, 1);                 // global 1100
    later.ScheduleByTime(SharedRecordingTask(&log, 2, &later), 50); // global 1050
    At(1200, 3);
    EXPECT_EQ(Ids({2, 1, 3}), RunPass(1200));
    // The log holds each group's own time: task 2 ran first at global 1050, which is 50 for its
    // group.
    EXPECT_EQ((std::vector<TaskRun>{{2, 50}, {1, 1100}, {3, 1200}}), log.runs);
}

TEST_F(TaskManagerPass, ImmediateTasksRunBeforeAndBetweenTimedTasksAtTheTimeLeftBefore) {
    At(10, 1, [&] { Immediately(2); });
    At(20, 3);
    Immediately(4);
    EXPECT_EQ(Ids({4, 1, 2, 3}), RunPass(50));
    // Task 4 runs before any timed task, so it still sees the time 0 from before the pass. Task 2
    // sees 10, the time of the task that queued it.
    EXPECT_EQ((std::vector<TaskRun>{{4, 0}, {1, 10}, {2, 10}, {3, 20}}), log.runs);
    EXPECT_EQ(50, manager.GetTime());
}

TEST_F(TaskManagerPass, TaskReschedulingItselfAtItsOwnTimeRunsOncePerPass) {
    // The function refers to itself by reference and passes a copy on each time, so the local
    // variable has to outlive the passes.
    std::function<void()> again = [&] { At(group.GetTime(), 1, again); };
    At(0, 1, again);
    for (int32_t now : {0, 5, 5, 100}) {
        SCOPED_TRACE(now);
        // The new entry is due at once but waits for the next pass. Otherwise a single pass would
        // never end. Two passes at the same time 5 run it once each.
        EXPECT_EQ(Ids({1}), RunPass(now));
    }
}

TEST_F(TaskManagerPass, TaskReschedulingWithAPeriodKeepsItsCadenceAndCatchesUpOnePerPass) {
    const int32_t period = 200;
    // Inside the task the group's time is the due time, not the time of the pass. Run at 210, the
    // task due at 200 is therefore next due at 400 and not at 410.
    std::function<void()> tick = [&] { At(group.GetTime() + period, 1, tick); };
    At(period, 1, tick);
    struct Pass {
        int32_t now;
        std::vector<int32_t> groupTimes;
    };
    // At 1000 the task due at 400 runs and schedules 600, which is already past but waits for the
    // next pass. The passes at 1001 to 1003 work off 600, 800 and 1000, and the next one is due at
    // 1200.
    const Pass passes[] = {{150, {}},     {210, {200}},  {390, {}},      {1000, {400}},
                           {1001, {600}}, {1002, {800}}, {1003, {1000}}, {1004, {}}};
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.now);
        RunPass(pass.now);
        std::vector<int32_t> times;
        for (TaskRun const& run : log.runs)
            times.push_back(run.groupTime);
        EXPECT_EQ(pass.groupTimes, times);
    }
}

TEST_F(TaskManagerPass, TaskScheduledByAnotherTaskForAnEarlierTimeWaitsForTheNextPass) {
    At(100, 1, [&] { At(50, 2); });
    At(150, 3);
    EXPECT_EQ(Ids({1, 3}), RunPass(200));
    // The pass at the same time picks up the task left over, which still sees its own due time of
    // 50.
    EXPECT_EQ(Ids({2}), RunPass(200));
    EXPECT_EQ((std::vector<TaskRun>{{2, 50}}), log.runs);
}

TEST_F(TaskManagerPass, UnscheduleDuringAPassReachesEveryQueueOfTheGroupOnly) {
    MMTaskGroup other(&manager);
    // This local reference is one of those counted at the end, beside whatever the queues hold.
    UURefCount<UUCallback> shared = SharedRecordingTask(&log, 7, nullptr);
    group.ScheduleImmediately(Task(1, [&] {
        group.ScheduleImmediately(shared); // into the new-immediate list
        // Removes the callback from the group's queues, including the entry waiting behind task 1
        // in the running batch. The entries of the other group stay.
        group.Unschedule(shared.Get());
    }));
    group.ScheduleImmediately(shared); // taken over by the run loop with task 1
    group.ScheduleByTime(shared, 10);
    other.ScheduleImmediately(shared);
    other.ScheduleByTime(shared, 20);
    group.IncrementPauseCount(); // the entry at 10 moves to the paused list
    group.ScheduleByTime(shared, 30);
    // Both runs of 7 belong to the other group, one immediate and one timed at 20.
    EXPECT_EQ(Ids({1, 7, 7}), RunPass(100)); // immediate tasks of a paused group run
    group.DecrementPauseCount();
    // Entries still in the paused list would come due by now, so an empty pass shows that they
    // were removed too.
    EXPECT_EQ(Ids(), RunPass(200));
    // Only the local reference is left, so no queue kept a share of the callback.
    EXPECT_EQ(1, shared.GetCount());
}

TEST_F(TaskManagerPass, CallbackMayUnscheduleItselfOrDestroyItsGroup) {
    UURefCount<UUCallback> self;
    self = Task(1, [&] {
        // Takes out the second entry at 20 as well, so the task runs once. Releasing the test's
        // own reference next leaves the callback without an owner in the test while it is still
        // running.
        group.Unschedule(self.Get());
        self.Release();
    });
    group.ScheduleByTime(self, 10);
    group.ScheduleByTime(self, 20);
    EXPECT_EQ(Ids({1}), RunPass(100));
    // The callback is deleted once, after it has finished.
    EXPECT_EQ(1, log.deleted);

    auto doomed = new MMTaskGroup(&manager);
    // The group starts at 100, so this is due at 150. It deletes its own group from inside the
    // callback, and task 3 at 160 is dropped with it, while task 5 of the fixture's group still
    // runs.
    doomed->ScheduleByTime(SharedRecordingTask(&log, 2, nullptr, [&] { delete doomed; }), 50);
    doomed->ScheduleByTime(SharedRecordingTask(&log, 3, nullptr), 60); // global 160
    doomed->ScheduleImmediately(SharedRecordingTask(&log, 4, nullptr));
    At(170, 5);
    EXPECT_EQ(Ids({4, 2, 5}), RunPass(200));
}

TEST_F(TaskManagerPass, CancelStopsTheTimedTasksOfThePassOnly) {
    At(10, 1, [&] {
        // Task 3 is due in this pass but stays queued. The immediate task queued after the cancel
        // still runs.
        manager.CancelTaskRun();
        Immediately(2);
    });
    At(20, 3);
    EXPECT_EQ(Ids({1, 2}), RunPass(100));
    // A cancelled pass still moves the clock to its full time, and another pass at that time runs
    // what was left.
    EXPECT_EQ(100, manager.GetTime());
    EXPECT_EQ(Ids({3}), RunPass(100));
}

TEST_F(TaskManagerPass, StageTimesPastTwoToTheThirtyOneCompareByWrappingDifference) {
    const int32_t nearEnd = 0x7FFFFF00;
    manager.RunTasks(nearEnd);
    MMTaskGroup late(&manager);
    // Turns a global time into the group's time with an unsigned subtraction, which may wrap where
    // a signed one would overflow: 0x80000010 less 0x7FFFFF00 is 0x110.
    auto atGlobal = [&](uint32_t global, int32_t id) {
        late.ScheduleByTime(SharedRecordingTask(&log, id, &late),
                            int32_t(global - uint32_t(nearEnd)));
    };
    atGlobal(0x80000010u, 2);
    atGlobal(0x7FFFFFF0u, 1);
    atGlobal(0x80000100u, 3);
    EXPECT_EQ(Ids(), RunPass(0x7FFFFFE0));
    // As a signed number this time is negative, and so is that of task 2. A plain comparison would
    // put 2 ahead of 1, while the wrapped difference keeps them in order.
    EXPECT_EQ(Ids({1, 2}), RunPass(int32_t(0x80000020u)));
    EXPECT_EQ((std::vector<TaskRun>{{1, 0xF0}, {2, 0x110}}), log.runs);
    EXPECT_EQ(Ids({3}), RunPass(int32_t(0x80000100u)));
    // The group's clock runs on across the sign change: 0x80000100 less 0x7FFFFF00 is 0x200.
    EXPECT_EQ(0x200, late.GetTime());
}

} // namespace
