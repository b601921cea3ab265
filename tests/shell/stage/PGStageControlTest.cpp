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

// Where the stage window's content lies on the desktop.
const UUPointBase<> kWindowPlace(100, 150);

// Logs the flags of every mouse event handed to the stage and keeps its window point, and
// logs every key handed to it.
class FlagLoggingApplication : public PGApplication {
public:
    explicit FlagLoggingApplication(std::vector<std::string>* log)
        : PGApplication(nullptr, "NoSuchResources.rsrc", UUDeltaBase<>(60, 80),
                        PGWindowModeTransition::cWindowed, PGWindowModeTransition::cWindowed),
          mLog(log) {}
    MMMouseEvent ConvertSystemMouseEventToStageMouseEvent(const EventRecord& event,
                                                          uint32_t lastClick) override {
        MMMouseEvent stageEvent =
            PGApplication::ConvertSystemMouseEventToStageMouseEvent(event, lastClick);
        mLog->push_back(std::to_string(stageEvent.flags));
        mPoints.push_back(stageEvent.point);
        return stageEvent;
    }
    MMKeyEvent ConvertSystemKeyEventToStageKeyEvent(const EventRecord& event) override {
        mLog->push_back("key " + std::to_string(event.message & charCodeMask));
        return PGApplication::ConvertSystemKeyEventToStageKeyEvent(event);
    }

    std::vector<UUPointBase<>> mPoints;

private:
    std::vector<std::string>* mLog;
};

class StageControlTest : public ShellTest {
protected:
    StageControlTest() : mApp(&mLog) {
        mApp.mIsInFront = true;
        mApp.mHasSavedWindowLocation = true;
        mApp.mSavedWindowLocation = kWindowPlace;
        EXPECT_TRUE(mApp.StartUpGlobalResources());
        // Cursors of their own for the stage's ids, whatever resources the test finds.
        mApp.mCursor1 = UUOwned<MFCursor>(new MFObscuredCursor);
        mApp.mCursor4 = UUOwned<MFCursor>(new MFObscuredCursor);
        EXPECT_TRUE(mApp.StartUpStage(&mNoAct));
        mControl = mApp.mStageWindow->mStageControl;
        mLog.clear();
        mApp.mPoints.clear();
    }
    ~StageControlTest() override {
        mApp.StopStage();
        mApp.ShutDownGlobalResources();
    }

    EventRecord At(EventKind what, uint32_t when, uint16_t modifiers, Point where = {10, 10}) {
        EventRecord event = MakeEvent(what, where, modifiers);
        event.when = when;
        return event;
    }
    // A point of the stage window's content on the desktop.
    static Point Global(int16_t v, int16_t h) {
        return Point{int16_t(kWindowPlace.v + v), int16_t(kWindowPlace.h + h)};
    }

    MMNoActFactory mNoAct;
    FlagLoggingApplication mApp;
    PGStageControl* mControl = nullptr;
};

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
    ASSERT_GE(mLog.size(), 2u);
    EXPECT_EQ(mLog.front(), "3");
    EXPECT_EQ(mLog.back(), "4");
}

TEST_F(StageControlTest, AReleaseSeenOnlyAsANullEventStillEndsWithTheReleasedFlag) {
    mSource.SetButtonDown(false);
    mControl->ProcessMouseDownEvent(At(mouseDown, 1000, 0));
    EXPECT_EQ(mLog, (std::vector<std::string>{"3", "4"}));
}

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

// The press comes in window coordinates; the tracking loop sees the drag and the release on
// the desktop and hands them on in window coordinates too.
TEST_F(StageControlTest, DragAndReleasePointsReachTheStageInWindowCoordinates) {
    ASSERT_EQ(mApp.mStageWindow->GetBounds().GetTopLeft(), kWindowPlace);
    ASSERT_EQ(mControl->GetBounds().GetTopLeft(), UUPointBase<>(0, 0));
    mSource.SetButtonDown(true);
    mSource.SetMouse(Global(25, 35));
    mSource.Script(At(nullEvent, 1005, 0)); // a turn with no button event: the drag is polled
    mSource.Script(At(mouseUp, 1010, btnState, Global(30, 45)));
    mControl->ProcessMouseDownEvent(At(mouseDown, 1000, 0, {10, 10}));
    EXPECT_EQ(mLog, (std::vector<std::string>{"3", "1", "4"}));
    EXPECT_EQ(mApp.mPoints,
              (std::vector<UUPointBase<>>{UUPointBase<>(10, 10), UUPointBase<>(25, 35),
                                          UUPointBase<>(30, 45)}));
}

// Keys go to the stage, Tab included: it never moves the window's focus.
TEST_F(StageControlTest, KeysGoToTheStageAndNeverMoveTheFocus) {
    new LoggingControl(mApp.mStageWindow, UUBoxBase<>(0, 0, 5, 5), &mLog, "other", true);
    mLog.clear();
    EXPECT_TRUE(mApp.mStageWindow->ProcessKeyDownEvent(KeyEvent('\t')));
    EXPECT_TRUE(mApp.mStageWindow->ProcessKeyDownEvent(KeyEvent('a')));
    EXPECT_EQ(mLog, (std::vector<std::string>{"key 9", "key 97"}));
    EXPECT_EQ(mApp.mStageWindow->GetFocus(), mControl);
}

// With the mouse not yet inside, a cursor is kept only when the mouse is over a part of the
// control that nothing covers.
TEST_F(StageControlTest, ACursorIsStoredOnlyWhereTheStageControlShows) {
    ASSERT_TRUE(mApp.mStageWindow->IsActive());
    LoggingControl* cover =
        new LoggingControl(mApp.mStageWindow, UUBoxBase<>(20, 20, 40, 40), &mLog, "cover");
    cover->BringToFront();
    struct Case {
        const char* name;
        Point mouse;
        bool stored;
    };
    const Case cases[] = {
        {"over the stage", Global(10, 10), true},
        {"over a control in front", Global(30, 30), false},
        {"outside the window", Global(-5, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mControl->mMouseInside = false;
        mControl->MFControl::SetCursor(mApp.mArrowCursor.Get());
        mSource.SetMouse(c.mouse);
        mApp.StageServicesSetSystemCursor(1);
        EXPECT_EQ(mControl->mCursor == mApp.mCursor1.Get(), c.stored);
    }
}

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

// A click on the blanking window neither reaches the stage nor activates the blanking
// window: the stage window stays the active one.
TEST_F(StageControlTest, ClicksOnTheBlankingWindowReachNothing) {
    ASSERT_EQ(mApp.mFocusWindow, mApp.mStageWindow);
    MacPGBlankingWindow* blanking = new MacPGBlankingWindow;
    blanking->SetBounds(UUBoxBase<>(0, 0, 2000, 2000));
    blanking->SetVisibility(MFWindow::cVisible);
    BeginUpdate(blanking->mWindowRef);
    const Point onBlanking{500, 500};
    mApp.ProcessEvent(At(mouseDown, 1000, 0, onBlanking));
    mApp.ProcessEvent(At(mouseUp, 1001, btnState, onBlanking));
    for (int turn = 0; turn < 3; ++turn)
        mApp.ProcessOneEvent(everyEvent & ~updateMask);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(mApp.mFocusWindow, mApp.mStageWindow);
    EXPECT_FALSE(blanking->IsActive());
    blanking->Finalize();
    delete blanking;
}

} // namespace
