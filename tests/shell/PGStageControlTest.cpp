// The stage control over the scripted desktop: the flags each tracked mouse event reaches the
// stage with, a release seen only as a null event, double clicks, keys and the stage cursor.

#include "PGStageControl.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MFCursor.h"
#include "MMActFactory.h"
#include "MMMouseEvent.h"
#include "MacPGBlankingWindow.h"
#include "PGApplication.h"
#include "PGStageWindow.h"
#include "ShellFixture.h"

namespace {

// Logs the flags and stage point of every mouse event handed to the stage.
class FlagLoggingApplication : public PGApplication {
public:
    explicit FlagLoggingApplication(std::vector<std::string>* log)
        : PGApplication(nullptr, "NoSuchResources.rsrc", UUDeltaBase<>(60, 80),
                        PGWindowModeTransition::cWindowed, PGWindowModeTransition::cWindowed),
          mLog(log) {}
    // The event is converted by the base class and returned unchanged, so the stage sees what it
    // would see without the log. Each conversion adds one entry, the flags as a decimal number,
    // which lets the tests compare whole sequences.
    MMMouseEvent ConvertSystemMouseEventToStageMouseEvent(const EventRecord& event,
                                                          uint32_t lastClick) override {
        MMMouseEvent stageEvent =
            PGApplication::ConvertSystemMouseEventToStageMouseEvent(event, lastClick);
        mLog->push_back(std::to_string(stageEvent.flags));
        return stageEvent;
    }

private:
    std::vector<std::string>* mLog;
};

class StageControlTest : public ShellTest {
protected:
    // The log belongs to the ShellTest base, which is constructed before mApp, so the pointer
    // handed over here is already valid.
    StageControlTest() : mApp(&mLog) {
        // This has to come before start-up: a stage started in the background has no window, and
        // the control is fetched through the window just below.
        mApp.mIsInFront = true;
        EXPECT_TRUE(mApp.StartUpStage(&mNoAct));
        mControl = mApp.mStageWindow->mStageControl;
        // Entries made during start-up are dropped, so each test compares only the events it
        // causes itself.
        mLog.clear();
    }
    ~StageControlTest() override { mApp.StopStage(); }

    // MakeEvent leaves the time at 0. The double-click test depends on the distance between
    // presses, so the time is set here.
    EventRecord At(EventKind what, uint32_t when, uint16_t modifiers) {
        EventRecord event = MakeEvent(what, {10, 10}, modifiers);
        event.when = when;
        return event;
    }

    MMNoActFactory mNoAct;
    FlagLoggingApplication mApp;
    PGStageControl* mControl = nullptr;
};

// The release is scripted before the press is delivered, because ProcessMouseDownEvent tracks the
// button until it is up and returns only then. A press logs "3" and a release "4".
TEST_F(StageControlTest, AStillClickReachesTheStageAsPressThenRelease) {
    mSource.Script(At(mouseUp, 1010, btnState));
    mControl->ProcessMouseDownEvent(At(mouseDown, 1000, 0));
    EXPECT_EQ(mLog, (std::vector<std::string>{"3", "4"}));
}

TEST_F(StageControlTest, HeldButtonStreamsHeldEventsUntilTheRelease) {
    mSource.SetButtonDown(true);
    mSource.Script(At(mouseDown, 1005, 0)); // a stray press is passed on as it comes
    mSource.Script(At(mouseUp, 1010, btnState));
    mControl->ProcessMouseDownEvent(At(mouseDown, 1000, 0));
    // How many held events come between press and release is not fixed, so only the two ends of
    // the log are checked.
    ASSERT_GE(mLog.size(), 2u);
    EXPECT_EQ(mLog.front(), "3");
    EXPECT_EQ(mLog.back(), "4");
}

TEST_F(StageControlTest, AReleaseSeenOnlyAsANullEventStillEndsWithTheReleasedFlag) {
    // No mouseUp is scripted. The tracking can learn of the release only from the button state,
    // and must still log the final "4".
    mSource.SetButtonDown(false);
    mControl->ProcessMouseDownEvent(At(mouseDown, 1000, 0));
    EXPECT_EQ(mLog, (std::vector<std::string>{"3", "4"}));
}

// The second press comes 10 after the first and counts as a double click; the third comes 990
// after the second and is a plain "3" again. The Command key held on the second press also shows
// in its flags, which add up to 147.
TEST_F(StageControlTest, ASecondClickWithinTheDoubleClickTimeIsADoubleClick) {
    mSource.Script(At(mouseUp, 1001, btnState));
    mControl->ProcessMouseDownEvent(At(mouseDown, 1000, 0));
    mSource.Script(At(mouseUp, 1011, btnState));
    mControl->ProcessMouseDownEvent(At(mouseDown, 1010, cmdKey));
    mSource.Script(At(mouseUp, 2001, btnState));
    mControl->ProcessMouseDownEvent(At(mouseDown, 2000, 0));
    EXPECT_EQ(mLog,
              (std::vector<std::string>{"3", "4", std::to_string(130 | 1 | 16), "4", "3", "4"}));
}

TEST_F(StageControlTest, KeysAreHandledByTheStageControl) {
    EXPECT_TRUE(mControl->ProcessKeyDownEvent(KeyEvent('\t')));
}

// Cursor 1 is set while the window is inactive and the mouse outside, and it is dropped rather
// than kept for later: entering the control does not bring it back. Cursor 2, set after entering,
// is stored although the test never marks the window active again.
TEST_F(StageControlTest, ACursorSetWhileOutsideAndInactiveIsNeverStored) {
    MFCursor* before = mControl->mCursor;
    mApp.mStageWindow->mIsActive = false;
    mControl->mMouseInside = false;
    mApp.StageServicesSetSystemCursor(1);
    EXPECT_EQ(mControl->mCursor, before);
    mControl->OnEnteringControl();
    EXPECT_EQ(mControl->mCursor, before);
    mApp.StageServicesSetSystemCursor(2);
    EXPECT_EQ(mControl->mCursor, mApp.mCursor4.Get());
}

TEST_F(StageControlTest, ClicksOnTheBlankingWindowReachNothing) {
    MacPGBlankingWindow blanking;
    blanking.ProcessMouseDownEvent(At(mouseDown, 1000, 0));
    blanking.ProcessMouseUpEvent(At(mouseUp, 1001, btnState));
    EXPECT_TRUE(mLog.empty());
    blanking.Finalize();
}

} // namespace
