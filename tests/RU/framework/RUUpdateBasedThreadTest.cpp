/*
 * Checks when a thread driven by stage updates runs. A pass runs the waiting tasks and then
 * updates the offscreen, which schedules the next run, so the order within a pass decides which
 * pass a run falls in.
 */
#include "RUUpdateBasedThread.h"

#include <memory>

#include <gtest/gtest.h>

#include "MMTaskGroup.h"
#include "StageFixture.h"

namespace {

class CountingThread : public RUUpdateBasedThread {
public:
    using RUUpdateBasedThread::RUUpdateBasedThread;
    int runs = 0;
    // Opens the inherited Schedule to the tests.
    void ScheduleOnceMore() { Schedule(); }

protected:
    void ThreadTask() override { ++runs; }
};

class UpdateBasedThreadTest : public StageFixture {
protected:
    UpdateBasedThreadTest() { ChangeToTestAct(); }
    // One stage pass: tasks, then the offscreen update that schedules the next run.
    void Pass() {
        mTime += 20;
        stage.RunTasks(mTime);
        stage.UpdateOffscreen();
    }
    std::unique_ptr<CountingThread> thread =
        std::make_unique<CountingThread>(&stage, stage.GetTaskGroup());

private:
    int32_t mTime = 0;
};

TEST_F(UpdateBasedThreadTest, AnActiveThreadRunsOncePerStagePass) {
    Pass();
    EXPECT_EQ(0, thread->runs);
    thread->Activate();
    // Activate schedules the first run itself; otherwise the first of these passes would run
    // nothing and the total would be 2.
    for (int i = 0; i < 3; ++i)
        Pass();
    EXPECT_EQ(3, thread->runs);
    thread->Finalize();
    Pass();
    EXPECT_EQ(3, thread->runs);
    EXPECT_FALSE(thread->IsActive());
}

TEST_F(UpdateBasedThreadTest, EachScheduleAddsOneRun) {
    thread->Activate();
    thread->ScheduleOnceMore();
    // The run from Activate and the extra one are both kept, not merged into one.
    Pass();
    EXPECT_EQ(2, thread->runs);
}

TEST_F(UpdateBasedThreadTest, PausingStopsTheRunsAndResumingStartsThemAgain) {
    thread->Activate();
    thread->IncrementPauseCount();
    thread->IncrementPauseCount();
    Pass();
    // Pauses are counted: two were made, so one is left and this pass still runs nothing.
    thread->DecrementPauseCount();
    Pass();
    EXPECT_EQ(0, thread->runs);
    thread->DecrementPauseCount();
    Pass();
    Pass();
    EXPECT_EQ(2, thread->runs);
}

TEST_F(UpdateBasedThreadTest, ADeletedActiveThreadLeavesNothingScheduled) {
    thread->Activate();
    thread.reset();
    Pass(); // a run or a stage notification reaching the deleted thread fails under ASan
    Pass();
}

} // namespace
