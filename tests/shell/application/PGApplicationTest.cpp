// The stage host over the scripted desktop: start-up in front and in the background, the
// offscreen copied into the window, posted act changes, pauses across activation and the
// switch to full screen and back.

#include "PGApplication.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MM2DOffscreen.h"
#include "MMActFactory.h"
#include "MMSoundManager.h"
#include "MMStage.h"
#include "MacPGBlankingWindow.h"
#include "PG2DDisplayServices.h"
#include "PGStageControl.h"
#include "PGStageWindow.h"
#include "ShellFixture.h"
#include "WindowManager.h"
#include "DisplayManager.h"
#include "MacUUDisplayUtilities.h"

namespace {

// Makes no act, and logs each change under its name.
class NamedActFactory : public MMActFactory {
public:
    NamedActFactory(std::vector<std::string>* log, std::string name)
        : mLog(log), mName(std::move(name)) {}
    // The empty result leaves the stage without an act, so the log entry is the only trace of the
    // change. The method is const, yet it can write because the log is reached through a pointer.
    UUOwned<MMAct> CreateAct(MMStage*) const override {
        mLog->push_back("act " + mName);
        return UUOwned<MMAct>();
    }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

// Height comes first: 60 rows by 80 columns.
const UUDeltaBase<> kStageSize(60, 80);

class StageHostTest : public ShellTest {
protected:
    StageHostTest()
        : mApp(nullptr, "NoSuchResources.rsrc", kStageSize, PGWindowModeTransition::cWindowed,
               PGWindowModeTransition::cWindowed),
          mIntro(&mLog, "intro") {}
    // The stage is stopped in the destructor's body, while mIntro is still alive; as the later
    // member it is destroyed before mApp. Tests that stop the stage themselves come through here a
    // second time, so StopStage must accept a stopped stage.
    ~StageHostTest() override { mApp.StopStage(); }

    // Reads one pixel in window coordinates, and needs an existing stage window. Rows are rowBytes
    // bytes apart and a pixel takes four, so with 320 bytes per row the pixel (10, 20) is at index
    // 10 * 80 + 20 = 820.
    uint32_t WindowPixel(int16_t v, int16_t h) {
        int32_t rowBytes = 0;
        uint32_t* pixels = GetWindowPixels(mApp.mStageWindow->mWindowRef, &rowBytes);
        return pixels[v * (rowBytes / 4) + h];
    }

    PGApplication mApp;
    NamedActFactory mIntro;
};

TEST_F(StageHostTest, NullEventsBeforeStartUpRunNoStagePass) {
    EXPECT_FALSE(mApp.IsStageAcceptingInput());
    mApp.ProcessNullEvent(MakeEvent(nullEvent));
    EXPECT_EQ(mApp.GetStageState(), PGApplication::cStopped);
    EXPECT_TRUE(mLog.empty());
}

TEST_F(StageHostTest, StartingInFrontShowsTheStageInAWindowedStageWindow) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    // The log is read with no loop turn in between, so the first act is asked for within
    // StartUpStage itself, unlike acts that are posted later.
    EXPECT_EQ(mLog, std::vector<std::string>{"act intro"});
    EXPECT_EQ(mApp.GetStageState(), PGApplication::cRunning);
    EXPECT_EQ(mApp.GetWindowMode(), PGWindowModeTransition::cWindowed);
    ASSERT_NE(mApp.mStageWindow, nullptr);
    PGStageControl* control = mApp.mStageWindow->mStageControl;
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetBounds(), UUBoxBase<>(UUPointBase<>(0, 0), kStageSize));
    EXPECT_EQ(mApp.mStageWindow->GetFocus(), control);
    // The display services must refer to the window's own control, or copied boxes would go
    // elsewhere.
    EXPECT_EQ(mApp.m2DDisplayServices.Get()->GetStageControl(), control);
    EXPECT_TRUE(mApp.mStageWindow->GetVisibility() == MFWindow::cVisible);
}

TEST_F(StageHostTest, CopiedBoxesPutTheOffscreenPixelsIntoTheWindow) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    MM2DOffscreen* offscreen = mApp.m2DOffscreen.Get();
    offscreen->DrawRectangle(UUBoxBase<>(10, 20, 30, 50), UUPixelFormat_XRGB{0x00FF8000});
    mApp.m2DDisplayServices.Get()->CopyBox(UUBoxBase<>(10, 20, 30, 50));
    // The mask drops the top byte, which carries no colour. Bottom and right edges are exclusive:
    // (29, 49) is the last pixel of the box and (30, 50) already lies outside it.
    EXPECT_EQ(WindowPixel(10, 20) & 0xFFFFFF, 0xFF8000u);
    EXPECT_EQ(WindowPixel(29, 49) & 0xFFFFFF, 0xFF8000u);
    EXPECT_NE(WindowPixel(30, 50) & 0xFFFFFF, 0xFF8000u);
}

TEST_F(StageHostTest, StartedInTheBackgroundRunsWithoutWindowUntilActivated) {
    // With the application in the background, start-up succeeds but makes no window; the stage
    // itself exists and runs its passes.
    mApp.mIsInFront = false;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    EXPECT_EQ(mApp.GetStageState(), PGApplication::cStartedWithoutWindow);
    EXPECT_EQ(mApp.mStageWindow, nullptr);
    // Passes run and their screen updates wait for a window instead of reaching a null one.
    mApp.ProcessNullEvent(MakeEvent(nullEvent));
    mApp.m2DDisplayServices.Get()->CopyBox(UUBoxBase<>(0, 0, 5, 5));
    EXPECT_EQ(mApp.m2DDisplayServices.Get()->GetPendingBox(), UUBoxBase<>(0, 0, 5, 5));

    // Activation creates the missing window and hands its control to the display services. The box
    // that was waiting is used up by this, which is why the pending box is empty afterwards.
    mApp.mIsInFront = true;
    mApp.OnApplicationActivate();
    EXPECT_EQ(mApp.GetStageState(), PGApplication::cRunning);
    ASSERT_NE(mApp.mStageWindow, nullptr);
    EXPECT_TRUE(mApp.m2DDisplayServices.Get()->GetPendingBox().IsEmpty());
}

TEST_F(StageHostTest, TwoPostedActChangesLandInTwoLoopTurnsInOrder) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    NamedActFactory first(&mLog, "first"), second(&mLog, "second");
    mApp.StageServicesPostChangeAct(&first);
    mApp.StageServicesPostChangeAct(&second);
    // Posting only queues the change; no act is created until the loop runs. Each turn then takes
    // one change, so the second neither replaces the first nor joins it in the same turn.
    EXPECT_EQ(mLog, std::vector<std::string>{"act intro"});
    mApp.ProcessOneEvent(everyEvent);
    EXPECT_EQ(mLog, (std::vector<std::string>{"act intro", "act first"}));
    mApp.ProcessOneEvent(everyEvent);
    EXPECT_EQ(mLog, (std::vector<std::string>{"act intro", "act first", "act second"}));
}

TEST_F(StageHostTest, DeactivationPausesTheSoundOnceAndActivationResumesIt) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    mApp.OnApplicationDeactivate();
    EXPECT_EQ(mApp.GetStageState(), PGApplication::cPaused);
    EXPECT_EQ(mApp.mSoundManager.Get()->GetPauseCount(), 1);
    // A repeated deactivation must not raise the count to 2, since the single activation below
    // could then bring it back only to 1 and the sound would stay paused.
    mApp.OnApplicationDeactivate();
    EXPECT_EQ(mApp.mSoundManager.Get()->GetPauseCount(), 1);
    mApp.OnApplicationActivate();
    EXPECT_EQ(mApp.GetStageState(), PGApplication::cRunning);
    EXPECT_EQ(mApp.mSoundManager.Get()->GetPauseCount(), 0);
    EXPECT_EQ(mApp.GetStagePauseCount(), 0);
}

TEST_F(StageHostTest, FullScreenAndBackRestoresTheWindowAtItsSavedPlace) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    // The window is moved away from where start-up put it, to the box (120, 140, 180, 220), so
    // finding it there at the end shows that this place was saved and not worked out afresh.
    UUBoxBase<> moved(UUPointBase<>(120, 140), kStageSize);
    mApp.mStageWindow->SetBounds(moved);

    mApp.SetForegroundWindowMode(PGWindowModeTransition::cFullScreen);
    EXPECT_EQ(mApp.GetWindowMode(), PGWindowModeTransition::cFullScreen);
    ASSERT_NE(mApp.mBlankingWindow, nullptr);
    ASSERT_NE(mApp.mStageWindow, nullptr);
    // The control is fetched again after the switch instead of being kept from before, and the
    // display services must have moved on to it. Its size stays that of the stage, even in
    // full-screen mode.
    PGStageControl* control = mApp.mStageWindow->mStageControl;
    EXPECT_EQ(mApp.m2DDisplayServices.Get()->GetStageControl(), control);
    EXPECT_EQ(control->GetBounds().GetSize(), kStageSize);

    mApp.SetForegroundWindowMode(PGWindowModeTransition::cWindowed);
    EXPECT_EQ(mApp.GetWindowMode(), PGWindowModeTransition::cWindowed);
    EXPECT_EQ(mApp.mBlankingWindow, nullptr);
    ASSERT_NE(mApp.mStageWindow, nullptr);
    EXPECT_EQ(mApp.mStageWindow->GetBounds(), moved);
    EXPECT_TRUE(mApp.mStageWindow->GetVisibility() == MFWindow::cVisible);
}

// Where no window manager activates new windows, the stage host selects each new stage
// window of a running stage itself, and none of a stage paused in the background.
TEST_F(StageHostTest, EachNewStageWindowOfARunningStageIsSelected) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    const PGApplication::WindowMode modes[] = {PGWindowModeTransition::cFullScreen,
                                               PGWindowModeTransition::cWindowed};
    for (PGApplication::WindowMode mode : modes) {
        SCOPED_TRACE(mode);
        mApp.SetForegroundWindowMode(mode);
        // Activation arrives as an event, so a few loop turns are run before the window is
        // expected to be active and in focus.
        for (int turn = 0; turn < 4; ++turn)
            mApp.ProcessOneEvent(everyEvent);
        ASSERT_NE(mApp.mStageWindow, nullptr);
        EXPECT_TRUE(mApp.mStageWindow->IsActive());
        EXPECT_EQ(mApp.mFocusWindow, mApp.mStageWindow);
    }
    // The background mode is set while the application is still in front, so that the deactivation
    // below leads to a full-screen window of a paused stage.
    mApp.SetBackgroundWindowMode(PGWindowModeTransition::cFullScreen);
    // The queue is emptied before the deactivation. An activate event left over from the loop
    // above would otherwise be taken for one that the deactivation caused.
    FlushEvents(everyEvent, 0);
    mApp.OnApplicationDeactivate();
    ASSERT_EQ(mApp.GetWindowMode(), PGWindowModeTransition::cFullScreen);
    EventRecord event;
    // EventAvail looks for a matching event without removing it; false means that no window was
    // selected.
    EXPECT_FALSE(EventAvail(activMask, &event)) << "a paused stage's window stays unselected";
}

TEST_F(StageHostTest, NullEventsRepeatTheLastMouseEventWithoutPressOrRelease) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    MMMouseEvent press;
    press.point = UUPointBase<>(12, 34);
    press.flags = MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonHeld |
                  MMMouseEvent::cDoubleClick | MMMouseEvent::cShiftKey;
    mApp.RunStageLoopWithMouseEvent(press);
    // The null event runs a pass with the remembered mouse event. The press flag is gone from it,
    // so one click is not taken for a new one on each pass, while the held, double-click and Shift
    // flags and the point remain.
    mApp.ProcessNullEvent(MakeEvent(nullEvent));
    EXPECT_TRUE(mApp.mStaleInputIsMouse);
    EXPECT_EQ(mApp.mStaleMouseEvent.point, press.point);
    EXPECT_EQ(
        mApp.mStaleMouseEvent.flags,
        uint32_t(MMMouseEvent::cButtonHeld | MMMouseEvent::cDoubleClick | MMMouseEvent::cShiftKey));
    MMNoMouseEvent left;
    // Input without a mouse takes the place of the remembered mouse event, so later null events no
    // longer repeat the old point.
    mApp.RunStageLoopWithNoMouseEvent(left);
    mApp.ProcessNullEvent(MakeEvent(nullEvent));
    EXPECT_FALSE(mApp.mStaleInputIsMouse);
}

// A main display of 1024 by 768 that can also show the stage's size.
class FakeDisplay : public DisplayBackend {
public:
    // The frame is derived from the current mode, so the reported display bounds follow each
    // switch. The blanking window's bounds are checked against them.
    bool GetMainDisplay(CGDisplayFrame* frame, CGDisplayMode* mode) override {
        *frame = CGDisplayFrame{0, 0, mMode.width, mMode.height};
        *mode = mMode;
        return true;
    }
    std::vector<CGDisplayMode> GetAvailableModes() override {
        // A mode takes the width first while kStageSize holds the height first, so the second mode
        // is 80 by 60.
        return {CGDisplayMode{1024, 768, 32}, CGDisplayMode{kStageSize.h, kStageSize.v, 32}};
    }
    // Each switch succeeds and is remembered in mMode, which the test reads to see the mode in
    // force.
    bool SwitchMainDisplay(const CGDisplayMode& mode) override {
        mMode = mode;
        return true;
    }
    CGDisplayMode mMode{1024, 768, 32};
};

TEST_F(StageHostTest, FullScreenChangesTheDisplayAndSwitchingAwayGivesTheUsersModeBack) {
    FakeDisplay display;
    // The earlier backend is kept so that it can be put back; the fake one is a local object and
    // must not stay installed after the test.
    DisplayBackend* previous = SetDisplayBackend(&display);
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    mApp.SetForegroundWindowMode(PGWindowModeTransition::cFullScreen);
    // Full screen is chosen for the background too, so the mode change on deactivation comes from
    // losing the front and not from a return to a windowed stage.
    mApp.SetBackgroundWindowMode(PGWindowModeTransition::cFullScreen);
    EXPECT_EQ(display.mMode, (CGDisplayMode{kStageSize.h, kStageSize.v, 32}));
    ASSERT_NE(mApp.mBlankingWindow, nullptr);
    EXPECT_EQ(mApp.mBlankingWindow->GetBounds(), MacUUDisplayUtilities::GetMainDisplayBounds());

    // The display goes back to 1024 by 768 while the application is away, and activation switches
    // it to the stage's size once more.
    mApp.OnApplicationDeactivate();
    EXPECT_EQ(display.mMode, (CGDisplayMode{1024, 768, 32}));
    mApp.OnApplicationActivate();
    EXPECT_EQ(display.mMode, (CGDisplayMode{kStageSize.h, kStageSize.v, 32}));

    mApp.SetForegroundWindowMode(PGWindowModeTransition::cWindowed);
    EXPECT_EQ(display.mMode, (CGDisplayMode{1024, 768, 32}));
    EXPECT_EQ(mApp.mBlankingWindow, nullptr);
    // The stage is stopped while the fake display is still installed, so whatever stopping does to
    // the display goes to the backend that was switched. The fixture's destructor runs only after
    // the fake is gone.
    mApp.StopStage();
    SetDisplayBackend(previous);
}

TEST_F(StageHostTest, StopStageDestroysTheWindowAndEveryStagePart) {
    mApp.mIsInFront = true;
    ASSERT_TRUE(mApp.StartUpStage(&mIntro));
    mApp.StopStage();
    EXPECT_EQ(mApp.mStageWindow, nullptr);
    EXPECT_EQ(mApp.GetStage(), nullptr);
    EXPECT_EQ(mApp.GetStageState(), PGApplication::cStopped);
    EXPECT_EQ(mApp.GetWindowMode(), PGWindowModeTransition::cNoWindow);
    // Nothing is checked after this call: it is enough that a null event returns normally when
    // there is no stage left.
    mApp.ProcessNullEvent(MakeEvent(nullEvent));
}

} // namespace
