// Pulse task scenarios on a driven application clock: due times, waking, tasks coming and
// going during a pump, several managers, nested pumps and a clock past 2^31 ms.
#include "UUPulseTaskManager.h"

#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "ApplicationTimeDriver.h"
#include "PulseTaskTesting.h"
#include "UUPulseTask.h"

namespace {

// Pumps managers through the static Run on a clock the tests set, and compares the names logged by
// scripted tasks with the expected order. A pump runs the tasks whose due time is reached and sets
// each one's next due time from the delay its run returned. All managers share one registry, which
// is why a nested Run, or a manager made in the middle of a walk, takes part as well. The closing
// tests ask TimeUntilDueTask how long an idle program may wait.
typedef std::vector<std::string> Log;

class UUPulseTaskManagerTest : public testing::Test {
protected:
    void SetUp() override { mManager.Start(); }
    // Pumps at the given application time and returns what ran.
    Log PumpAt(int32_t time) {
        mClock.SetTime(time);
        mLog.clear();
        UUPulseTaskManager::Run();
        return mLog;
    }

    ApplicationTimeDriver mClock;
    Log mLog;
    // Tasks local to a test body are destroyed before the fixture, so they still find this manager
    // alive when they leave it.
    UUPulseTaskManager mManager;
};

TEST_F(UUPulseTaskManagerTest, NothingRunsWithoutAStartedManager) {
    ScriptedTask task("task", &mLog);
    mManager.AddTask(&task);
    mManager.Stop();
    EXPECT_FALSE(mManager.IsStarted());
    EXPECT_TRUE(PumpAt(5000).empty());
    // Stopping kept the task registered: it runs again without being added anew.
    mManager.Start();
    EXPECT_EQ((Log{"task"}), PumpAt(5001));
}

TEST_F(UUPulseTaskManagerTest, AnAddedTaskRunsNextAndThenAfterItsDelayFromThePumpsReading) {
    mClock.SetTime(5000);
    ScriptedTask task("task", &mLog, [this] {
        mClock.Advance(30); // the delay still counts from the reading at the pump's start
        return 100;
    });
    mManager.AddTask(&task);
    EXPECT_EQ((Log{"task"}), PumpAt(5000));
    // The run ended with the clock at 5030, yet the due time is 5000 + 100 and not 5130.
    EXPECT_EQ(5100, task.GetDueTime());
    EXPECT_TRUE(PumpAt(5050).empty());
    EXPECT_TRUE(PumpAt(5099).empty());
    EXPECT_EQ((Log{"task"}), PumpAt(5100));
}

TEST_F(UUPulseTaskManagerTest, ATaskReturningZeroRunsAtEveryPump) {
    ScriptedTask task("task", &mLog);
    mManager.AddTask(&task);
    // With a delay of 0 the due time equals the pump's reading, which counts as reached, so the
    // task runs once per pump even though the clock stands still.
    for (int32_t pump = 0; pump < 3; ++pump)
        EXPECT_EQ((Log{"task"}), PumpAt(mClock.Now()));
}

TEST_F(UUPulseTaskManagerTest, NoFurtherTurnLastsUntilSetWaitTime) {
    ScriptedTask task("task", &mLog);
    task.mDelay = UUPulseTask::cNoFurtherTurn;
    mManager.AddTask(&task);
    EXPECT_EQ((Log{"task"}), PumpAt(2000));
    // Any fixed due time would be reached somewhere in this list, one of 0 or more at INT_MAX and
    // a negative one at -1, so a task without a further turn has to be told apart by more than a
    // distant time.
    for (int32_t time : {2001, 1000000, INT_MAX, INT_MIN, INT_MIN + 5, -1, 0, 3000})
        EXPECT_TRUE(PumpAt(time).empty()) << "at " << time;
    task.SetWaitTime(0);
    EXPECT_EQ((Log{"task"}), PumpAt(mClock.Now()));
}

TEST_F(UUPulseTaskManagerTest, ATaskThatRemovesItselfLetsTheFollowingOneRun) {
    ScriptedTask second("second", &mLog);
    // The lambda captures first while it is still being constructed; that works because it is
    // called only later, by a pump.
    ScriptedTask first("first", &mLog, [this, &first] {
        mManager.RemoveTask(&first);
        return 0;
    });
    mManager.AddTask(&first);
    mManager.AddTask(&second);
    EXPECT_EQ((Log{"first", "second"}), PumpAt(1500));
    // The 0 returned after the removal must not put the task back.
    EXPECT_EQ(nullptr, first.GetManager());
    EXPECT_EQ((Log{"second"}), PumpAt(1600));
}

TEST_F(UUPulseTaskManagerTest, ATaskThatDeletesItselfLetsTheFollowingOneRun) {
    ScriptedTask second("second", &mLog);
    // The test keeps no pointer, as the object is gone once it has run; the manager may not touch
    // it afterwards, not even to store a due time.
    mManager.AddTask(ALNewMustSucceed<SelfDeletingTask>(&mLog));
    mManager.AddTask(&second);
    EXPECT_EQ((Log{"self-deleting", "second"}), PumpAt(1500));
    EXPECT_EQ((Log{"second"}), PumpAt(1600));
}

TEST_F(UUPulseTaskManagerTest, RemovingOtherTasksDuringAPumpKeepsTheWalkOnTrack) {
    ScriptedTask a("a", &mLog);
    ScriptedTask c("c", &mLog);
    ScriptedTask d("d", &mLog);
    // Built last because its lambda names the others, but added second, so that one removal falls
    // behind it and one ahead.
    ScriptedTask b("b", &mLog, [&] {
        mManager.RemoveTask(&a); // behind the cursor
        mManager.RemoveTask(&c); // the next one
        return 0;
    });
    for (ScriptedTask* task : {&a, &b, &c, &d})
        mManager.AddTask(task);
    // a had its turn before it was removed, c loses its turn, and the walk must go from b straight
    // to d.
    EXPECT_EQ((Log{"a", "b", "d"}), PumpAt(1500));
    EXPECT_EQ((Log{"b", "d"}), PumpAt(1600));
}

TEST_F(UUPulseTaskManagerTest, ATaskAddedDuringAPumpRunsInTheSamePump) {
    ScriptedTask added("added", &mLog);
    ScriptedTask adder("adder", &mLog, [&] {
        if (!mManager.HasTask(&added))
            mManager.AddTask(&added);
        return 0;
    });
    mManager.AddTask(&adder);
    // A task that has not run yet is due at once, and its place lies ahead of the walk.
    EXPECT_EQ((Log{"adder", "added"}), PumpAt(1500));
}

// A task that adds itself again inside its Run() is not run again by the same pump; it
// waits for the due time its Run() returned.
TEST_F(UUPulseTaskManagerTest, ATaskReArmingItselfWaitsForItsNewDueTime) {
    // The delay of 0 is the hard case: the new due time is 1500 again, already reached, so the due
    // time alone would not stop the same pump from running the task once more.
    for (int32_t delay : {0, 100}) {
        SCOPED_TRACE(delay);
        int32_t runs = 0;
        ScriptedTask task("task", &mLog, [&] {
            if (++runs < 50) // a bound, so that the fault shows as a count
                mManager.AddTask(&task);
            return delay;
        });
        mManager.AddTask(&task);
        EXPECT_EQ((Log{"task"}), PumpAt(1500));
        EXPECT_EQ(&mManager, task.GetManager());
        EXPECT_EQ(1500 + delay, task.GetDueTime());
        if (delay > 0) {
            EXPECT_TRUE(PumpAt(1500 + delay - 1).empty());
        }
        // For a delay of 0 this is a second pump at an unchanged 1500, which does run the task.
        EXPECT_EQ((Log{"task"}), PumpAt(1500 + delay));
        mManager.RemoveTask(&task);
    }
}

TEST_F(UUPulseTaskManagerTest, RemovingAnUnknownTaskOrTwiceChangesNothing) {
    ScriptedTask kept("kept", &mLog);
    ScriptedTask stranger("stranger", &mLog);
    mManager.AddTask(&kept);
    // This task was never added, so its removal must leave the registered one alone.
    mManager.RemoveTask(&stranger);
    EXPECT_TRUE(mManager.HasTask(&kept));
    mManager.RemoveTask(&kept);
    mManager.RemoveTask(&kept);
    EXPECT_FALSE(mManager.HasTask(&kept));
    EXPECT_EQ(nullptr, kept.GetManager());
    EXPECT_TRUE(PumpAt(1500).empty());
}

TEST_F(UUPulseTaskManagerTest, AddingATaskOfAnotherManagerMovesIt) {
    UUPulseTaskManager other;
    ScriptedTask task("task", &mLog);
    other.AddTask(&task);
    // A task has one manager at a time, so adding it here also takes it out of the other one.
    mManager.AddTask(&task);
    EXPECT_FALSE(other.HasTask(&task));
    EXPECT_EQ(&mManager, task.GetManager());
}

TEST_F(UUPulseTaskManagerTest, DestroyingTheManagerFirstLeavesItsTasksUnregistered) {
    ScriptedTask task("task", &mLog);
    {
        UUPulseTaskManager shortLived;
        shortLived.Start();
        shortLived.AddTask(&task);
    }
    // The dying manager has to clear this pointer, or the task's own destructor would later reach
    // for a manager that no longer exists.
    EXPECT_EQ(nullptr, task.GetManager());
    EXPECT_TRUE(PumpAt(1500).empty());
}

TEST_F(UUPulseTaskManagerTest, ManagersPumpInCreationOrderAndAStoppedOneIsSkipped) {
    UUPulseTaskManager later;
    later.Start();
    ScriptedTask first("first", &mLog);
    ScriptedTask second("second", &mLog);
    // Filled in the reverse of the managers' creation order, so the log shows that creation
    // decides and not the order of adding.
    later.AddTask(&second);
    mManager.AddTask(&first);
    EXPECT_EQ((Log{"first", "second"}), PumpAt(1500));
    mManager.Stop();
    EXPECT_EQ((Log{"second"}), PumpAt(1600));
}

TEST_F(UUPulseTaskManagerTest, ANestedRunPumpsTheOtherManagersAndSkipsTheRunningOne) {
    UUPulseTaskManager other;
    other.Start();
    ScriptedTask otherTask("other", &mLog);
    other.AddTask(&otherTask);
    ScriptedTask after("after", &mLog);
    ScriptedTask nesting("nesting", &mLog, [] {
        UUPulseTaskManager::Run();
        return 0;
    });
    mManager.AddTask(&nesting);
    mManager.AddTask(&after);
    // The inner Run passes over mManager, which is in the middle of its pump, and reaches only the
    // other one. Then after gets its turn, and the outer walk comes to the other manager, whose
    // task returned 0 and is due again.
    EXPECT_EQ((Log{"nesting", "other", "after", "other"}), PumpAt(1500));
}

TEST_F(UUPulseTaskManagerTest, AManagerCreatedDuringTheWalkIsPumpedInTheSameWalk) {
    std::unique_ptr<UUPulseTaskManager> created;
    ScriptedTask createdTask("created", &mLog);
    ScriptedTask creator("creator", &mLog, [&] {
        // Without this check a later run of the task would replace the manager.
        if (!created) {
            // The new manager comes after the running one in creation order, so the walk has yet
            // to reach it.
            created.reset(new UUPulseTaskManager);
            created->Start();
            created->AddTask(&createdTask);
        }
        return 0;
    });
    mManager.AddTask(&creator);
    EXPECT_EQ((Log{"creator", "created"}), PumpAt(1500));
}

TEST_F(UUPulseTaskManagerTest, DueTimesHoldAcrossTheSignedLimitOfTheClock) {
    ScriptedTask task("task", &mLog);
    task.mDelay = 100;
    // The due time wraps: INT_MAX - 50 plus 100 is INT_MIN + 49. A plain comparison would find it
    // long past at INT_MAX - 1.
    mClock.SetTime(INT_MAX - 50);
    mManager.AddTask(&task);
    EXPECT_EQ((Log{"task"}), PumpAt(INT_MAX - 50));
    EXPECT_TRUE(PumpAt(INT_MAX - 1).empty());
    EXPECT_TRUE(PumpAt(INT_MIN + 48).empty());
    EXPECT_EQ((Log{"task"}), PumpAt(INT_MIN + 49));
}

TEST_F(UUPulseTaskManagerTest, ATaskAddedAfterTheClockPassed2To31RunsAtTheNextPump) {
    // A new task with a due time of plain 0 would not be due here, since INT_MIN + 1000 minus 0 is
    // negative. Being added must make it due whatever the clock reads.
    mClock.SetTime(INT_MIN + 1000); // 2^31 + 1000 ms after the clock's origin
    ScriptedTask task("task", &mLog);
    task.mDelay = 250;
    mManager.AddTask(&task);
    EXPECT_EQ((Log{"task"}), PumpAt(INT_MIN + 1001));
    EXPECT_TRUE(PumpAt(INT_MIN + 1250).empty());
    // 1001 + 250 gives 1251, counted from INT_MIN.
    EXPECT_EQ((Log{"task"}), PumpAt(INT_MIN + 1251));
    task.SetWaitTime(0);
    EXPECT_EQ((Log{"task"}), PumpAt(mClock.Now()));
}

} // namespace

namespace {

// What the tasks let an idle program wait: one row per set of tasks, each with the delay its
// run asked for (or none: added, not run yet), asked 5 ms after the pump that ran them.
struct WaitCase {
    const char* name;
    std::vector<int32_t> delays; // cNotRun: added after the pump
    bool stopped;
    // The answer at 1005, after a pump at 1000.
    int32_t expected;
};

// Marks a task that is added only after the pump; it never runs, so this value is never returned
// as a delay.
constexpr int32_t cNotRun = INT_MIN;

// The rows place the border between polls and timers: a delay of 19 is left out of the wait, while
// 20 counts and gives 1000 + 20 - 1005 = 15. A delay of 0 and a task not yet run both allow no
// wait at all.
const WaitCase cWaitCases[] = {
    {"no task", {}, false, UUPulseTask::cNoFurtherTurn},
    {"a task waiting for a wake",
     {UUPulseTask::cNoFurtherTurn},
     false,
     UUPulseTask::cNoFurtherTurn},
    {"a task at every pump", {0, 500}, false, 0},
    {"a task added and not run", {500, cNotRun}, false, 0},
    {"polls only", {1, 19}, false, UUPulseTask::cNoFurtherTurn},
    {"the soonest timer past a poll", {1, 500, 20, 300}, false, 15},
    {"a stopped manager's tasks", {0, 20}, true, UUPulseTask::cNoFurtherTurn},
};

TEST(UUPulseTaskManagerWaitTest, TheWaitIsUntilTheSoonestTimerAndNoneForPollsOrEveryPump) {
    ApplicationTimeDriver clock;
    for (const WaitCase& row : cWaitCases) {
        SCOPED_TRACE(row.name);
        Log log;
        // Made anew for each row and destroyed at its end, so no earlier row's manager takes part
        // in the answer.
        UUPulseTaskManager manager;
        manager.Start();
        std::vector<std::unique_ptr<ScriptedTask>> tasks;
        for (int32_t delay : row.delays) {
            tasks.push_back(std::make_unique<ScriptedTask>("task", &log));
            tasks.back()->mDelay = delay;
            if (delay != cNotRun)
                manager.AddTask(tasks.back().get());
        }
        clock.SetTime(1000);
        UUPulseTaskManager::Run();
        // Added only now, because the pump above would have run them.
        for (auto& task : tasks)
            if (task->mDelay == cNotRun)
                manager.AddTask(task.get());
        // Stopped after the pump, when the tasks have their due times, so only the stopped state
        // can explain the answer.
        if (row.stopped)
            manager.Stop();
        EXPECT_EQ(row.expected, UUPulseTaskManager::TimeUntilDueTask(1005));
    }
}

TEST(UUPulseTaskManagerWaitTest, ATimerPastItsTimeIsDueNow) {
    ApplicationTimeDriver clock;
    Log log;
    UUPulseTaskManager manager;
    manager.Start();
    ScriptedTask task("task", &log);
    task.mDelay = 100;
    manager.AddTask(&task);
    clock.SetTime(-50); // across 0 and the signed limit alike
    UUPulseTaskManager::Run();
    // The task is due at -50 + 100 = 50, which is 60 ms after -10.
    EXPECT_EQ(60, UUPulseTaskManager::TimeUntilDueTask(-10));
    EXPECT_EQ(0, UUPulseTaskManager::TimeUntilDueTask(50));
    // 30 ms late still gives 0, never a negative wait.
    EXPECT_EQ(0, UUPulseTaskManager::TimeUntilDueTask(80));
}

} // namespace
