// Commands run as immediate tasks of their group: from outside a pass at the start of the
// next one, from inside a task in the same pass; their shared callbacks, the factories and
// the numbered command set.
#include "MMCommand.h"

#include <vector>

#include <gtest/gtest.h>

#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "TaskRecording.h"

namespace {

using Ids = std::vector<int32_t>;

// Wraps recording tasks in commands, executes them and reads from the shared log which ids a pass
// ran and how many callbacks were deleted. Execute only queues the callback, so the effects appear
// once a pass runs. The Command helpers build a command on the fixture's group or on a given one,
// which may be null. RunPass returns the ids of its own pass only, so a second call shows whether
// anything stayed queued.
class CommandExecution : public RecordedPassTest {
protected:
    MMCommand Command(int32_t id, std::function<void()> action = {}) {
        return Command(&group, id, std::move(action));
    }
    MMCommand Command(MMTaskGroup* onGroup, int32_t id, std::function<void()> action = {}) {
        // The command takes over the new task, so a temporary command that is never executed
        // deletes its callback when it goes.
        return MMCommand(
            onGroup, UUOwned<UUCallback>(NewRecordingTask(&log, id, onGroup, std::move(action))));
    }
};

TEST_F(CommandExecution, FromOutsideAPassRunsFirstInTheNextPass) {
    MMCommand command = Command(1);
    // Scheduled first and due in the same pass, yet both executions of the command run ahead of
    // it.
    group.ScheduleByTime(SharedRecordingTask(&log, 2, &group), 10);
    command.Execute();
    // Each Execute queues the shared callback once more, so it runs twice.
    command.Execute();
    EXPECT_EQ(Ids({1, 1, 2}), RunPass(10));
    EXPECT_EQ(Ids(), RunPass(20));
}

TEST_F(CommandExecution, FromInsideATaskRunsInTheSamePassBeforeTheRest) {
    MMCommand inner = Command(3);
    group.ScheduleImmediately(SharedRecordingTask(&log, 1, &group, [&] { inner.Execute(); }));
    group.ScheduleImmediately(SharedRecordingTask(&log, 2, &group));
    group.ScheduleByTime(SharedRecordingTask(&log, 4, &group, [&] { inner.Execute(); }), 5);
    group.ScheduleByTime(SharedRecordingTask(&log, 5, &group), 6);
    // Task 1 queues 3, which goes ahead of the waiting 2. Timed task 4 queues it again, and it
    // runs before 5, although 5 is due as well.
    EXPECT_EQ(Ids({1, 3, 2, 4, 3, 5}), RunPass(10));
}

TEST_F(CommandExecution, CommandsWithoutGroupOrCallbackQueueNothing) {
    UUOwned<UUCallback> noCallback;
    // The three commands lack both parts, the group and the callback, in that order.
    const MMCommand commands[] = {MMCommand(), Command(nullptr, 1), MMCommand(&group, noCallback)};
    for (MMCommand const& command : commands)
        command.Execute();
    EXPECT_EQ(Ids(), RunPass(0));
    EXPECT_EQ(nullptr, commands[2].GetCallback());
}

TEST_F(CommandExecution, CopiesShareOneCallbackThatOutlivesThemUntilItRan) {
    {
        MMCommand first = Command(1);
        MMCommand second = first, third = first, fourth;
        fourth = second;
        EXPECT_EQ(first.GetCallback(), fourth.GetCallback());
        // The queue entry takes its own share of the callback, which is what keeps it alive once
        // all four commands are gone.
        third.Execute();
    }
    EXPECT_EQ(0, log.deleted);
    EXPECT_EQ(Ids({1}), RunPass(0));
    EXPECT_EQ(1, log.deleted);
}

TEST_F(CommandExecution, PausedGroupStillRunsItsCommandsAndAGoneGroupNever) {
    group.IncrementPauseCount();
    Command(1).Execute();
    auto doomed = new MMTaskGroup(&manager);
    // The temporary command ends with this statement, so only the queue of the doomed group still
    // holds callback 2. Deleting the group deletes it unrun.
    Command(doomed, 2).Execute();
    delete doomed;
    EXPECT_EQ(Ids({1}), RunPass(0));
    EXPECT_EQ(2, log.deleted);
}

class Target {
public:
    void Poke() { ++pokes; }
    void Show(int32_t value) { shown.push_back(value); }
    int32_t pokes = 0;
    std::vector<int32_t> shown;
};

TEST_F(CommandExecution, FactoriesBindAMemberFunctionAndItsArgument) {
    Target target;
    MMCommand poke = MMCreateClassCommand(&group, &target, &Target::Poke);
    // The argument 7 is bound when the command is made, so each execution passes the same value.
    MMCommand show = MMCreateClassCommand1Parameter(&group, &target, &Target::Show, int32_t(7));
    poke.Execute();
    show.Execute();
    show.Execute();
    EXPECT_EQ(0, target.pokes);
    // These callbacks do not write to the log, so the manager is run directly.
    manager.RunTasks(0);
    EXPECT_EQ(1, target.pokes);
    EXPECT_EQ((std::vector<int32_t>{7, 7}), target.shown);
}

TEST_F(CommandExecution, CommandSetKeepsOneCommandPerNumber) {
    MMCommandSet set;
    set.Add(1, Command(10));
    set.Add(1, Command(11));     // refused: the first stays
    set.Replace(2, Command(20)); // absent: nothing added
    set.Add(3, Command(nullptr, 30));
    EXPECT_TRUE(set.IsMember(1));
    EXPECT_FALSE(set.IsMember(2));
    // Looking up an absent number gives an empty command, whose group is null.
    EXPECT_EQ(nullptr, set.FindMember(2).GetGroup());

    struct Case {
        int32_t number;
        bool executed;
    };
    // Number 3 is a member, but its command has no group, so executing it reports false just like
    // the absent number 2.
    for (Case c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(c.executed, set.Execute(c.number));
    }
    EXPECT_EQ(Ids({10}), RunPass(0));

    // Number 1 is present now, so the replacement takes effect and the next pass runs 12 in place
    // of 10.
    set.Replace(1, Command(12));
    set.Execute(1);
    EXPECT_EQ(Ids({12}), RunPass(0));
    set.Destroy(1);
    EXPECT_FALSE(set.Execute(1));
    set.DestroyAll();
    EXPECT_FALSE(set.IsMember(3));
    EXPECT_EQ(5, log.deleted); // 10, 11, 12, 20 and 30
}

} // namespace
