// A task group's own clock: its start at 0, its conversions, and the pause count that
// freezes it and holds its timed tasks back.
#include "MMTaskGroup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MMTaskManager.h"
#include "TaskRecording.h"

namespace {

using Ids = std::vector<int32_t>;

// Moves the scheduler to chosen times and compares a group's own clock with it. A group's time is
// the scheduler's time less the time at its creation and less the time it spent paused, and its
// timed tasks are scheduled on that clock. The later tests pause and resume groups around passes
// and check which tasks ran, in what order and at which group time.
TEST(MMTaskGroupClock, StartsAtZeroWhateverTheSchedulerTimeAndFollowsIt) {
    MMTaskManager manager;
    manager.RunTasks(-12345);
    MMTaskGroup group(&manager);
    EXPECT_EQ(0, group.GetTime());
    manager.RunTasks(-12300);
    EXPECT_EQ(45, group.GetTime());
    // The group began at -12345, so its time 45 is -12345 + 45 = -12300 for the scheduler, and the
    // other conversion takes that back.
    EXPECT_EQ(-12300, group.ConvertToGlobalTime(45));
    EXPECT_EQ(45, group.ConvertFromGlobalTime(-12300));
}

class PausedGroup : public RecordedPassTest {
protected:
    // The time is on the clock of the given group, not the scheduler's.
    void At(MMTaskGroup& onGroup, int32_t time, int32_t id) {
        onGroup.ScheduleByTime(SharedRecordingTask(&log, id, &onGroup), time);
    }
};

TEST_F(PausedGroup, PauseDelaysPendingTasksByItsLengthAndFreezesTheClock) {
    // Stays running throughout, which shows that a pause touches only its own group.
    MMTaskGroup other(&manager);
    At(group, 1000, 1);
    At(other, 1000, 2);
    RunPass(500);
    group.IncrementPauseCount();
    At(group, 700, 3); // waits in the paused list
    for (int32_t now : {1000, 3000, 5500}) {
        SCOPED_TRACE(now);
        EXPECT_EQ(now == 1000 ? Ids({2}) : Ids(), RunPass(now));
        EXPECT_EQ(500, group.GetTime());
    }
    // The pause lasted from 500 to 5500, so both tasks move by 5000: the one at 700 is due at 5700
    // and the one at 1000 at 6000.
    group.DecrementPauseCount();
    EXPECT_EQ(Ids(), RunPass(5699));
    EXPECT_EQ(Ids({3}), RunPass(5999));
    EXPECT_EQ(Ids({1}), RunPass(6000));
    // Task 1 still sees group time 1000, since the pause does not count on the group's clock.
    EXPECT_EQ((std::vector<TaskRun>{{1, 1000}}), log.runs);
}

TEST_F(PausedGroup, TasksDueAtTheSameTimeKeepTheirOrderThroughAPause) {
    At(group, 100, 1);
    At(group, 100, 2);
    group.IncrementPauseCount();
    group.DecrementPauseCount();
    // The later scheduled task runs first at equal times. Moving both to the paused list and back
    // must not turn that order round.
    EXPECT_EQ(Ids({2, 1}), RunPass(100));
}

TEST_F(PausedGroup, OnlyTheStepsBetweenZeroAndOnePauseOrResume) {
    struct Case {
        std::string steps; // + increments, - decrements
        int32_t count;
        bool paused;
    };
    // The count may go below zero, and a group at -1 is not paused. From there it takes two
    // increments to pause, as in the last case.
    const Case cases[] = {
        {"+", 1, true},   {"++-", 1, true}, {"++--", 0, false},
        {"-", -1, false}, {"-+", 0, false}, {"-++", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        MMTaskManager localManager;
        MMTaskGroup localGroup(&localManager);
        TaskLog localLog;
        localGroup.ScheduleByTime(SharedRecordingTask(&localLog, 1, &localGroup), 10);
        for (char step : c.steps)
            step == '+' ? localGroup.IncrementPauseCount() : localGroup.DecrementPauseCount();
        EXPECT_EQ(c.count, localGroup.GetPauseCount());
        EXPECT_EQ(c.paused, localGroup.IsPaused());
        localManager.RunTasks(10);
        EXPECT_EQ(c.paused ? Ids() : Ids({1}), localLog.Ids());
    }
}

TEST_F(PausedGroup, DestroyingAGroupDropsItsTasksAndTheirCallbacks) {
    auto doomed = new MMTaskGroup(&manager);
    At(*doomed, 10, 1);
    // With task 1 moved aside by the pause below and 3 scheduled during it, the group has both
    // immediate and paused entries when it is deleted.
    doomed->ScheduleImmediately(SharedRecordingTask(&log, 2, nullptr));
    doomed->IncrementPauseCount();
    At(*doomed, 20, 3);
    delete doomed;
    EXPECT_EQ(3, log.deleted);
    EXPECT_EQ(Ids(), RunPass(100));
}

} // namespace
