// The cursor choice of a stage: the chosen cursor against the wait cursor as the wait
// count rises and falls, what the host is told, and cursors that go while in use.
#include "MMCursorManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CursorRecording.h"
#include "MMCursor.h"
#include "MMStage.h"

namespace {

using Log = std::vector<std::string>;

// Gives each test a stage whose cursors log their selection, with cursor 0 chosen and an empty
// log. The services come before the stage that is given their address, and the manager pointer
// comes after the stage it is fetched from.
class CursorChoice : public testing::Test {
protected:
    void SetUp() override {
        // Recording cursors in place of the stage's plain ones, so that selection shows.
        for (int32_t number = 0; number < MMStage::cStageCursorCount; ++number)
            stage.GetCursorSet().Replace(number, NewRecordingCursor(manager, number, &log));
        // Replacing cursor 0 destroyed the one the stage had chosen, which leaves none chosen, so
        // it has to be chosen again. The log is then cleared so that tests see only their own
        // entries.
        manager->SetCursor(Cursor(0));
        log.clear();
    }
    MMCursor* Cursor(int32_t number) { return stage.GetCursorSet().GetCursor(number); }

    Log log; // first in, last out: the stage's cursors record into it as they go
    RecordingStageServices services;
    MMStage stage{&services};
    MMCursorManager* manager = stage.GetCursorManager();
};

TEST_F(CursorChoice, WaitCountForcesTheWaitCursorAndRestoresTheChosenOne) {
    // One operation and the whole state expected after it; the cursor fields hold numbers in the
    // stage's set, not pointers.
    struct Step {
        char op; // 's' SetCursor(argument), '+' / '-' the wait count
        int32_t argument;
        int32_t chosen, shown, waitCount;
        std::vector<int32_t> systemCursors;
        Log selections;
    };
    // Cursor 2 is the wait cursor and shows while the count is above 0. Choosing 3 during a wait
    // changes only the chosen cursor, which appears once the count falls from 1 to 0. The count
    // may go negative: from -1 the first increment reaches 0 and shows nothing new, and only the
    // next one brings the wait cursor back. The host is told 2 only when the count rises from 0 to
    // 1.
    const Step steps[] = {
        {'s', 1, 1, 1, 0, {}, {"deselect 0", "select 1"}},
        {'+', 0, 1, 2, 1, {2}, {"deselect 1", "select 2"}},
        {'s', 3, 3, 2, 1, {}, {}},
        {'+', 0, 3, 2, 2, {}, {}},
        {'-', 0, 3, 2, 1, {}, {}},
        {'-', 0, 3, 3, 0, {}, {"deselect 2", "select 3"}},
        {'-', 0, 3, 3, -1, {}, {}},
        {'+', 0, 3, 3, 0, {}, {}},
        {'+', 0, 3, 2, 1, {2}, {"deselect 3", "select 2"}},
    };
    int32_t index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++ << " " << step.op);
        if (step.op == 's')
            manager->SetCursor(Cursor(step.argument));
        else if (step.op == '+')
            manager->IncrementWaitCount();
        else
            manager->DecrementWaitCount();
        EXPECT_EQ(Cursor(step.chosen), manager->GetChosenCursor());
        EXPECT_EQ(Cursor(step.shown), manager->GetShownCursor());
        EXPECT_EQ(step.waitCount, manager->GetWaitCount());
        // Taking the list also empties it, so each step is compared with its own host calls alone.
        EXPECT_EQ(step.systemCursors, services.TakeSystemCursors());
        EXPECT_EQ(step.selections, log);
        log.clear();
    }
}

TEST_F(CursorChoice, ChoosingTheChosenCursorAgainChangesNothing) {
    manager->SetCursor(Cursor(0));
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(Cursor(0), manager->GetShownCursor());
}

TEST_F(CursorChoice, DestroyingTheShownCursorDeselectsItAndLeavesNoneShown) {
    manager->SetCursor(Cursor(1));
    log.clear();
    stage.GetCursorSet().Destroy(1);
    // The deselection comes between finalize and delete, while the cursor is still a whole object
    // and its override can still be reached.
    EXPECT_EQ(Log({"finalize 1", "deselect 1", "delete 1"}), log);
    EXPECT_EQ(nullptr, manager->GetShownCursor());
    EXPECT_EQ(nullptr, manager->GetChosenCursor());
    EXPECT_EQ(nullptr, Cursor(1));
}

TEST_F(CursorChoice, DestroyingTheChosenCursorDuringAWaitKeepsTheWaitCursorShown) {
    // From here cursor 2 is shown and cursor 0 is only chosen, so destroying 0 logs no deselection
    // for it.
    manager->IncrementWaitCount();
    log.clear();
    stage.GetCursorSet().Destroy(0);
    EXPECT_EQ(nullptr, manager->GetChosenCursor());
    EXPECT_EQ(Cursor(2), manager->GetShownCursor());
    // The wait ends with no chosen cursor to go back to, so the wait cursor is deselected and
    // nothing takes its place.
    manager->DecrementWaitCount();
    EXPECT_EQ(nullptr, manager->GetShownCursor());
    EXPECT_EQ(Log({"finalize 0", "delete 0", "deselect 2"}), log);
}

TEST(MMStageCursors, StageMakesFourCursorsBoundToTheSameSystemNumbersAndChoosesCursorZero) {
    RecordingStageServices services;
    MMStage stage(&services);
    for (int32_t number = 0; number < MMStage::cStageCursorCount; ++number) {
        SCOPED_TRACE(number);
        ASSERT_NE(nullptr, stage.GetCursorSet().GetCursor(number));
        EXPECT_EQ(number, stage.GetCursorSet().GetCursor(number)->GetSystemCursorNumber());
    }
    // The count is the first number past the stage's cursors, and looking it up gives null.
    EXPECT_EQ(nullptr, stage.GetCursorSet().GetCursor(MMStage::cStageCursorCount));
    EXPECT_EQ(stage.GetCursorSet().GetCursor(0), stage.GetCursorManager()->GetChosenCursor());
    EXPECT_EQ(stage.GetCursorSet().GetCursor(0), stage.GetCursorManager()->GetShownCursor());
    // Choosing cursor 0 during construction makes it the shown cursor without a call to the host.
    EXPECT_TRUE(services.systemCursors.empty());
}

} // namespace
